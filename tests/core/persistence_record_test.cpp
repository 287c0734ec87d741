// The bank's scene record: what save writes and what load makes of it.
#include <math.h>
#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "persistence_fixture.h"
#include "support/param_name.h"

namespace {

using namespace persistence_test;

// ------------------------------------------------------------------ save

TEST_F(PersistenceRecord, SaveWritesTheTableInOrder) {
    // The channel hangs from groups that belong to no item, so the record's item value for this
    // slider is expected as 0.
    HostChanGroup a = world.scene().addGroup(nullptr, "A");
    HostChannel x = world.scene().addChannel(world.scene().addGroup(a, "B"), "X");
    SliderBank *bank = world.newBank();
    plinq::copyText(bank->bankName, plinq::BANK_NAME_SIZE, "Arm");
    // Positions are kept as doubles but recorded as 16-bit integers. Truncation goes toward zero,
    // so 12.5 is written as 12 and -3.9 as -3, not -4.
    bank->x = 12.5;
    bank->y = -3.9;
    // 280.25 has an exact float form, so the narrowing to the record's float loses nothing and the
    // comparison can be exact.
    bank->width = 280.25;
    bank->collapsed = 1;
    bank->panelColor[0] = 0.5f;
    int i = world.addSlider(bank, x);
    bank->sliders[i].rangeMin = -1;
    bank->sliders[i].rangeMax = 2;
    bank->sliders[i].color[2] = 1;
    bank->sliders[i].flags = plinq::SLIDER_ANGLE;

    InstanceRecord r = saved(bank);
    // Eleven values come before the first slider: six single values, two position shorts and three
    // colour floats. The tests below rely on this when they look for a slider's first name at
    // index 11.
    std::vector<RecordValue> expected = {
        V::i4(2), V::str("Arm"), V::i4(1), V::i4(1), V::i4(1), V::fp(280.25f), V::i2(12), V::i2(-3),
        V::fp(0.5f), V::fp(1), V::fp(1),
        // A bound slider in B inside A inside the outermost group: three names.
        V::str("A"), V::str("B"), V::str("X"), V::u4(0), V::fp(-1), V::fp(2), V::fp(0), V::fp(0),
        V::fp(1), V::i4(plinq::SLIDER_ANGLE), V::str(bank->sliders[i].label)};
    // Comparing whole vectors also fails on an extra or missing value, and on a right number
    // written with the wrong kind.
    EXPECT_EQ(r.values, expected);
    // Save also changes the bank: it leaves the truncated position, as recorded, in savedX and
    // savedY.
    EXPECT_EQ(bank->savedX, 12);
    EXPECT_EQ(bank->savedY, -3);
}

TEST_F(PersistenceRecord, SaveTakesNamesFromTheLiveChannelNotTheStoredPath) {
    Face f(world.scene());
    SliderBank *bank = world.newBank();
    world.addSlider(bank, f.smile);
    // The stored path goes stale; the record names the channel as it is now.
    plinq::releaseMemory(bank->sliders[0].path[0]);
    // The replacement comes from copyName because path slots are released with releaseMemory, as
    // the line above does with the old name.
    bank->sliders[0].path[0] = plinq::copyName("Stale");
    InstanceRecord r = saved(bank);
    ASSERT_GE(r.values.size(), 14u);
    // The slider starts right after the eleven header values: names at 11 to 13, then the owning
    // item at 14, reduced to the low 32 bits of its handle.
    EXPECT_EQ(r.values[11], V::str("Face"));
    EXPECT_EQ(r.values[12], V::str("MorphGroup"));
    EXPECT_EQ(r.values[13], V::str("smile"));
    EXPECT_EQ(r.values[14], V::u4(low32(f.face)));
}

// One position as the bank holds it, and the signed 16-bit value that must reach the record and
// come back from it.
struct PositionCase {
    double x;
    int16_t expected;
};

class PersistencePosition : public PersistenceRecord,
                            public ::testing::WithParamInterface<PositionCase> {};

// Index 6 is x, the first of the two shorts. After a load both x and savedX hold the short, so the
// fraction and the high bits are gone for good.
TEST_P(PersistencePosition, TruncatedToLowSixteenBits) {
    SliderBank *bank = world.newBank();
    bank->x = GetParam().x;
    bank->y = -GetParam().x;
    InstanceRecord r = saved(bank);
    ASSERT_GE(r.values.size(), 8u);
    EXPECT_EQ(r.values[6], V::i2(GetParam().expected));
    SliderBank *back = loaded(r);
    EXPECT_EQ(back->x, GetParam().expected);
    EXPECT_EQ(back->savedX, GetParam().expected);
}

// The value is cut toward zero, then reduced modulo 65536 and read as signed: 40000 - 65536 =
// -25536, -40000 + 65536 = 25536, and 65543 leaves 7. 1e300 is a multiple of 65536, so its low
// bits are 0. NaN and infinity have no integer value and must give 0 as well.
INSTANTIATE_TEST_SUITE_P(
    Positions, PersistencePosition,
    ::testing::Values(PositionCase{123.9, 123}, PositionCase{40000, -25536}, PositionCase{-1.5, -1},
                      PositionCase{65536 + 7, 7}, PositionCase{-40000, 25536},
                      PositionCase{1e300, 0},  // far past any int: its low bits
                      PositionCase{NAN, 0}, PositionCase{INFINITY, 0}));

// ------------------------------------------------------------ round trip

TEST_F(PersistenceRecord, SaveLoadSaveReproducesTheBank) {
    Face f(world.scene());
    SliderBank *bank = world.newBank();
    plinq::copyText(bank->bankName, plinq::BANK_NAME_SIZE, "Face 100% rig");
    // The record holds flags as signed 32-bit integers, so this value travels as -1 and must come
    // back with the same bits.
    bank->bankFlags = 0xFFFFFFFFu;  // every bit, named or not
    bank->collapsed = 1;
    // 333.3 has no exact float form, so the loaded width equals the narrowed value and not the
    // double set here.
    bank->width = 333.3;
    bank->x = 40;
    bank->y = 50;
    bank->panelColor[1] = 0.2f;
    HostChannel channels[] = {f.smile, f.jawPitch, f.headX};
    for (int i = 0; i < 3; ++i) {
        world.addSlider(bank, channels[i]);
        // The numbers depend on i so that values swapped between sliders would show. Ranges such
        // as -0.1 and 1.7 are inexact as floats, hence the casts in the comparisons below.
        bank->sliders[i].rangeMin = -0.1 * i;
        bank->sliders[i].rangeMax = 1.7 + i;
        bank->sliders[i].color[i] = 0.75f;
        // The shift binds tighter than the or, so sliders 0, 1 and 2 get the bits 0x80000000,
        // 0x40000000 and 0x20000000, each together with SLIDER_PERCENT.
        bank->sliders[i].flags = 0x80000000u >> i | plinq::SLIDER_PERCENT;
    }
    // Only slider 2 gets a typed label and its flag. The other two keep the label that addSlider
    // left, so both sorts make the trip.
    plinq::copyText(bank->sliders[2].label, plinq::LABEL_SIZE, "typed");
    bank->sliders[2].flags |= plinq::SLIDER_CUSTOM_LABEL;

    InstanceRecord first = saved(bank);
    size_t consumed = 0;
    SliderBank *back = loaded(first, &consumed);
    // Load must stop exactly at the end: a value left over or a read too many would mean save and
    // load disagree on the layout.
    EXPECT_EQ(consumed, first.values.size());
    EXPECT_STREQ(back->bankName, bank->bankName);
    EXPECT_EQ(back->sliderCount, 3);
    EXPECT_EQ(back->bankFlags, 0xFFFFFFFFu);
    EXPECT_EQ(back->collapsed, 1);
    EXPECT_EQ(back->width, static_cast<float>(333.3));
    EXPECT_EQ(back->x, 40);
    EXPECT_EQ(back->y, 50);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(back->panelColor[c], bank->panelColor[c]);
    for (int i = 0; i < 3; ++i) {
        const plinq::SliderEntry &a = bank->sliders[i], &b = back->sliders[i];
        // The first bank still holds these channels while the second binds them too, so a channel
        // is exclusive only within one bank.
        EXPECT_EQ(b.channel, channels[i]) << i;
        EXPECT_EQ(b.channelItem, a.channelItem) << i;
        EXPECT_EQ(pathNames(b), pathNames(a)) << i;
        EXPECT_EQ(b.rangeMin, static_cast<float>(a.rangeMin)) << i;
        EXPECT_EQ(b.rangeMax, static_cast<float>(a.rangeMax)) << i;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(b.color[c], a.color[c]) << i;
        EXPECT_EQ(b.flags, a.flags) << i;
        EXPECT_STREQ(b.label, a.label) << i;
        EXPECT_EQ(b.value, 0.0) << "value is never saved";
    }
    // Each loaded bound slider carries the callback with its own bank.
    EXPECT_EQ(world.scene().callbackCount(back), 3);
    // The second record can match the first exactly because a float widened to double narrows back
    // to the same float, so repeated saves do not drift.
    EXPECT_EQ(saved(back), first);
}

// A slider unbound while its channel is missing keeps its path in the
// record, so the channel is found when it comes back after a reload.
TEST_F(PersistenceRecord, UnboundSliderWritesItsStoredPathAndBindsWhenTheChannelComes) {
    Face f(world.scene());
    SliderBank *bank = world.newBank();
    // The item exists but has no group "Later", so the path cannot resolve yet while the owner is
    // already known.
    world.addUnboundSlider(bank, {"Face", "Later", "X"}, f.face);
    InstanceRecord r = saved(bank);
    ASSERT_GE(r.values.size(), 15u);
    EXPECT_EQ(r.values[11], V::str("Face"));
    EXPECT_EQ(r.values[12], V::str("Later"));
    EXPECT_EQ(r.values[13], V::str("X"));
    EXPECT_EQ(r.values[14], V::u4(low32(f.face)));

    SliderBank *back = loaded(r);
    ASSERT_EQ(back->sliderCount, 1);
    EXPECT_EQ(pathNames(back->sliders[0]), (Names{"Face", "Later", "X"}));
    EXPECT_EQ(back->sliders[0].channel, nullptr);
    // The owner is restored from the 32-bit value in the record even though no channel was found,
    // which lets the next save write the same item.
    EXPECT_EQ(back->sliders[0].channelItem, f.face);
    EXPECT_EQ(saved(back), r) << "saved again unchanged while still unbound";

    // Group and channel together complete the path "Face", "Later", "X" under the face's own
    // channel group.
    HostChannel x = world.scene().addChannel(
        world.scene().addGroup(world.scene().itemChanGroup(f.face), "Later"), "X");
    // Creating the channel is not enough for this test: the bank is given a time change, and the
    // binding is checked after that pass.
    world.timeChange(1);
    EXPECT_EQ(back->sliders[0].channel, x);
    EXPECT_EQ(world.scene().callbackCount(back), 1);
    EXPECT_EQ(saved(back), r) << "bound, it writes the same names from its channel";
}

// "Quit" lets go of the channels but not of the paths: a save after it (a
// host that asks whether to save, a user who cancels) keeps every slider.
TEST_F(PersistenceRecord, SaveAfterQuitWritesEveryPath) {
    Face f(world.scene());
    SliderBank *bank = world.newBank();
    world.addSlider(bank, f.smile);
    world.addSlider(bank, f.jawPitch);
    // A slider that was unbound before "Quit" sits beside two bound ones, so the later save covers
    // both ways a slider can end up without a channel.
    world.addUnboundSlider(bank, {"Face", "Gone"}, f.face);
    InstanceRecord before = saved(bank);
    world.scene().executeCommand("Quit");
    EXPECT_EQ(world.scene().callbackCount(bank), 0);
    // With the channels let go, the names can come only from the stored paths, and they must equal
    // those taken from the live channels before.
    EXPECT_EQ(saved(bank), before);

    // The channels still exist in the scene, so loading the record binds the first two sliders
    // again. The third keeps its path and waits.
    SliderBank *back = loaded(before);
    ASSERT_EQ(back->sliderCount, 3);
    EXPECT_EQ(back->sliders[0].channel, f.smile);
    EXPECT_EQ(back->sliders[1].channel, f.jawPitch);
    EXPECT_EQ(pathNames(back->sliders[2]), (Names{"Face", "Gone"}));
}

// ------------------------------------------------------- call grouping

// One write or read call: its kind and count (1 for a string). The table
// groups values by call: hosts that keep a call's values together (one line
// per call in a text scene file) read back only what was written alike.
struct Call {
    ValueKind kind;
    int count;
    bool operator==(const Call &o) const { return kind == o.kind && count == o.count; }
};

// Lets a failed comparison of two call lists print entries such as a kind name followed by "x3"
// instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Call &c) {
    return out << hostsim::valueKindName(c.kind) << " x" << c.count;
}

