// The three readers of a load state: what each numeric read answers (the
// count taken, 0, or the bytes taken) for each kind, mid-record, at the
// record's end and past it; readStr the same under all three; and the
// session's strict watching (reads past the end, reads of another kind)
// under every reader.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <tuple>
#include <vector>

#include "host/master_handler.h"
#include "hostsim/core/host_choices.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/session/module_session.h"

namespace {

using hostsim::InstanceRecord;
using hostsim::ReadAnswer;
using hostsim::RecordReader;
using hostsim::RecordValue;
using hostsim::ValueKind;

// A record of one kind: a group of 2 values, then a group of 3, then a
// string.
InstanceRecord recordOf(ValueKind kind) {
    InstanceRecord r;
    auto value = [kind](int i) {
        switch (kind) {
            case ValueKind::I2:
                return RecordValue::i2(static_cast<int16_t>(-i));
            case ValueKind::U4:
                return RecordValue::u4(4000000000u + i);
            case ValueKind::FP:
                return RecordValue::fp(0.5f * i);
            default:
                return RecordValue::i4(-100000 * i);
        }
    };
    r.addGroup({value(1), value(2)});
    r.addGroup({value(3), value(4), value(5)});
    r.addGroup({RecordValue::str("tail")});
    return r;
}

// One numeric read of `n` values of the kind, into doubles for comparing.
int readAs(ValueKind kind, const LoadState *ls, int n, std::vector<double> *got) {
    int answer = 0;
    got->assign(n, -7);
    switch (kind) {
        case ValueKind::I2: {
            std::vector<int16_t> v(n, -7);
            answer = ls->readI2(ls->readData, v.data(), n);
            got->assign(v.begin(), v.end());
            break;
        }
        case ValueKind::U4: {
            std::vector<uint32_t> v(n, 7);
            answer = ls->readU4(ls->readData, v.data(), n);
            got->assign(v.begin(), v.end());
            break;
        }
        case ValueKind::FP: {
            std::vector<float> v(n, -7);
            answer = ls->readFP(ls->readData, v.data(), n);
            got->assign(v.begin(), v.end());
            break;
        }
        default: {
            std::vector<int32_t> v(n, -7);
            answer = ls->readI4(ls->readData, v.data(), n);
            got->assign(v.begin(), v.end());
        }
    }
    return answer;
}

struct ReaderCase {
    ValueKind kind;
    ReadAnswer answer;
    int firstGroup;   // the answer for the group of 2
    int secondGroup;  // the answer for the group of 3, which the string follows
};

void PrintTo(const ReaderCase &c, std::ostream *out) {
    *out << hostsim::valueKindName(c.kind) << " under " << hostsim::readAnswerName(c.answer);
}

class RecordReaders : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(RecordReaders, AnswerTheirConventionAndTakeTheSameValues) {
    const ReaderCase &c = GetParam();
    const InstanceRecord record = recordOf(c.kind);
    RecordReader reader(record, c.answer);
    const LoadState *ls = reader.state();
    std::vector<double> got;

    EXPECT_EQ(readAs(c.kind, ls, 2, &got), c.firstGroup);
    EXPECT_EQ(reader.position(), 2u);
    // The values themselves do not depend on the reader.
    RecordReader counting(record);
    std::vector<double> want;
    readAs(c.kind, counting.state(), 2, &want);
    EXPECT_EQ(got, want);

    EXPECT_EQ(readAs(c.kind, ls, 3, &got), c.secondGroup);
    readAs(c.kind, counting.state(), 3, &want);
    EXPECT_EQ(got, want);
    EXPECT_EQ(reader.position(), 5u);

    // Before the string: nothing of this kind, 0 under every reader, the
    // values left alone.
    EXPECT_EQ(readAs(c.kind, ls, 1, &got), 0);
    EXPECT_EQ(got[0], c.kind == ValueKind::U4 ? 7 : -7);
    EXPECT_EQ(reader.position(), 5u);

