// Paths that lost a name: the host named a level not at all, a name's copy
// could not be allocated, or the chain outgrew the 24 slots. The shorter
// path can name another channel; these tests show that no slider ever binds
// or keys such a channel, in memory, through a save and load, or after
// a failed allocation anywhere along the way.
#include <math.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "gizmo/bank_gizmo.h"
#include "hostsim/files/instance_record.h"
#include "panel/bank_panel.h"
#include "support/param_name.h"

namespace {

using hostsim::InstanceRecord;
using hostsim::RecordReader;
using hostsim::RecordWriter;
using plinq::SliderBank;
using plinq_test::BindingWorld;
using plinq_test::pathNames;
using Names = std::vector<std::string>;

InstanceRecord saved(BindingWorld &world, SliderBank *bank) {
    InstanceRecord record;
    record.server = "plinq_Sliders";
    RecordWriter writer(record);
    world.instances().funcs().save(bank, writer.state());
    return record;
}

SliderBank *loaded(BindingWorld &world, const InstanceRecord &record) {
    SliderBank *bank = world.newBank();
    RecordReader reader(record);
    world.instances().funcs().load(bank, reader.state());
    return bank;
}

// One knob step of slider i, as the gizmo's drag makes it.
void dragKnob(SliderBank *bank, int i, int dx) {
    ToolEvent e{};
    e.dx = dx;
    plinq::gizmoStart(bank);
    plinq::gizmoAdjust(bank, &e, 3 * i);
}

// The path names a record holds for its first slider (between the header's
// eleven values and the stored item).
Names recordedNames(const InstanceRecord &r) {
    Names names;
    for (size_t i = 11; i < r.values.size() && r.values[i].kind == hostsim::ValueKind::Str; ++i)
        names.push_back(r.values[i].text);
    return names;
}

// ------------------------------------------------- a level without a name

// An object "Obj" with its own channel "X" and a subgroup the host gives no
// name (null, or the empty text) holding another "X". Left out, the missing
// name would turn the subgroup's "X" into the object's own.
struct UnnamedLevel {
    HostItem obj;
    HostChannel own, inner;
    UnnamedLevel(hostsim::Scene &s, const char *subgroupName) {
        obj = s.addObject("Obj");
        HostChanGroup group = s.itemChanGroup(obj);
        own = s.addChannel(group, "X");
        inner = s.addChannel(s.addGroup(group, subgroupName), "X");
    }
};

class LostNameUnnamed : public ::testing::TestWithParam<const char *> {};

TEST_P(LostNameUnnamed, SliderOnAnUnnamedLevelNeverBindsTheOtherChannel) {
    BindingWorld world;
    UnnamedLevel f(world.scene(), GetParam());
    SliderBank *bank = world.newBank();
    world.addSlider(bank, f.inner);
    EXPECT_TRUE(bank->sliders[0].incomplete);

    // Saved bound, it writes no names (a shorter path would be wrong) and
    // keeps its owner; loaded, it stays unbound through time changes.
    InstanceRecord r = saved(world, bank);
    EXPECT_EQ(recordedNames(r), Names{});
    EXPECT_EQ(bank->sliders[0].channel, f.inner) << "a bound slider stays bound";
    SliderBank *back = loaded(world, r);
    world.timeChange(1);
    EXPECT_EQ(back->sliders[0].channel, nullptr);
    EXPECT_EQ(back->sliders[0].channelItem, f.obj);

    // In memory: its channel goes and comes back; the path still binds
    // neither "X".
    world.scene().destroyChannel(f.inner);
    world.timeChange(2);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
    EXPECT_EQ(world.scene().callbackCountOn(f.own), 0);
    EXPECT_EQ(recordedNames(saved(world, bank)), Names{});
}

INSTANTIATE_TEST_SUITE_P(Names, LostNameUnnamed, ::testing::Values(nullptr, ""),
                         [](const auto &info) {
                             return std::string(info.param ? "EmptyName" : "NullName");
                         });

// ------------------------------------------------- a chain too deep

// G1 (outermost) to G24 with "X" in G24: 25 names for 24 slots. The decoy
// is a channel named "G24" in G23, which the cut path G1..G24 would name.
struct DeepChain {
    HostChannel x, decoy;
    explicit DeepChain(hostsim::Scene &s) {
        HostChanGroup g = nullptr;
        for (int i = 1; i <= 24; ++i) {
            if (i == 24) decoy = s.addChannel(g, "G24");
            g = s.addGroup(g, ("G" + std::to_string(i)).c_str());
        }
        x = s.addChannel(g, "X");
    }
};

TEST(LostNameDeep, CutPathNeverBindsTheDecoyInMemoryOrAfterALoad) {
    BindingWorld world;
    DeepChain f(world.scene());
    SliderBank *bank = world.newBank();
    world.addSlider(bank, f.x);
    EXPECT_EQ(bank->sliders[0].pathCount, plinq::PATH_SLOTS);
    EXPECT_TRUE(bank->sliders[0].incomplete);

    InstanceRecord r = saved(world, bank);
    EXPECT_EQ(recordedNames(r), Names{}) << "a reader could keep only 24 of the 25 names";
    SliderBank *back = loaded(world, r);
    world.timeChange(1);
    EXPECT_EQ(back->sliders[0].channel, nullptr);

    world.scene().destroyChannel(f.x);
    world.timeChange(2);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
    EXPECT_EQ(world.scene().callbackCountOn(f.decoy), 0);
}

// A record from another writer that holds all 25 names: the 24 kept ones
// would name the decoy.
TEST(LostNameDeep, RecordWithTheWholeDeepPathLoadsUnbound) {
    BindingWorld world;
    DeepChain f(world.scene());
    InstanceRecord r;
    r.server = "plinq_Sliders";
    using V = hostsim::RecordValue;
    r.values = {V::i4(2), V::str("B"), V::i4(1), V::i4(1), V::i4(0), V::fp(256),
                V::i2(0), V::i2(0),    V::fp(1), V::fp(1), V::fp(1)};
    for (int i = 1; i <= 24; ++i) r.values.push_back(V::str("G" + std::to_string(i)));
    for (const V &v : {V::str("X"), V::u4(0), V::fp(0), V::fp(1), V::fp(0), V::fp(0), V::fp(0),
                       V::i4(0), V::str("deep")})
        r.values.push_back(v);
    SliderBank *bank = loaded(world, r);
    ASSERT_EQ(bank->sliderCount, 1);
    EXPECT_TRUE(bank->sliders[0].incomplete);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
    world.timeChange(1);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
    EXPECT_EQ(world.scene().callbackCountOn(f.decoy), 0);
}

// ------------------------------------------------- allocations that fail

// A face: the object with its own channels, a head bone and a jaw bone
// under it. The jaw's "Rotation.P" has the path Face, Jaw, Rotation.P; with
// "Jaw" lost it would be the face's own "Rotation.P".
struct FaceRig {
    hostsim::Scene &s;
    HostItem face, head, jaw;
    explicit FaceRig(hostsim::Scene &scene) : s(scene) {
        face = s.addObject("Face");
        head = s.addBone(face, "Head");
        jaw = s.addBone(face, "Jaw", head);
        for (HostItem item : {face, head, jaw}) s.addStandardChannels(item);
    }
    HostChannel pitch(HostItem item) const { return s.itemChannel(item, "Rotation.P"); }
    size_t keysOn(HostItem item) const { return s.keys(s.channelEnvelope(pitch(item))).size(); }
};

enum class Stage { Load, Add, Rename };

struct FailureCase {
    Stage stage;
    int failing;  // the allocation of that stage that fails (0: the first)
};

std::string stageName(Stage stage) {
    static const char *stages[] = {"Load", "Add", "Rename"};
    return stages[static_cast<int>(stage)];
}

void PrintTo(const FailureCase &c, std::ostream *os) {
    *os << stageName(c.stage) << ", allocation " << c.failing << " fails";
}

class LostNameAllocation : public ::testing::TestWithParam<FailureCase> {
protected:
    BindingWorld world;
    FaceRig rig{world.scene()};

