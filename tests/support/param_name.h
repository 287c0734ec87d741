// Test names for INSTANTIATE_TEST_SUITE_P, made from a field of the case:
// pass one of these as its last argument, e.g.
//
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(cases), testsupport::CaseName());
//
// A test name may hold only letters, digits and '_'; a case whose field is
// free text goes through LettersOf or Underscored.
#ifndef PLINQ_TESTS_SUPPORT_PARAM_NAME_H
#define PLINQ_TESTS_SUPPORT_PARAM_NAME_H

#include <ctype.h>
#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The letters and digits of `text`, in order; everything else is dropped.
inline std::string lettersAndDigits(const std::string &text) {
    std::string name;
    for (char c : text)
        if (isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// `text` with every character that is not a letter or a digit made '_'.
inline std::string underscored(std::string text) {
    for (char &c : text)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// The case's `name`, as it is.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return std::string(info.param.name);
    }
};

// The case's `title`, as it is.
struct CaseTitle {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return std::string(info.param.title);
    }
};

// "case0", "case1", ...: the case's place in its list.
struct CaseIndex {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return "case" + std::to_string(info.index);
    }
};

// The letters and digits of what `Field` names (CaseName or CaseTitle).
template <class Field>
struct LettersOf {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return lettersAndDigits(Field()(info));
    }
};

// What `Field` names, with '_' for every character a test name cannot hold.
template <class Field>
struct Underscored {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return underscored(Field()(info));
    }
};

}  // namespace testsupport

#endif
