// The host's record states: what the reader and writer a module's load and
// save get take, give and record as misuse.
#include "hostsim/files/instance_record.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "support/param_name.h"

namespace {

using hostsim::InstanceRecord;
using hostsim::RecordReader;
using hostsim::RecordValue;
using hostsim::RecordWriter;
using hostsim::ValueKind;
using V = RecordValue;

TEST(InstanceRecordStates, ReadsTakeOnlyTheirOwnKindAndStringsSayWhenNoneFollows) {
    InstanceRecord r;
    r.values = {V::i4(1), V::i4(2), V::fp(0.5f), V::str(""), V::str("abcdef"), V::u4(9)};
    RecordReader reader(r);
    const LoadState *s = reader.state();
    int32_t ints[3] = {7, 7, 7};
    EXPECT_EQ(s->readI4(s->readData, ints, 3), 2) << "stops at the float";
    EXPECT_EQ(ints[2], 7) << "the value not read is left alone";
    char buf[4] = {'k', 'e', 'p', 't'};
    EXPECT_LT(s->readStr(s->readData, buf, 3), 1) << "a float is next";
    EXPECT_EQ(buf[0], 'k');
    float f = 0;
    EXPECT_EQ(s->readFP(s->readData, &f, 1), 1);
    EXPECT_EQ(s->readStr(s->readData, buf, 3), 0) << "the empty string is consumed";
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(s->readStr(s->readData, buf, 3), 3);
    EXPECT_STREQ(buf, "abc");
    uint32_t u = 0;
    EXPECT_EQ(s->readU4(s->readData, &u, 1), 1);
    EXPECT_EQ(u, 9u);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(s->readU4(s->readData, &u, 1), 0);
}

TEST(InstanceRecordStates, WritesAppendTypedValuesAndMisuseIsRecorded) {
    hostsim::Host host;
    InstanceRecord r;
    RecordWriter writer(r);
    const SaveState *s = writer.state();
    int16_t pair[2] = {-1, 300};
    s->writeI2(s->writeData, pair, 2);
    s->writeStr(s->writeData, nullptr);
    s->writeI4(s->writeData, nullptr, 2);
    s->writeU4(s->writeData, nullptr, -1);
    EXPECT_EQ(r.values, (std::vector<RecordValue>{V::i2(-1), V::i2(300), V::str("")}));
    EXPECT_EQ(r.groups, (std::vector<uint32_t>{2, 1})) << "one group per write call";
    EXPECT_EQ(host.misuseLog().size(), 2u);
}

// In a grouped record a numeric read is meant to take one whole group: any
// other count, or a read that starts inside a group, is misuse. The read
// still takes what it asked for, so the module goes on as before.
struct GroupReadCase {
    const char *title;
    std::vector<int> counts;  // readFP counts, in order, over groups FP x2, FP x3
    size_t misuse;
};

void PrintTo(const GroupReadCase &c, std::ostream *os) {
    *os << c.title;
}

class InstanceRecordGroups : public ::testing::TestWithParam<GroupReadCase> {};

TEST_P(InstanceRecordGroups, ReadsOtherThanWholeGroupsAreMisuse) {
    hostsim::Host host;
    InstanceRecord r;
    r.addGroup({V::fp(1), V::fp(2)});
    r.addGroup({V::fp(3), V::fp(4), V::fp(5)});
    RecordReader reader(r);
    const LoadState *s = reader.state();
    float got[5] = {};
    int taken = 0;
    for (int n : GetParam().counts) taken += s->readFP(s->readData, got + taken, n);
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(got[4], 5.0f);
    EXPECT_EQ(host.misuseLog().size(), GetParam().misuse);
    if (!host.misuseLog().empty()) {
        EXPECT_EQ(host.misuseLog()[0].rfind("readFP of ", 0), 0u) << host.misuseLog()[0];
    }

    // The same values without a known grouping (a version 1 file): reads
    // are not held to groups.
    hostsim::Host other;
    InstanceRecord loose;
    loose.values = r.values;
    RecordReader looseReader(loose);
    s = looseReader.state();
    for (int n : GetParam().counts) s->readFP(s->readData, got, n);
    EXPECT_TRUE(other.misuseLog().empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, InstanceRecordGroups,
                         ::testing::Values(GroupReadCase{"whole groups", {2, 3}, 0},
                                           GroupReadCase{"one value at a time", {1, 1, 1, 1, 1}, 5},
                                           GroupReadCase{"across the groups", {5}, 1},
                                           GroupReadCase{
                                               "first whole, then in parts", {2, 1, 2}, 2}),
                         testsupport::LettersOf<testsupport::CaseTitle>());

}  // namespace
