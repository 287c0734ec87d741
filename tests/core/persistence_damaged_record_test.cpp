// The bank's scene record when it is wrong for the bank: counts out of
// range, values that are not finite or of the wrong kind, records that end
// early, and a load over a bank that already holds sliders.
#include <ctype.h>
#include <math.h>
#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "persistence_fixture.h"

namespace {

using namespace persistence_test;

// ------------------------------------------------------- wrong for the bank

TEST_F(PersistenceRecord, NegativeSliderCountLoadsNoSlider) {
    std::vector<RecordValue> v = header(-5);
    appendSlider(v, {}, true, 0, "never");
    SliderBank *bank = loaded(record(v));
    EXPECT_EQ(bank->sliderCount, 0);
    EXPECT_EQ(bank->sliders[0].label[0], '\0');
    EXPECT_STREQ(bank->bankName, "Bank");
    EXPECT_EQ(bank->width, 300);
}

TEST_F(PersistenceRecord, SliderCountAboveSixtyFourLoadsSixtyFourAndReadsPastTheRest) {
    std::vector<RecordValue> v = header(70);
    for (int i = 0; i < 70; ++i)
        appendSlider(v, {i % 2 ? "A" : "B", "X"}, true, 0, ("s" + std::to_string(i)).c_str(), i);
    size_t consumed = 0;
    SliderBank *bank = loaded(record(v), &consumed);
    EXPECT_EQ(consumed, v.size());
    ASSERT_EQ(bank->sliderCount, plinq::MAX_SLIDERS);
    EXPECT_STREQ(bank->sliders[63].label, "s63");
    EXPECT_EQ(bank->sliders[63].rangeMax, 63);
}

TEST_F(PersistenceRecord, HugeSliderCountWithoutTheSlidersEndsAtTheRecordsEnd) {
    std::vector<RecordValue> v = header(INT32_MAX);
    appendSlider(v, {"A", "X"}, true, 0, "only");
    size_t consumed = 0;
    SliderBank *bank = loaded(record(v), &consumed);
    EXPECT_EQ(consumed, v.size());
    EXPECT_EQ(bank->sliderCount, 1);
    EXPECT_STREQ(bank->sliders[0].label, "only");
}

TEST_F(PersistenceRecord, ValuesThatAreNotFiniteAreNotTaken) {
    std::vector<RecordValue> v = {V::i4(2),        V::str("B"), V::i4(1),        V::i4(1),
                                  V::i4(0),        V::fp(NAN),  V::i2(0),        V::i2(0),
                                  V::fp(INFINITY), V::fp(0.5f), V::fp(-INFINITY)};
    appendSlider(v, {}, true, 0, "s");
    v[v.size() - 6] = V::fp(NAN);  // rangeMax
    SliderBank *bank = loaded(record(v));
    EXPECT_EQ(bank->width, 256);
    EXPECT_EQ(bank->panelColor[0], 1);
    EXPECT_EQ(bank->panelColor[1], 0.5f);
    EXPECT_EQ(bank->panelColor[2], 1);
    ASSERT_EQ(bank->sliderCount, 1);
    EXPECT_EQ(bank->sliders[0].rangeMax, 0);
    EXPECT_EQ(bank->sliders[0].color[0], 0.1f) << "the values after it are read in step";
}

// A record cut after `keep` values: what was read is taken, the rest keeps
// the defaults of create.
struct CutCase {
    const char *title;
    size_t keep;
    void (*check)(const SliderBank &);
};

void defaultsOnly(const SliderBank &b) {
    EXPECT_STREQ(b.bankName, plinq::DEFAULT_BANK_NAME);
    EXPECT_EQ(b.sliderCount, 0);
    EXPECT_EQ(b.bankFlags, plinq::BANK_AUTO_KEY);
    EXPECT_EQ(b.width, 256);
    EXPECT_EQ(b.panelColor[0], 1);
    EXPECT_EQ(b.trackLength, 126);
}
void throughWidth(const SliderBank &b) {
    EXPECT_STREQ(b.bankName, "Bank");
    EXPECT_EQ(b.width, 300);
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.panelColor[0], 1);
    EXPECT_EQ(b.panelColor[1], 1);
    EXPECT_EQ(b.sliderCount, 0) << "a slider of which nothing is stored is not made";
}
void halfAColour(const SliderBank &b) {
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.panelColor[0], 0.5f);
    EXPECT_EQ(b.panelColor[1], 1);
    EXPECT_EQ(b.sliderCount, 0);
}
void secondSliderThroughRange(const SliderBank &b) {
    ASSERT_EQ(b.sliderCount, 2);
    EXPECT_STREQ(b.sliders[0].label, "first");
    EXPECT_EQ(b.sliders[1].rangeMax, 9);
    EXPECT_EQ(b.sliders[1].color[0], 0);
    EXPECT_EQ(b.sliders[1].flags, 0u);
    EXPECT_STREQ(b.sliders[1].label, "");
}