// Save and load states that log every call and pass it on to the host's.
class CallLog {
public:
    std::vector<Call> calls;

    // Copies the host's table, then puts this log in as the data pointer, since lambdas without
    // captures can reach their state only through that argument. The result points into this
    // object, and the inner table is kept by pointer, so both must outlive the save.
    const SaveState *over(const SaveState *inner) {
        save_ = *inner;
        save_.writeData = this;
        innerSave_ = inner;
        save_.writeI4 = [](void *d, const int32_t *v, int n) {
            auto *l = log(d, ValueKind::I4, n);
            // The call goes on with the inner table's own writeData. Passing d would hand the
            // host's writer a CallLog in place of its own state.
            l->innerSave_->writeI4(l->innerSave_->writeData, v, n);
        };
        save_.writeI2 = [](void *d, const int16_t *v, int n) {
            auto *l = log(d, ValueKind::I2, n);
            l->innerSave_->writeI2(l->innerSave_->writeData, v, n);
        };
        save_.writeU4 = [](void *d, const uint32_t *v, int n) {
            auto *l = log(d, ValueKind::U4, n);
            l->innerSave_->writeU4(l->innerSave_->writeData, v, n);
        };
        save_.writeFP = [](void *d, const float *v, int n) {
            auto *l = log(d, ValueKind::FP, n);
            l->innerSave_->writeFP(l->innerSave_->writeData, v, n);
        };
        save_.writeStr = [](void *d, const char *text) {
            auto *l = log(d, ValueKind::Str, 1);
            l->innerSave_->writeStr(l->innerSave_->writeData, text);
        };
        return &save_;
    }

