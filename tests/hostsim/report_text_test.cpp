// hostsim's report texts are the same bytes under every C runtime: handles
// and NaNs are spelled out rather than left to "%p" and "%g".
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "hostsim/core/quote.h"

namespace {

// The address is held as an integer so that a case can name any value; the test only casts it to a
// pointer and never reads through it.
struct PointerCase {
    uintptr_t value;
    const char *text;
};

class ReportPointerText : public ::testing::TestWithParam<PointerCase> {};

TEST_P(ReportPointerText, AsGlibcWritesIt) {
    EXPECT_EQ(hostsim::pointerText(reinterpret_cast<const void *>(GetParam().value)),
              GetParam().text);
}

// Null is spelled "(nil)", not "0x0". The mask on UINTPTR_MAX keeps the low 32 bits, so the last
// case expects eight f's whether pointers are 32 or 64 bits wide.
INSTANTIATE_TEST_SUITE_P(Handles, ReportPointerText,
                         ::testing::Values(PointerCase{0, "(nil)"}, PointerCase{5, "0x5"},
                                           PointerCase{0xabcdef, "0xabcdef"},
                                           PointerCase{UINTPTR_MAX & 0xffffffffu, "0xffffffff"}));

struct NumberCase {
    double value;
    const char *text;
};

class ReportNumberText : public ::testing::TestWithParam<NumberCase> {};

// Comparing texts, not numbers, is what lets these cases work: NaN equals nothing, itself
// included, and -0.0 equals 0.0.
TEST_P(ReportNumberText, LikePercentGWithUnsignedNan) {
    EXPECT_EQ(hostsim::numberText(GetParam().value), GetParam().text);
}

// The sign survives on -0 and -inf but is dropped from NaN, so both NaN cases expect "nan".
INSTANTIATE_TEST_SUITE_P(Numbers, ReportNumberText,
                         ::testing::Values(NumberCase{0.5, "0.5"}, NumberCase{-0.0, "-0"},
                                           NumberCase{1e300, "1e+300"},
                                           NumberCase{-INFINITY, "-inf"},
                                           NumberCase{copysign(NAN, -1.0), "nan"},
                                           NumberCase{NAN, "nan"}));

// Both texts are std::string because a case may hold a NUL, where a C string would end.
struct QuoteCase {
    std::string text;
    hostsim::QuoteBytes bytes;
    std::string quoted;
};

class ReportQuotedText : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ReportQuotedText, EscapedOrAsTheModuleWroteIt) {
    const QuoteCase &c = GetParam();
    EXPECT_EQ(hostsim::quoted(c.text, c.bytes), c.quoted);
    // A C text reads the same up to its first NUL.
    const std::string upToNul = c.text.substr(0, c.text.find('\0'));
    // With no NUL, find gives npos and upToNul is the whole text. For "a\0b" it is "a", so even
    // AsIs, which keeps all three bytes of the std::string, must give just "a" in quotes here.
    const std::string asC = hostsim::quoted(c.text.c_str(), c.bytes);
    EXPECT_EQ(asC, hostsim::quoted(upToNul, c.bytes));
}

using hostsim::QuoteBytes;
// Escaped turns the quote, the backslash and bytes outside 0x20 to 0x7E into \x and two hex
// digits, and stops at a NUL: tab becomes \x09, while space and ~ stay. The explicit lengths 3 and
// 5 carry the NUL into the strings.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReportQuotedText,
    ::testing::Values(
        QuoteCase{"Face Rig", QuoteBytes::Escaped, "\"Face Rig\""},
        QuoteCase{"Face Rig", QuoteBytes::AsIs, "\"Face Rig\""},
        QuoteCase{"12\xB0 \"a\\b\"\t~", QuoteBytes::Escaped, "\"12\\xB0 \\x22a\\x5Cb\\x22\\x09~\""},
        QuoteCase{"12\xB0 \"a\\b\"\t~", QuoteBytes::AsIs, "\"12\xB0 \"a\\b\"\t~\""},
        QuoteCase{"\x7F\x1F ", QuoteBytes::Escaped, "\"\\x7F\\x1F \""},
        QuoteCase{std::string("a\0b", 3), QuoteBytes::Escaped, "\"a\""},
        QuoteCase{std::string("a\0b", 3), QuoteBytes::AsIs, std::string("\"a\0b\"", 5)},
        QuoteCase{"", QuoteBytes::AsIs, "\"\""}));

// A plain TEST, so it runs once, outside the parameterised cases; the first call also covers
// leaving out the QuoteBytes argument.
TEST(ReportQuotedText, NullIsEmpty) {
    EXPECT_EQ(hostsim::quoted(static_cast<const char *>(nullptr)), "\"\"");
    EXPECT_EQ(hostsim::quoted(static_cast<const char *>(nullptr), QuoteBytes::AsIs), "\"\"");
}

}  // namespace