// The full record of these cases: header(3), then two sliders; the third
// slider is never stored.
std::vector<RecordValue> cutSource() {
    std::vector<RecordValue> v = header(3);
    appendSlider(v, {"A", "X"}, true, 0, "first", 4);
    appendSlider(v, {"A", "Y"}, true, 0, "second", 9);
    return v;
}

class PersistenceCut : public PersistenceRecord, public ::testing::WithParamInterface<CutCase> {};

TEST_P(PersistenceCut, RecordEndingEarlyLeavesTheRestAtDefaults) {
    std::vector<RecordValue> v = cutSource();
    ASSERT_LE(GetParam().keep, v.size());
    v.resize(GetParam().keep);
    SliderBank *bank = loaded(record(v));
    GetParam().check(*bank);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, PersistenceCut,
    ::testing::Values(CutCase{"empty", 0, defaultsOnly}, CutCase{"after width", 6, throughWidth},
                      CutCase{"inside the panel colour", 9, halfAColour},
                      CutCase{"inside the second slider", 11 + 10 + 5, secondSliderThroughRange},
                      CutCase{"whole", 11 + 10 + 10, [](const SliderBank &b) {
                                  EXPECT_EQ(b.sliderCount, 2) << "the third was never stored";
                                  EXPECT_STREQ(b.sliders[1].label, "second");
                              }}));

// Every prefix of a real record loads without harm: no more sliders than
// stored, every text ends in its array, and nothing is read past the end.
TEST_F(PersistenceRecord, EveryPrefixOfARecordLoadsSafely) {
    Face f(world.scene());
    SliderBank *source = world.newBank();
    world.addSlider(source, f.smile);
    world.addSlider(source, f.jawPitch);
    world.addUnboundSlider(source, {"Gone", "X"}, f.head);
    InstanceRecord full = saved(source);
    for (size_t keep = 0; keep <= full.values.size(); ++keep) {
        InstanceRecord cut = full;
        cut.values.resize(keep);
        size_t consumed = 0;
        SliderBank *bank = loaded(cut, &consumed);
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(consumed, keep);
        EXPECT_GE(bank->sliderCount, 0);
        EXPECT_LE(bank->sliderCount, 3);
        EXPECT_NE(memchr(bank->bankName, 0, sizeof bank->bankName), nullptr);
        for (int i = 0; i < bank->sliderCount; ++i)
            EXPECT_NE(memchr(bank->sliders[i].label, 0, plinq::LABEL_SIZE), nullptr);
        world.destroyBank(bank);
    }
}

// A record whose values come in the wrong kinds: each read that finds
// another kind takes nothing, and load still ends.
TEST_F(PersistenceRecord, ValuesOfTheWrongKindAreNotTaken) {
    // Items 1 to 3, so that the stored item is one the scene holds.
    for (const char *name : {"A", "B", "C"}) world.scene().addObject(name);
    std::vector<RecordValue> v = {V::str("not a version"), V::i4(7), V::fp(2), V::str("x"),
                                  V::u4(3)};
    size_t consumed = 0;
    SliderBank *bank = loaded(record(v), &consumed);
    EXPECT_LE(consumed, v.size());
    EXPECT_STREQ(bank->bankName, "not a version");
    EXPECT_EQ(bank->bankFlags, plinq::BANK_AUTO_KEY);
    EXPECT_EQ(bank->width, 2);
    // The first slider takes the name and the item; the record holds
    // nothing of the other six, which are not made. Its one name names no
    // channel, and its owner, which the scene holds, files its channels
    // under "C": the load's pass puts that name first, as every pass does.
    ASSERT_EQ(bank->sliderCount, 1);
    EXPECT_EQ(pathNames(bank->sliders[0]), Names{"C"});
    EXPECT_EQ(low32(bank->sliders[0].channelItem), 3u);
}

// ------------------------------------------------------ loading over a bank

TEST_F(PersistenceRecord, LoadOverABankWithSlidersReleasesThemFirst) {
    Face f(world.scene());
    SliderBank *bank = world.newBank();
    world.addSlider(bank, f.smile);
    world.addSlider(bank, f.headX);
    ASSERT_EQ(world.scene().callbackCount(bank), 2);
    std::vector<RecordValue> v = header(1);
    appendSlider(v, {"Face", "Jaw", "Rotation.P"}, true, 0, "jaw");
    InstanceRecord r = record(v);
    RecordReader reader(r);
    world.instances().funcs().load(bank, reader.state());
    EXPECT_EQ(world.scene().callbackCount(bank), 1);
    ASSERT_EQ(bank->sliderCount, 1);
    EXPECT_EQ(bank->sliders[0].channel, f.jawPitch);
    EXPECT_EQ(bank->sliders[1].pathCount, 0);
    EXPECT_EQ(bank->sliders[1].path[0], nullptr);
}

}  // namespace