    char buf[8] = "x";
    EXPECT_EQ(ls->readStr(ls->readData, buf, 7), 4);
    EXPECT_STREQ(buf, "tail");
    // Past the end: 0 for a numeric read, -1 for readStr.
    EXPECT_EQ(readAs(c.kind, ls, 1, &got), 0);
    EXPECT_EQ(ls->readStr(ls->readData, buf, 7), -1);
    EXPECT_TRUE(reader.atEnd());
}

INSTANTIATE_TEST_SUITE_P(KindsAndAnswers, RecordReaders,
                         ::testing::Values(ReaderCase{ValueKind::I4, ReadAnswer::Count, 2, 3},
                                           ReaderCase{ValueKind::I4, ReadAnswer::Zero, 0, 0},
                                           ReaderCase{ValueKind::I4, ReadAnswer::Bytes, 8, 12},
                                           ReaderCase{ValueKind::I2, ReadAnswer::Count, 2, 3},
                                           ReaderCase{ValueKind::I2, ReadAnswer::Zero, 0, 0},
                                           ReaderCase{ValueKind::I2, ReadAnswer::Bytes, 4, 6},
                                           ReaderCase{ValueKind::U4, ReadAnswer::Count, 2, 3},
                                           ReaderCase{ValueKind::U4, ReadAnswer::Zero, 0, 0},
                                           ReaderCase{ValueKind::U4, ReadAnswer::Bytes, 8, 12},
                                           ReaderCase{ValueKind::FP, ReadAnswer::Count, 2, 3},
                                           ReaderCase{ValueKind::FP, ReadAnswer::Zero, 0, 0},
                                           ReaderCase{ValueKind::FP, ReadAnswer::Bytes, 8, 12}));

class StringsUnderEveryReader : public ::testing::TestWithParam<ReadAnswer> {};

TEST_P(StringsUnderEveryReader, ReadStrAnswersItsLengthZeroForEmptyAndMinusOneForNone) {
    InstanceRecord record;
    record.addGroup({RecordValue::str("abcdef")});
    record.addGroup({RecordValue::str("")});
    record.addGroup({RecordValue::i4(5)});
    RecordReader reader(record, GetParam());
    const LoadState *ls = reader.state();
    char buf[8];
    EXPECT_EQ(ls->readStr(ls->readData, buf, 3), 3);  // cut to the length asked
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(ls->readStr(ls->readData, buf, 7), 0);  // the empty string, taken
    EXPECT_EQ(reader.position(), 2u);
    EXPECT_EQ(ls->readStr(ls->readData, buf, 7), -1);  // a number follows
    EXPECT_EQ(reader.position(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Readers, StringsUnderEveryReader,
                         ::testing::ValuesIn(hostsim::ALL_READ_ANSWERS),
                         [](const ::testing::TestParamInfo<ReadAnswer> &info) {
                             return std::string(hostsim::readAnswerName(info.param));
                         });

// ------------------------------------------------- the strict session's watch

// A linked handler whose load does what the test sets: read the record as
// laid out, keep reading after its end, or read an FP where an I4 is.
enum class LoadKind { AsLaidOut, OnPastTheEnd, OtherKind };
LoadKind loadKind = LoadKind::AsLaidOut;

void *watchCreate(void *, void *, const char **) {
    static int bank;
    return &bank;
}
void watchDestroy(void *) {}
const char *watchCopy(void *, void *) {
    return nullptr;
}
const char *watchSave(void *, const SaveState *) {
    return nullptr;
}
const char *watchDescribe(void *) {
    return "watched";
}
const char *watchLoad(void *, const LoadState *ls) {
    int32_t two[2];
    float f;
    switch (loadKind) {
        case LoadKind::AsLaidOut:
            ls->readI4(ls->readData, two, 2);
            ls->readFP(ls->readData, &f, 1);
            break;
        case LoadKind::OnPastTheEnd:
            // The record, then on and on as a load that trusts a count it
            // read, whatever the reads answer.
            ls->readI4(ls->readData, two, 2);
            ls->readFP(ls->readData, &f, 1);
            for (int i = 0; i < 3000; ++i) ls->readI4(ls->readData, two, 2);
            break;
        case LoadKind::OtherKind:
            ls->readFP(ls->readData, &f, 1);
            break;
    }
    return nullptr;
}
InstanceFuncs watchFuncs = {nullptr,   watchCreate, watchDestroy, watchCopy,
                            watchLoad, watchSave,   watchDescribe};
int32_t watchActivate(int32_t, HostGlobalFunc *, void *local, void *) {
    *static_cast<MasterHandlerRecord *>(local) = {&watchFuncs, nullptr, MASTER_TYPE_SCENE, nullptr,
                                                  nullptr};
    return AFUNC_OK;
}

struct WatchCase {
    LoadKind load;
    const char *failure;  // what the load's error begins with; "" for none
};

class StrictWatch : public ::testing::TestWithParam<std::tuple<ReadAnswer, WatchCase>> {};

TEST_P(StrictWatch, FindsTheSameReadsUnderEveryReader) {
    hostsim::HostChoices choices;
    choices.reader = std::get<0>(GetParam());
    const WatchCase &c = std::get<1>(GetParam());
    hostsim::ModuleSession session(hostsim::Checking::Strict, choices);
    ASSERT_EQ(session.activateLinked(watchActivate), AFUNC_OK);
    session.setWellFormedRecords(true);
    InstanceRecord record;
    record.addGroup({RecordValue::i4(1), RecordValue::i4(2)});
    record.addGroup({RecordValue::fp(0.25f)});
    loadKind = c.load;
    std::string error;
    void *bank = session.create(&error);
    ASSERT_NE(bank, nullptr) << error;
    const bool loaded = session.load(bank, record, &error);
    loadKind = LoadKind::AsLaidOut;
    if (!*c.failure) {
        EXPECT_TRUE(loaded) << error;
        return;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error.substr(0, strlen(c.failure)), c.failure) << error;
}

INSTANTIATE_TEST_SUITE_P(
    ReadersAndLoads, StrictWatch,
    ::testing::Combine(
        ::testing::ValuesIn(hostsim::ALL_READ_ANSWERS),
        ::testing::Values(WatchCase{LoadKind::AsLaidOut, ""},
                          WatchCase{LoadKind::OnPastTheEnd,
                                    "load went on reading after the record's 3 values"},
                          WatchCase{LoadKind::OtherKind,
                                    "load of a well-formed record read a value of another kind "
                                    "than the record holds there: a readFP met value 0 (I4)"})));

}  // namespace