    // Every slider of the bank is unbound or on the jaw's live channel, and
    // no key was ever made on another item's "Rotation.P".
    void expectOnlyTheJaw(const SliderBank *bank, const char *when) {
        for (int i = 0; i < bank->sliderCount; ++i) {
            HostChannel c = bank->sliders[i].channel;
            EXPECT_TRUE(!c || c == rig.pitch(rig.jaw)) << when << ": slider " << i;
        }
        EXPECT_EQ(rig.keysOn(rig.face), 0u) << when;
        EXPECT_EQ(rig.keysOn(rig.head), 0u) << when;
    }
    void failAllocation(int n) {
        plinq::allocationsUntilFailure = n;
        plinq::failuresInARow = 1;
    }
    void allocateAgain() {
        plinq::allocationsUntilFailure = -1;
        plinq::failuresInARow = -1;
    }
};

TEST_P(LostNameAllocation, NoSliderBindsOrKeysAnotherChannelThanItsOwn) {
    const FailureCase &c = GetParam();
    SliderBank *bank = world.newBank();
    switch (c.stage) {
        case Stage::Load: {
            SliderBank *source = world.newBank();
            world.addSlider(source, rig.pitch(rig.jaw));
            InstanceRecord r = saved(world, source);
            world.destroyBank(source);
            failAllocation(c.failing);
            RecordReader reader(r);
            world.instances().funcs().load(bank, reader.state());
            break;
        }
        case Stage::Add:
            failAllocation(c.failing);
            ASSERT_EQ(plinq::addSliderChannel(bank, rig.pitch(rig.jaw)), 1);
            break;
        case Stage::Rename:
            world.addSlider(bank, rig.pitch(rig.jaw));
            failAllocation(c.failing);
            world.scene().renameItem(rig.jaw, "Chin");  // code 9: the path is rebuilt
            break;
    }
    allocateAgain();
    ASSERT_EQ(bank->sliderCount, 1);
    world.timeChange(1);
    expectOnlyTheJaw(bank, "after the stage");
    dragKnob(bank, 0, 30);
    expectOnlyTheJaw(bank, "after a drag");

    // The jaw's channels are made again: the slider binds by its path.
    const std::string jawName = world.scene().itemName(rig.jaw);
    world.scene().renameItemRebuild(rig.jaw, jawName.c_str());
    world.timeChange(2);
    expectOnlyTheJaw(bank, "after the rebuild");
    dragKnob(bank, 0, 40);
    expectOnlyTheJaw(bank, "after a drag on the rebuilt rig");

    // What it saves binds nothing else either.
    SliderBank *back = loaded(world, saved(world, bank));
    world.timeChange(3);
    dragKnob(back, 0, 50);
    expectOnlyTheJaw(back, "after a save and load");

    // When no allocation failed along the way, the slider keeps its jaw.
    if (!bank->sliders[0].incomplete) {
        EXPECT_EQ(bank->sliders[0].channel, rig.pitch(rig.jaw));
        EXPECT_EQ(back->sliders[0].channel, rig.pitch(rig.jaw));
    }
}

// Each stage copies three names: Face, Jaw (or Chin), Rotation.P. The
// fourth allocation of each stage is past them: nothing is lost.
INSTANTIATE_TEST_SUITE_P(
    Stages, LostNameAllocation,
    ::testing::Values(FailureCase{Stage::Load, 0}, FailureCase{Stage::Load, 1},
                      FailureCase{Stage::Load, 2}, FailureCase{Stage::Load, 3},
                      FailureCase{Stage::Add, 0}, FailureCase{Stage::Add, 1},
                      FailureCase{Stage::Add, 2}, FailureCase{Stage::Add, 3},
                      FailureCase{Stage::Rename, 0}, FailureCase{Stage::Rename, 1},
                      FailureCase{Stage::Rename, 2}, FailureCase{Stage::Rename, 3}),
    [](const auto &info) {
        return stageName(info.param.stage) + "Allocation" + std::to_string(info.param.failing);
    });

// The failure that matters, pinned down: the jaw's name is lost, the
// slider is marked, and the time change binds nothing.
TEST(LostNameAllocationJaw, LoadThatLosesTheJawLeavesTheSliderUnboundWithItsOwner) {
    BindingWorld world;
    FaceRig rig(world.scene());
    SliderBank *source = world.newBank();
    world.addSlider(source, rig.pitch(rig.jaw));
    InstanceRecord r = saved(world, source);
    SliderBank *bank = world.newBank();
    plinq::allocationsUntilFailure = 1;  // "Face" is copied, "Jaw" is not
    plinq::failuresInARow = 1;
    RecordReader reader(r);
    world.instances().funcs().load(bank, reader.state());
    plinq::allocationsUntilFailure = -1;
    EXPECT_EQ(pathNames(bank->sliders[0]), (Names{"Face", "Rotation.P"}));
    EXPECT_TRUE(bank->sliders[0].incomplete);
    EXPECT_EQ(bank->sliders[0].channelItem, rig.jaw);
    world.timeChange(1);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
    EXPECT_EQ(world.scene().callbackCountOn(rig.pitch(rig.face)), 0);
}

// ------------------------------------------------- the owner's name

// The host gave the owner's level no name, so the path lost its first name
// only; once the owner has a name again, the pass puts it in and the
// slider binds, saves its whole path and loads again bound.
TEST(LostNameFirst, OwnerNameComesBackAndTheSliderBindsAgain) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem nameless = s.addObject("");
    HostChannel x = s.addChannel(s.itemChanGroup(nameless), "Position.X");
    SliderBank *bank = world.newBank();
    world.addSlider(bank, x);
    ASSERT_TRUE(bank->sliders[0].incomplete);
    ASSERT_TRUE(bank->sliders[0].firstNameLost);