    // The load side works like the save side, but each wrapper also returns the inner result,
    // because load needs it to tell whether a value was there.
    const LoadState *over(const LoadState *inner) {
        load_ = *inner;
        load_.readData = this;
        innerLoad_ = inner;
        load_.readI4 = [](void *d, int32_t *v, int n) {
            auto *l = log(d, ValueKind::I4, n);
            return l->innerLoad_->readI4(l->innerLoad_->readData, v, n);
        };
        load_.readI2 = [](void *d, int16_t *v, int n) {
            auto *l = log(d, ValueKind::I2, n);
            return l->innerLoad_->readI2(l->innerLoad_->readData, v, n);
        };
        load_.readU4 = [](void *d, uint32_t *v, int n) {
            auto *l = log(d, ValueKind::U4, n);
            return l->innerLoad_->readU4(l->innerLoad_->readData, v, n);
        };
        load_.readFP = [](void *d, float *v, int n) {
            auto *l = log(d, ValueKind::FP, n);
            return l->innerLoad_->readFP(l->innerLoad_->readData, v, n);
        };
        load_.readStr = [](void *d, char *buf, int maxLen) {
            // The call is logged before the read is tried, so a string read that finds no string
            // still counts. That is the extra entry expected after each slider's names.
            auto *l = log(d, ValueKind::Str, 1);
            return l->innerLoad_->readStr(l->innerLoad_->readData, buf, maxLen);
        };
        return &load_;
    }

private:
    // Each data pointer was set to the log itself by one of the two over() methods, which makes
    // this cast valid. The log is returned so that the wrapper can reach the inner table.
    static CallLog *log(void *data, ValueKind kind, int n) {
        CallLog *l = static_cast<CallLog *>(data);
        l->calls.push_back({kind, n});
        return l;
    }
    SaveState save_{};
    LoadState load_{};
    const SaveState *innerSave_ = nullptr;
    const LoadState *innerLoad_ = nullptr;
};