    // Unbound while the owner has no name: nothing to put back yet.
    s.destroyChannel(x);
    HostChannel again = s.addChannel(s.itemChanGroup(nameless), "Position.X");
    world.timeChange(1);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);

    s.renameItem(nameless, "Cube");
    world.timeChange(2);
    EXPECT_EQ(bank->sliders[0].channel, again);
    EXPECT_EQ(bank->sliders[0].channelItem, nameless);
    EXPECT_FALSE(bank->sliders[0].incomplete);
    EXPECT_EQ(pathNames(bank->sliders[0]), (Names{"Cube", "Position.X"}));

    InstanceRecord r = saved(world, bank);
    EXPECT_EQ(recordedNames(r), (Names{"Cube", "Position.X"}));
    world.destroyBank(bank);
    SliderBank *back = loaded(world, r);
    EXPECT_EQ(back->sliders[0].channel, again);
    EXPECT_EQ(back->sliders[0].channelItem, nameless);
    EXPECT_EQ(saved(world, back), r);
    EXPECT_TRUE(world.host.misuseLog().empty()) << world.host.misuseLog().front();
}

// A name lost anywhere but first never comes back: the owner's name is not
// the one that is missing.
TEST(LostNameFirst, ALostInnerNameIsNotRepairedByTheOwnersName) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem obj = s.addObject("Obj");
    HostChannel x = s.addChannel(s.addGroup(s.itemChanGroup(obj), ""), "X");
    SliderBank *bank = world.newBank();
    world.addSlider(bank, x);
    ASSERT_TRUE(bank->sliders[0].incomplete);
    EXPECT_FALSE(bank->sliders[0].firstNameLost);
    s.destroyChannel(x);
    s.renameItem(obj, "Renamed");
    world.timeChange(1);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
    EXPECT_EQ(pathNames(bank->sliders[0]), (Names{"Obj", "", "X"}));
}

// The owner renamed while its slider's channel was gone: the pass puts the
// new name in as the path's first name, and the slider binds the channel
// made again. An owner renamed to the empty text has no name to give (its
// group is renamed with it): the path keeps its first name and stays
// unbound.
struct OwnerRenameCase {
    const char *title;
    const char *newName;
    Names path;  // the path after the time change
    bool binds;  // to the channel made again
};

void PrintTo(const OwnerRenameCase &c, std::ostream *os) {
    *os << c.title;
}

class LostNameOwnerRenamed : public ::testing::TestWithParam<OwnerRenameCase> {};

TEST_P(LostNameOwnerRenamed, OnlyANamedOwnerGivesThePathItsFirstName) {
    const OwnerRenameCase &c = GetParam();
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem arm = s.addObject("Arm");
    HostChannel x = s.addChannel(s.itemChanGroup(arm), "Position.X");
    SliderBank *bank = world.newBank();
    world.addSlider(bank, x);
    s.destroyChannel(x);
    s.renameItem(arm, c.newName);
    HostChannel again = s.addChannel(s.itemChanGroup(arm), "Position.X");
    ASSERT_STREQ(s.groupName(s.itemChanGroup(arm)), c.newName);

    world.timeChange(1);
    const plinq::SliderEntry &slider = bank->sliders[0];
    EXPECT_EQ(pathNames(slider), c.path);
    EXPECT_FALSE(slider.incomplete);
    EXPECT_EQ(slider.channel, c.binds ? again : nullptr);
    EXPECT_EQ(slider.channelItem, arm);
    EXPECT_EQ(recordedNames(saved(world, bank)), c.path);
    EXPECT_TRUE(world.host.misuseLog().empty()) << world.host.misuseLog().front();
}