// The calls of the table's rows 1 to 8, and of 9b to 9f for one slider.
std::vector<Call> headerCalls() {
    // The eleven header values take eight calls, because the two position shorts share one call
    // and the three colour floats another.
    return {{ValueKind::I4, 1}, {ValueKind::Str, 1}, {ValueKind::I4, 1}, {ValueKind::I4, 1},
            {ValueKind::I4, 1}, {ValueKind::FP, 1},  {ValueKind::I2, 2}, {ValueKind::FP, 3}};
}

// stringsBefore is the number of string calls ahead of the item: the names alone when saving, the
// names plus one failed read when loading.
void appendSliderCalls(std::vector<Call> &calls, int stringsBefore) {
    for (int i = 0; i < stringsBefore; ++i) calls.push_back({ValueKind::Str, 1});
    // The five floats of a slider are split into two calls, two for the range and three for the
    // colour. One call of five would give the same values but a different grouping.
    for (Call c : {Call{ValueKind::U4, 1}, Call{ValueKind::FP, 2}, Call{ValueKind::FP, 3},
                   Call{ValueKind::I4, 1}, Call{ValueKind::Str, 1}})
        calls.push_back(c);
}

TEST_F(PersistenceRecord, EachRowOfTheTableIsOneCallWithItsCountBothWays) {
    Face f(world.scene());
    SliderBank *bank = world.newBank();
    int jaw = world.addSlider(bank, f.jawPitch);  // Face, Jaw, Rotation.P
    // Both limits are exact as floats, so they can be compared with plain doubles after the load.
    bank->sliders[jaw].rangeMin = -1.5;
    bank->sliders[jaw].rangeMax = 2.25;
    world.addUnboundSlider(bank, {"Face", "Gone"}, f.face);

    InstanceRecord r;
    r.server = "plinq_Sliders";
    RecordWriter writer(r);
    CallLog writes;
    world.instances().funcs().save(bank, writes.over(writer.state()));
    std::vector<Call> expected = headerCalls();
    // The bound slider has three names and the unbound one two, so a fixed number of names per
    // slider would not pass.
    appendSliderCalls(expected, 3);
    appendSliderCalls(expected, 2);
    EXPECT_EQ(writes.calls, expected);

    SliderBank *back = world.newBank();
    RecordReader reader(r);
    CallLog reads;
    world.instances().funcs().load(back, reads.over(reader.state()));
    EXPECT_TRUE(reader.atEnd());
    // Each slider's names end at a string read that finds none.
    expected = headerCalls();
    // Three names take four string reads. The failed one must leave the reader on the item value,
    // or the rest of the slider would be read out of step.
    appendSliderCalls(expected, 3 + 1);
    appendSliderCalls(expected, 2 + 1);
    EXPECT_EQ(reads.calls, expected);
    EXPECT_EQ(back->sliders[0].rangeMin, -1.5);
    EXPECT_EQ(back->sliders[0].rangeMax, 2.25);
}