INSTANTIATE_TEST_SUITE_P(
    Names, LostNameOwnerRenamed,
    ::testing::Values(OwnerRenameCase{"Named", "Leg", {"Leg", "Position.X"}, true},
                      OwnerRenameCase{"Empty", "", {"Arm", "Position.X"}, false}),
    testsupport::CaseTitle());

// The owner-name repair asks the host for the stored owner's name only
// while the scene holds that owner. A stored owner from a scene file that
// this scene never had is a handle the host does not know: it is never
// handed over, and the slider waits with its path as it was.
struct RepairCase {
    const char *title;
    bool ownerHeld;      // the stored owner is the renamed object; else a stranger
    bool firstNameLost;  // the path lost its first name only
    Names before, after;
    bool binds;
};

void PrintTo(const RepairCase &c, std::ostream *os) {
    *os << c.title;
}

class LostNameRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(LostNameRepair, TheHostIsAskedOnlyForTheNameOfAnOwnerItHolds) {
    const RepairCase &c = GetParam();
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem arm = s.addObject("Arm");
    s.addStandardChannels(arm);
    s.renameItem(arm, "Leg");
    // Item ids are small numbers from 1; the scene has one item.
    HostItem stranger = reinterpret_cast<HostItem>(uintptr_t{99});
    HostItem owner = c.ownerHeld ? arm : stranger;

    SliderBank *bank = world.newBank();
    world.addUnboundSlider(bank, {c.before[0].c_str(), c.before[1].c_str()}, owner);
    bank->sliders[0].incomplete = c.firstNameLost;
    bank->sliders[0].firstNameLost = c.firstNameLost;

    world.timeChange(1);
    const plinq::SliderEntry &slider = bank->sliders[0];
    EXPECT_EQ(pathNames(slider), c.after);
    EXPECT_EQ(slider.channel, c.binds ? s.itemChannel(arm, "Position.X") : nullptr);
    EXPECT_EQ(slider.channelItem, owner);
    EXPECT_TRUE(world.host.misuseLog().empty()) << world.host.misuseLog().front();
}

INSTANTIATE_TEST_SUITE_P(
    Owners, LostNameRepair,
    ::testing::Values(
        RepairCase{"HeldOldName", true, false, {"Arm", "Position.X"}, {"Leg", "Position.X"}, true},
        RepairCase{
            "HeldFirstNameLost", true, true, {"", "Position.X"}, {"Leg", "Position.X"}, true},
        RepairCase{
            "StrangerOldName", false, false, {"Arm", "Position.X"}, {"Arm", "Position.X"}, false},
        RepairCase{
            "StrangerFirstNameLost", false, true, {"", "Position.X"}, {"", "Position.X"}, false}),
    testsupport::CaseTitle());

// A bank copied while an allocation fails: a path that lost only its first
// name stays repairable in the copy, but once a later name's copy fails
// more than the first name is lost, and the owner's name must not make the
// rest look whole.
struct CopyCase {
    const char *title;
    int failing;  // the copy's allocation that fails (0: the first name's), -1: none
    bool firstNameLost;
    bool binds;  // after the owner is named
};

void PrintTo(const CopyCase &c, std::ostream *os) {
    *os << c.title;
}

class LostNameCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(LostNameCopy, ACopyThatLosesALaterNameIsNoLongerRepairable) {
    const CopyCase &c = GetParam();
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem nameless = s.addObject("");
    HostChannel x = s.addChannel(s.itemChanGroup(nameless), "Position.X");
    SliderBank *source = world.newBank();
    world.addSlider(source, x);
    ASSERT_TRUE(source->sliders[0].firstNameLost);
    s.destroyChannel(x);