// ------------------------------------------------------------- owners

struct OwnerCase {
    // One combination of record version and stored owner. The title also becomes the name of the
    // test case.
    const char *title;
    int32_t version;
    // Whether the record has an item value at all. This differs from an item stored as 0: the
    // version 1 case leaves the value out, so load must not read one there.
    bool storeItem;
    int storedItem;  // 0 none, 1 the owner, 2 another item
    // Whether the slider is expected to hold its channel, both right after the load and after the
    // first time change.
    bool bound;
};

class PersistenceOwner : public PersistenceRecord,
                         public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(PersistenceOwner, OwnerFromTheRecordOrTheChannel) {
    const OwnerCase &c = GetParam();
    Face f(world.scene());
    // The channel belongs to the jaw. The head is a real item too, but the wrong owner for this
    // path.
    HostItem stored = c.storedItem == 0 ? nullptr : c.storedItem == 1 ? f.jaw : f.head;
    std::vector<RecordValue> v = header(1, c.version);
    appendSlider(v, {"Face", "Jaw", "Rotation.P"}, c.storeItem, low32(stored), "jaw");
    size_t consumed = 0;
    SliderBank *bank = loaded(record(v), &consumed);
    EXPECT_EQ(consumed, v.size());
    ASSERT_EQ(bank->sliderCount, 1);
    const plinq::SliderEntry &s = bank->sliders[0];
    EXPECT_EQ(s.channel, c.bound ? f.jawPitch : nullptr);
    // A stored item that does not own the channel is kept for a later
    // repair. Without one, the owner is found from the channel at the first
    // pass, once the host has given its items their ids: till then the bank
    // holds no id the record did not give.
    EXPECT_EQ(s.channelItem, stored);
    world.timeChange(1.0);
    EXPECT_EQ(s.channel, c.bound ? f.jawPitch : nullptr);
    // Only the wrong owner stays as it was stored. In the other cases the item is the jaw, either
    // from the record or found through the bound channel.
    EXPECT_EQ(s.channelItem, c.storedItem == 2 ? f.head : f.jaw);
    EXPECT_EQ(pathNames(s), (Names{"Face", "Jaw", "Rotation.P"}));
    EXPECT_EQ(world.scene().callbackCount(bank), c.bound ? 1 : 0);
    EXPECT_STREQ(s.label, "jaw");
}

// The names match the channel in each case. The last one shows that matching names are not enough:
// a stored item that is not the owner keeps the slider from binding.
INSTANTIATE_TEST_SUITE_P(
    Owners, PersistenceOwner,
    ::testing::Values(OwnerCase{"version 1 finds the owner from the channel", 1, false, 0, true},
                      OwnerCase{"stored item 0 finds the owner", 2, true, 0, true},
                      OwnerCase{"stored item is the owner", 2, true, 1, true},
                      OwnerCase{"stored item is not the owner", 2, true, 2, false}),
    testsupport::Underscored<testsupport::CaseTitle>());

TEST_F(PersistenceRecord, SecondSliderOnTheSameChannelStaysUnbound) {
    Face f(world.scene());
    std::vector<RecordValue> v = header(2);
    appendSlider(v, {"Face", "MorphGroup", "smile"}, true, 0, "a");
    appendSlider(v, {"Face", "MorphGroup", "smile"}, true, 0, "b");
    SliderBank *bank = loaded(record(v));
    ASSERT_EQ(bank->sliderCount, 2);
    EXPECT_EQ(bank->sliders[0].channel, f.smile);
    // Sliders bind in record order, so the first one takes the channel. The second is still
    // loaded, with its full path of three names.
    EXPECT_EQ(bank->sliders[1].channel, nullptr);
    EXPECT_EQ(bank->sliders[1].pathCount, 3);
}

// ------------------------------------------------------- names and labels

TEST_F(PersistenceRecord, NamesLoadWholeUpToTheirArrays) {
    // These lengths sit at the limits: 255 characters for the bank name and 300 for a path name.
    std::string name255(255, 'n'), name300(300, 'p');
    // The percent signs here and in the label check that loaded text is copied as it is and not
    // treated as a format string.
    name255[100] = '%';
    std::vector<RecordValue> v = header(2, 2, name255.c_str());
    // Four characters plus 75 make 79, the longest label kept whole. The second slider's label has
    // 82 and must lose exactly "cut".
    std::string label79 = "%s%d" + std::string(75, 'l');
    appendSlider(v, {name300, "X"}, true, 0, label79.c_str());
    appendSlider(v, {std::string(301, 'q'), "Y"}, true, 0, (label79 + "cut").c_str());
    size_t consumed = 0;
    SliderBank *bank = loaded(record(v), &consumed);
    // A string that is too long still counts as one value, so cutting it must not shift the values
    // after it.
    EXPECT_EQ(consumed, v.size());
    EXPECT_EQ(std::string(bank->bankName), name255);
    ASSERT_EQ(bank->sliderCount, 2);
    EXPECT_EQ(pathNames(bank->sliders[0]), (Names{name300, "X"}));
    EXPECT_EQ(pathNames(bank->sliders[1]), (Names{std::string(300, 'q'), "Y"}));
    EXPECT_EQ(std::string(bank->sliders[0].label), label79);
    EXPECT_EQ(std::string(bank->sliders[1].label), label79);
}

TEST_F(PersistenceRecord, LongerBankNameIsCut) {
    std::string name(400, 'z');
    SliderBank *bank = loaded(record(header(0, 2, name.c_str())));
    EXPECT_EQ(std::string(bank->bankName), std::string(255, 'z'));
}