    SliderBank *copy = world.newBank();
    plinq::allocationsUntilFailure = c.failing;
    plinq::failuresInARow = 1;
    EXPECT_EQ(world.instances().copy(copy, source), "");
    plinq::allocationsUntilFailure = -1;
    plinq::failuresInARow = -1;
    const plinq::SliderEntry &slider = copy->sliders[0];
    EXPECT_TRUE(slider.incomplete);
    EXPECT_EQ(slider.firstNameLost, c.firstNameLost);

    HostChannel again = s.addChannel(s.itemChanGroup(nameless), "Position.X");
    s.renameItem(nameless, "Cube");
    world.timeChange(1);
    EXPECT_EQ(slider.channel, c.binds ? again : nullptr);
    EXPECT_EQ(slider.incomplete, !c.binds);
    if (c.binds) {
        EXPECT_EQ(pathNames(slider), (Names{"Cube", "Position.X"}));
    } else {
        EXPECT_EQ(recordedNames(saved(world, copy)), Names{});
    }
    // The source lost only its first name: it binds the channel too.
    EXPECT_EQ(source->sliders[0].channel, again);
    EXPECT_EQ(world.scene().callbackCountOn(again), c.binds ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, LostNameCopy,
                         ::testing::Values(CopyCase{"NoneFails", -1, true, true},
                                           CopyCase{"FirstNameFails", 0, false, false},
                                           CopyCase{"LaterNameFails", 1, false, false}),
                         testsupport::CaseTitle());

// A chain of exactly 24 names (23 groups below the outermost, then the
// channel) fits the slots: all 24 are saved and bind again after a load.
TEST(LostNameDeep, ChainOfTwentyFourNamesSavesThemAll) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostChanGroup g = nullptr;
    Names expected;
    for (int i = 1; i <= 23; ++i) {
        g = s.addGroup(g, ("G" + std::to_string(i)).c_str());
        expected.push_back("G" + std::to_string(i));
    }
    HostChannel x = s.addChannel(g, "X");
    expected.push_back("X");
    SliderBank *bank = world.newBank();
    world.addSlider(bank, x);
    EXPECT_FALSE(bank->sliders[0].incomplete);
    InstanceRecord r = saved(world, bank);
    EXPECT_EQ(recordedNames(r), expected);
    world.destroyBank(bank);
    SliderBank *back = loaded(world, r);
    EXPECT_EQ(back->sliders[0].channel, x);
    EXPECT_EQ(saved(world, back), r);
}

// "Add Channel" between a "Quit" and the next time change: the slider that
// let go of the channel still names it by its stored path and owner, so
// the addition is refused as it would be before the quit; the time change
// binds the old slider again, and a save, load and save agree.
TEST(LostNameQuit, AddChannelAfterQuitIsRefusedAndTheOldSliderBindsAgain) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    const plinq_test::SameNamedObjects pair(s, "Arm");
    HostItem first = pair.first, second = pair.second;
    SliderBank *bank = world.newBank();
    world.addSlider(bank, s.itemChannel(second, "Position.X"));
    s.executeCommand("Quit");
    EXPECT_EQ(plinq::addSliderChannel(bank, s.itemChannel(second, "Position.X")), 0);
    ASSERT_EQ(bank->sliderCount, 1);

    world.timeChange(1);
    EXPECT_EQ(bank->sliders[0].channel, s.itemChannel(second, "Position.X"));
    EXPECT_EQ(bank->sliders[0].channelItem, second);
    EXPECT_EQ(s.callbackCountOn(s.itemChannel(second, "Position.X")), 1);
    EXPECT_EQ(s.callbackCountOn(s.itemChannel(first, "Position.X")), 0);

    InstanceRecord r = saved(world, bank);
    world.destroyBank(bank);
    SliderBank *back = loaded(world, r);
    world.timeChange(2);
    EXPECT_EQ(world.instances().callbacksInstalled(back), 1);
    EXPECT_EQ(back->sliders[0].channel, s.itemChannel(second, "Position.X"));
    EXPECT_EQ(saved(world, back), r);
}

}  // namespace