TEST_F(PersistenceRecord, LabelWidthIsTheWidestLoadedLabelAndTracksFollow) {
    std::vector<RecordValue> v = header(3);
    // The widest label is in the middle, so neither the first nor the last one loaded can give the
    // right width by chance. The sliders need no names for this.
    appendSlider(v, {}, true, 0, "ab");
    appendSlider(v, {}, true, 0, "abcdefgh");
    appendSlider(v, {}, true, 0, "abcd");
    // The bank is made and loaded by hand because its label width has to be set before the load,
    // which loaded() leaves no room for.
    SliderBank *bank = world.newBank();
    bank->labelWidth = 900;  // recomputed from zero, not raised
    InstanceRecord r = record(v);
    RecordReader reader(r);
    world.instances().funcs().load(bank, reader.state());
    EXPECT_EQ(bank->labelWidth, 8 * plinq_test::PIXELS_PER_BYTE);
    EXPECT_EQ(bank->trackX, 10 + 20 + bank->labelWidth);
    // 300 is the width from header(). A wider label moves the track's start to the right and
    // shortens the track by the same amount.
    EXPECT_EQ(bank->trackLength, 300 - 40 - bank->labelWidth - 90);
}

TEST_F(PersistenceRecord, MoreThanTwentyFourNamesKeepTheRecordInStep) {
    Names names;
    for (int i = 0; i < 30; ++i) names.push_back("g" + std::to_string(i));
    std::vector<RecordValue> v = header(2);
    // The range limits 5 and 6 mark the two sliders, so a value read from the wrong place would be
    // noticed.
    appendSlider(v, names, true, 0, "deep", 5);
    appendSlider(v, {"A", "X"}, true, 0, "next", 6);
    size_t consumed = 0;
    SliderBank *bank = loaded(record(v), &consumed);
    EXPECT_EQ(consumed, v.size());
    ASSERT_EQ(bank->sliderCount, 2);
    EXPECT_EQ(bank->sliders[0].pathCount, plinq::PATH_SLOTS);
    // Of g0 to g29 the first 24 are kept. The other six must still be read, or load would meet a
    // string where it expects the item.
    EXPECT_EQ(pathNames(bank->sliders[0]), Names(names.begin(), names.begin() + 24));
    EXPECT_TRUE(bank->sliders[0].incomplete) << "the channel's own name was dropped";
    EXPECT_FALSE(bank->sliders[1].incomplete);
    EXPECT_EQ(bank->sliders[0].rangeMax, 5);
    EXPECT_STREQ(bank->sliders[0].label, "deep");
    EXPECT_EQ(pathNames(bank->sliders[1]), (Names{"A", "X"}));
    EXPECT_STREQ(bank->sliders[1].label, "next");
}

// The next name takes the dropped one's slot, and the shorter path would
// name a channel ("Face", "MorphGroup", "smile"): it is marked and binds
// nothing, now or at a time change, and is not saved.
TEST_F(PersistenceRecord, NameThatCannotBeCopiedIsDroppedAndThePathNeverResolves) {
    Face f(world.scene());
    std::vector<RecordValue> v = header(1);
    appendSlider(v, {"Face", "Lost", "MorphGroup", "smile"}, true, 0, "s");
    SliderBank *bank = world.newBank();
    // Set just before the load so that the count falls on the names: one copy succeeds, the next
    // fails, and with one failure in a row the copies after it succeed again.
    plinq::allocationsUntilFailure = 1;  // "Face" is copied, "Lost" is not
    plinq::failuresInARow = 1;
    InstanceRecord r = record(v);
    RecordReader reader(r);
    world.instances().funcs().load(bank, reader.state());
    EXPECT_EQ(pathNames(bank->sliders[0]), (Names{"Face", "MorphGroup", "smile"}));
    // The kept names are packed without a gap: three names in slots 0 to 2, then a null.
    EXPECT_EQ(bank->sliders[0].path[3], nullptr);
    EXPECT_TRUE(bank->sliders[0].incomplete);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
    // A time change is when unbound sliders get another try, so the mark has to hold here as well
    // as during the load.
    world.timeChange(1);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
    EXPECT_EQ(world.scene().callbackCount(bank), 0);
    InstanceRecord again = saved(bank);
    ASSERT_GE(again.values.size(), 12u);
    // Index 11 would hold the first name. Finding the item there shows that the slider is still
    // written, but without its partial path, which could otherwise bind to the wrong channel after
    // a reload.
    EXPECT_EQ(again.values[11], V::u4(0)) << "no names before the item";
}

}  // namespace
