// Channel paths against the host's channel tree: building, resolving,
// comparing and releasing paths, and finding a channel's owner item.
#include <string>
#include <vector>

#include "binding/item_walk.h"
#include "binding_fixture.h"
#include "support/param_name.h"
#include "tests/support/host_call_counter.h"

namespace {

using plinq_test::BindingWorld;
using plinq_test::pathNames;
using Names = std::vector<std::string>;

// ------------------------------------------------------------ build

struct BuildCase {
    const char *title;
    // Builds the tree in an empty scene and returns the channel whose path is wanted.
    HostChannel (*make)(hostsim::Scene &);
    Names expected;
    bool resolvesBack;  // resolving the built path gives the channel again
};

// The null parent puts "A" directly below the outermost group. That outermost group is the level
// the expected path A, B, X leaves out.
HostChannel nestedGroups(hostsim::Scene &s) {
    HostChanGroup a = s.addGroup(nullptr, "A");
    return s.addChannel(s.addGroup(a, "B"), "X");
}
// With nothing but the outermost group above the channel, that group's name "Scene" is stored
// after all. Resolving searches below the outermost group, so the path does not lead back.
HostChannel inOutermostGroup(hostsim::Scene &s) {
    return s.addChannel(s.rootGroup(), "X");
}
// The path is the single name "X". Resolving needs at least a group and a channel, so this one
// cannot lead back either.
HostChannel withoutGroup(hostsim::Scene &s) {
    return s.addChannel(nullptr, "X");
}
HostChannel objectPosition(hostsim::Scene &s) {
    HostItem cube = s.addObject("Cube");
    s.addStandardChannels(cube);
    return s.itemChannel(cube, "Position.X");
}
// "Lower" hangs from the bone "Upper", yet the expected path is Body, Lower, Rotation.H. The
// groups of bones lie directly in their object's group, whatever the bones' parents are.
HostChannel boneOfBone(hostsim::Scene &s) {
    HostItem body = s.addObject("Body");
    HostItem upper = s.addBone(body, "Upper");
    HostItem lower = s.addBone(body, "Lower", upper);
    s.addStandardChannels(lower);
    return s.itemChannel(lower, "Rotation.H");
}
HostChannel morph(hostsim::Scene &s) {
    return s.addMorphChannel(s.addObject("Head"), "smile");
}
// The level keeps its slot with an empty text in place of a null, so a null in the slots still
// marks the end of the path.
HostChannel unnamedGroup(hostsim::Scene &s) {
    return s.addChannel(s.addGroup(nullptr, nullptr), "X");
}
HostChannel unnamedChannel(hostsim::Scene &s) {
    return s.addChannel(s.addGroup(nullptr, "A"), nullptr);
}

const BuildCase buildCases[] = {
    {"nested groups leave out the outermost", nestedGroups, {"A", "B", "X"}, true},
    {"a lone outermost group is named", inOutermostGroup, {"Scene", "X"}, false},
    {"no group gives the channel name only", withoutGroup, {"X"}, false},
    {"object channel", objectPosition, {"Cube", "Position.X"}, true},
    {"bone parented to a bone", boneOfBone, {"Body", "Lower", "Rotation.H"}, true},
    {"morph subgroup", morph, {"Head", "MorphGroup", "smile"}, true},
    {"group with no name stores the empty name", unnamedGroup, {"", "X"}, false},
    {"channel with no name stores the empty name", unnamedChannel, {"A", ""}, false},
};

void PrintTo(const BuildCase &c, std::ostream *os) {
    *os << c.title;
}

class ChannelPathBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(ChannelPathBuild, StoresNamesOutsideInAndEndsWithNull) {
    const BuildCase &c = GetParam();
    BindingWorld world;
    HostChannel channel = c.make(world.scene());
    ASSERT_NE(channel, nullptr);

    char *slots[plinq::PATH_SLOTS];
    // Every slot starts with a pointer that is no name. The null after the last name must
    // therefore have been written by the build, and a slot it wrongly left alone would show up.
    for (char *&slot : slots) slot = reinterpret_cast<char *>(&slots);  // not a name
    int count = plinq::buildChannelPath(channel, slots, plinq::PATH_SLOTS);
    EXPECT_EQ(pathNames(slots, count), c.expected);
    EXPECT_EQ(slots[count], nullptr);
    // Compares both ways: where resolvesBack is false, getting the channel back would be a failure
    // too.
    EXPECT_EQ(plinq::resolveChannelPath(slots, count) == channel, c.resolvesBack);
    // The names are copies owned by the caller, so each test that builds a path has to free it
    // with the same count.
    plinq::freeChannelPath(slots, count);
}

INSTANTIATE_TEST_SUITE_P(Trees, ChannelPathBuild, ::testing::ValuesIn(buildCases),
                         testsupport::LettersOf<testsupport::CaseTitle>());

TEST(ChannelPathBuildEdges, NullChannelStoresNothing) {
    BindingWorld world;
    // The slots are null beforehand, so the check shows that no name was stored.
    char *slots[3] = {nullptr, nullptr, nullptr};
    EXPECT_EQ(plinq::buildChannelPath(nullptr, slots, 3), 0);
    EXPECT_EQ(slots[0], nullptr);
}

TEST(ChannelPathBuildEdges, CapacityCutsKeepingTheOutermostNames) {
    BindingWorld world;
    HostChannel channel = nestedGroups(world.scene());
    char *slots[3] = {nullptr, nullptr, nullptr};
    // The array has 3 slots but the call is told of 2. The names go in from the outside, so "X" is
    // the one dropped, and no null is written after a path that fills its capacity.
    int count = plinq::buildChannelPath(channel, slots, 2);
    EXPECT_EQ(pathNames(slots, count), (Names{"A", "B"}));
    EXPECT_EQ(slots[2], nullptr);  // beyond the capacity: untouched
    plinq::freeChannelPath(slots, count);
}

TEST(ChannelPathBuildEdges, NameThatCannotBeCopiedIsLeftOutAndTheNextTakesItsSlot) {
    BindingWorld world;
    HostChannel channel = nestedGroups(world.scene());
    char *slots[plinq::PATH_SLOTS] = {};
    plinq::allocationsUntilFailure = 1;  // "A" is copied, "B" is not, "X" is
    // One failure and then success again, so the build is seen to carry on after the name it could
    // not copy.
    plinq::failuresInARow = 1;
    bool incomplete = false;
    // The result A, X has no gap and looks like a proper path, and it could even name some other
    // channel. The flag is the caller's one sign that a name is missing.
    int count = plinq::buildChannelPath(channel, slots, plinq::PATH_SLOTS, &incomplete);
    EXPECT_EQ(pathNames(slots, count), (Names{"A", "X"}));
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_TRUE(incomplete);
    plinq::freeChannelPath(slots, count);
}

// Which paths lost a name on the way: the host gave a level no name (null
// or empty; stored as the empty text), or a copy failed. A whole path, a
// one-group path and a path of the capacity exactly have lost nothing.
struct LostCase {
    // The tree is always three levels, A, group and channel; the cases vary the two inner names
    // and the capacity.
    const char *title;
    const char *group;    // name of the group inside A
    const char *channel;  // the channel's name
    int capacity;
    bool incomplete;
};

void PrintTo(const LostCase &c, std::ostream *os) {
    *os << c.title;
}

class ChannelPathLost : public ::testing::TestWithParam<LostCase> {};

TEST_P(ChannelPathLost, TellsWhetherANameWasLost) {
    const LostCase &c = GetParam();
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostChannel channel = s.addChannel(s.addGroup(s.addGroup(nullptr, "A"), c.group), c.channel);
    char *slots[plinq::PATH_SLOTS] = {};
    // Starts as the opposite of what is expected, so the call has to write the flag in both
    // outcomes and cannot pass by leaving it alone.
    bool incomplete = !c.incomplete;
    int count = plinq::buildChannelPath(channel, slots, c.capacity, &incomplete);
    EXPECT_EQ(incomplete, c.incomplete);
    // A nameless level still counts. Only a capacity below 3 lowers the count, as in "one slot
    // short", where 2 names are stored.
    EXPECT_EQ(count, c.capacity < 3 ? c.capacity : 3) << "every level keeps its slot";
    plinq::freeChannelPath(slots, count);
}

// The two capacity cases mark the border: three names in 3 slots lose nothing although no closing
// null fits, while 2 slots drop the channel's name.
INSTANTIATE_TEST_SUITE_P(
    Names, ChannelPathLost,
    ::testing::Values(LostCase{"all named", "B", "X", plinq::PATH_SLOTS, false},
                      LostCase{"capacity exactly", "B", "X", 3, false},
                      LostCase{"group without a name", nullptr, "X", plinq::PATH_SLOTS, true},
                      LostCase{"group named empty", "", "X", plinq::PATH_SLOTS, true},
                      LostCase{"channel without a name", "B", nullptr, plinq::PATH_SLOTS, true},
                      LostCase{"channel named empty", "B", "", plinq::PATH_SLOTS, true},
                      LostCase{"one slot short", "B", "X", 2, true}),
    testsupport::LettersOf<testsupport::CaseTitle>());

TEST(ChannelPathBuildEdges, NullChannelHasLostEverything) {
    BindingWorld world;
    char *slots[2] = {nullptr, nullptr};
    // A count of 0 alone does not say why the path is empty. The flag turns true here as well, so
    // an empty path is not taken for a whole one.
    bool incomplete = false;
    EXPECT_EQ(plinq::buildChannelPath(nullptr, slots, 2, &incomplete), 0);
    EXPECT_TRUE(incomplete);
}

// A chain of `depth` groups below the outermost one, named G1 (outermost)
// to G<depth>, with channel "X" in the innermost.
HostChannel chainOf(hostsim::Scene &s, int depth) {
    // The first pass hands addGroup a null parent, which puts G1 below the outermost group; each
    // later group goes into the one before. Depth 2 gives G1, G2, X.
    HostChanGroup g = nullptr;
    for (int i = 1; i <= depth; ++i) g = s.addGroup(g, ("G" + std::to_string(i)).c_str());
    return s.addChannel(g, "X");
}

// A chain needs depth + 1 slots. Depth 23 fills the 24 slots exactly with "X" last; depth 24 would
// need 25, so the channel's name is cut off.
struct DepthCase {
    int depth;
    int count;        // names stored in 24 slots
    bool hasChannel;  // the channel's own name made it in
};

void PrintTo(const DepthCase &c, std::ostream *os) {
    *os << "depth " << c.depth;
}

class ChannelPathDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ChannelPathDepth, DeepChainsAreCutToTheSlotsAndThenDoNotResolve) {
    const DepthCase &c = GetParam();
    BindingWorld world;
    HostChannel channel = chainOf(world.scene(), c.depth);
    // One slot more than the build is told of, holding a sentinel, so that a closing null written
    // past a full path would be noticed.
    char *slots[plinq::PATH_SLOTS + 1] = {};
    char sentinel = 0;
    slots[plinq::PATH_SLOTS] = &sentinel;
    bool incomplete = false;
    int count = plinq::buildChannelPath(channel, slots, plinq::PATH_SLOTS, &incomplete);
    ASSERT_EQ(count, c.count);
    EXPECT_EQ(incomplete, !c.hasChannel) << "the channel's own name is what a cut path lacks";
    EXPECT_STREQ(slots[0], "G1");
    // For depths 24 and 40 alike the last slot, index 23, holds "G24", since a cut keeps the outer
    // names.
    EXPECT_EQ(std::string(slots[count - 1]), c.hasChannel ? "X" : "G24");
    EXPECT_EQ(slots[plinq::PATH_SLOTS], &sentinel);  // nothing written past the slots
    // Only depth 22 leaves a free slot for the closing null. For the full paths slots[count] is
    // the sentinel, which was checked above.
    if (count < plinq::PATH_SLOTS) {
        EXPECT_EQ(slots[count], nullptr);
    }
    // A cut path ends in a group name, and the last name is looked for among channels, so it leads
    // nowhere and not to a wrong channel.
    EXPECT_EQ(plinq::resolveChannelPath(slots, count) == channel, c.hasChannel);
    plinq::freeChannelPath(slots, count);
}

INSTANTIATE_TEST_SUITE_P(Depths, ChannelPathDepth,
                         ::testing::Values(DepthCase{22, 23, true}, DepthCase{23, 24, true},
                                           DepthCase{24, 24, false}, DepthCase{40, 24, false}));

// ------------------------------------------------------------ resolve

// A/B/X, C/X, a second top-level "A" with B/Y, and two top-level "Dup"
// groups with a channel "X" each.
struct ResolveTree {
    // The order of creation is part of the test: the first "A" and the first "Dup" must be made
    // before their namesakes, because the first of equal siblings is the one the walk takes.
    explicit ResolveTree(hostsim::Scene &s) {
        HostChanGroup a = s.addGroup(nullptr, "A");
        abx = s.addChannel(s.addGroup(a, "B"), "X");
        cx = s.addChannel(s.addGroup(nullptr, "C"), "X");
        HostChanGroup a2 = s.addGroup(nullptr, "A");
        a2by = s.addChannel(s.addGroup(a2, "B"), "Y");
        dup1 = s.addChannel(s.addGroup(nullptr, "Dup"), "X");
        dup2 = s.addChannel(s.addGroup(nullptr, "Dup"), "X");
    }
    HostChannel abx, cx, a2by, dup1, dup2;
};

struct ResolveCase {
    const char *title;
    std::vector<const char *> names;
    // A pointer to member, because the table is built before any scene exists. The test applies it
    // to the tree of its own world.
    HostChannel ResolveTree::*expected;  // null: resolves to none
};

void PrintTo(const ResolveCase &c, std::ostream *os) {
    *os << c.title;
}

class ChannelPathResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ChannelPathResolve, FindsTheChannelOrNone) {
    const ResolveCase &c = GetParam();
    BindingWorld world;
    ResolveTree tree(world.scene());
    std::vector<char *> names;
    // The function takes char pointers as a slider stores them. These point to string literals, so
    // they may be read but not written or freed.
    for (const char *n : c.names) names.push_back(const_cast<char *>(n));
    HostChannel want = c.expected ? tree.*c.expected : nullptr;
    EXPECT_EQ(plinq::resolveChannelPath(names.data(), static_cast<int>(names.size())), want);
}

// Two rows rest on where the walk looks. "B" exists below both groups named "A" but not at the
// top, so B, X stops at its first name. In A, B the last name is sought among the channels of "A",
// where "B" is only a group.
const ResolveCase resolveCases[] = {
    {"nested", {"A", "B", "X"}, &ResolveTree::abx},
    {"other top group", {"C", "X"}, &ResolveTree::cx},
    // The first "A" has no B/Y, and the walk does not try the second "A".
    {"first equal sibling wins", {"A", "B", "Y"}, nullptr},
    {"equal siblings: first channel", {"Dup", "X"}, &ResolveTree::dup1},
    {"no such top group stops at once", {"B", "X"}, nullptr},
    {"letter case differs", {"a", "B", "X"}, nullptr},
    {"channel name case differs", {"A", "B", "x"}, nullptr},
    {"missing group name", {nullptr, "B", "X"}, nullptr},
    {"missing channel name", {"A", "B", nullptr}, nullptr},
    {"a group is not a channel", {"A", "B"}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Paths, ChannelPathResolve, ::testing::ValuesIn(resolveCases),
                         testsupport::CaseIndex());

TEST(ChannelPathResolveEdges, FewerThanTwoNamesAskTheHostNothing) {
    BindingWorld world;
    ResolveTree tree(world.scene());
    // Made after the tree, so that building the scene is not counted.
    plinq_test::HostCallCounter counter;
    char x[] = "X";
    char *names[] = {x};
    EXPECT_EQ(plinq::resolveChannelPath(names, 1), nullptr);
    EXPECT_EQ(plinq::resolveChannelPath(names, 0), nullptr);
    // A null array with a count of 3 must be caught before any slot is read.
    EXPECT_EQ(plinq::resolveChannelPath(nullptr, 3), nullptr);
    EXPECT_EQ(counter.count(), 0);
}

// The scene's levels have no name at all, while a built path would store them as the empty text.
// The empty text must not match them, or a path that lost its names could bind to some unnamed
// channel.
TEST(ChannelPathResolveEdges, UnnamedHostGroupsAndChannelsNeverMatch) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    s.addChannel(s.addGroup(nullptr, nullptr), "X");
    HostChannel unnamed = s.addChannel(s.addGroup(nullptr, "A"), nullptr);
    char empty[] = "", a[] = "A", x[] = "X";
    char *groupless[] = {empty, x};
    char *channelless[] = {a, empty};
    EXPECT_EQ(plinq::resolveChannelPath(groupless, 2), nullptr);
    EXPECT_EQ(plinq::resolveChannelPath(channelless, 2), nullptr);
    // Makes sure the unnamed channel was really made; otherwise the miss above would prove
    // nothing.
    EXPECT_NE(unnamed, nullptr);
}

// ------------------------------------------------------------ compare

TEST(ChannelPathSame, ComparesWholeNameChains) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem cube = s.addObject("Cube");
    HostItem ball = s.addObject("Ball");
    // The comparison goes by names and not by handles, so the "Position.X" channels of the two
    // cubes count as the same path. Telling such items apart needs the owner.
    HostItem cube2 = s.addObject("Cube");  // two items of the same name
    for (HostItem item : {cube, ball, cube2}) s.addStandardChannels(item);
    HostChannel cubeX = s.itemChannel(cube, "Position.X");
    HostChannel ballX = s.itemChannel(ball, "Position.X");
    HostChannel cube2X = s.itemChannel(cube2, "Position.X");
    HostChannel cubeY = s.itemChannel(cube, "Position.Y");
    // A channel without a name still equals itself.
    HostChannel nameless = s.addChannel(s.addGroup(nullptr, "A"), nullptr);
    // "A"/"X" under the outermost group against "A"/"X" one level deeper:
    // the names agree up to where one chain reaches the outermost group.
    HostChannel shallow = s.addChannel(s.addGroup(nullptr, "A"), "X");
    HostChannel deep = s.addChannel(s.addGroup(s.addGroup(nullptr, "B"), "A"), "X");
    // Both channels are called "X", but one has a group above it and the other has none. The rows
    // test the pair in both orders, as either chain may be the one that ends first.
    HostChannel groupless = s.addChannel(nullptr, "X");
    HostChannel inRoot = s.addChannel(s.rootGroup(), "X");

    struct Row {
        HostChannel a, b;
        int same;
    } rows[] = {
        {cubeX, cubeX, 1},       {cubeX, ballX, 0},      {cubeX, cube2X, 1},  {cubeX, cubeY, 0},
        {nameless, nameless, 1}, {cubeX, nullptr, 0},    {nullptr, cubeX, 0}, {shallow, deep, 0},
        {groupless, inRoot, 0},  {inRoot, groupless, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " vs " << r.b);
        EXPECT_EQ(plinq::sameChannelPath(r.a, r.b), r.same);
    }
}

// ------------------------------------------------------------ release

TEST(ChannelPathFree, FreesAndNullsStoredNamesOnly) {
    BindingWorld world;
    // The null in slot 1 is a hole inside the count. The release has to step over it and still
    // free "C" in slot 2, not stop at the first null.
    char *slots[4] = {plinq::copyName("A"), nullptr, plinq::copyName("C"), nullptr};
    plinq::freeChannelPath(slots, 3);
    for (char *slot : slots) EXPECT_EQ(slot, nullptr);
    // Nulling the slots is what makes a second release harmless; a pointer left behind would be
    // freed twice.
    plinq::freeChannelPath(slots, 3);  // already null: nothing to do
    for (char *slot : slots) EXPECT_EQ(slot, nullptr);

    plinq::SliderEntry slider{};
    slider.pathCount = 5;
    plinq::freeChannelPath(slider.path, slider.pathCount);
    // The count is the caller's to reset. After the release it still says 5 although every slot is
    // null.
    EXPECT_EQ(slider.pathCount, 5);
}

// ------------------------------------------------------------ owners

TEST(ChannelPathOwner, ItemByGroupPrefersObjectsThenTheirBonesThenLightsThenCameras) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem light = s.addLight("Key");  // made before the object on purpose
    HostItem camera = s.addCamera("Cam");
    HostItem body = s.addObject("Body");
    HostItem arm = s.addBone(body, "Arm");
    HostItem hand = s.addBone(body, "Hand", arm);
    HostItem other = s.addObject("Other");

    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(body)), body);
    // "Hand" is a bone below a bone, so the search has to cover all bones of an object and not
    // just those parented to it directly.
    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(hand)), hand);
    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(light)), light);
    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(camera)), camera);
    EXPECT_EQ(plinq::findItemByGroup(s.addGroup(nullptr, "Loose")), nullptr);
    EXPECT_EQ(plinq::findItemByGroup(nullptr), nullptr);

    // An object and a light sharing a group: the object.
    s.setItemChanGroup(light, s.itemChanGroup(other));
    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(other)), other);
    // A bone sharing its object's group: the object is tested first.
    s.setItemChanGroup(arm, s.itemChanGroup(body));
    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(body)), body);
    // A light sharing a camera's group: lights come before cameras.
    HostItem fill = s.addLight("Fill");
    s.setItemChanGroup(fill, s.itemChanGroup(camera));
    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(camera)), fill);
}

TEST(ChannelPathOwner, ChannelOwnerIsTheNearestItemGroupBelowTheOutermost) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem body = s.addObject("Body");
    HostItem arm = s.addBone(body, "Arm");
    HostItem hand = s.addBone(body, "Hand", arm);
    s.addStandardChannels(body);
    s.addStandardChannels(hand);
    // The channel lies in a subgroup that belongs to no item, so the search goes one group
    // outwards and finds the object's.
    HostChannel morph = s.addMorphChannel(body, "smile");
    // "Extra" belongs to no item either. The next group outwards is the hand's and the one after
    // it the body's; the nearer one wins.
    HostChannel inBoneSub = s.addChannel(s.addGroup(s.itemChanGroup(hand), "Extra"), "E");
    HostChannel loose = s.addChannel(s.addGroup(nullptr, "Loose"), "L");
    HostChannel inRoot = s.addChannel(s.rootGroup(), "R");
    HostChannel groupless = s.addChannel(nullptr, "N");

    EXPECT_EQ(plinq::findChannelOwner(s.itemChannel(body, "Position.X")), body);
    EXPECT_EQ(plinq::findChannelOwner(s.itemChannel(hand, "Rotation.H")), hand);
    EXPECT_EQ(plinq::findChannelOwner(morph), body);
    EXPECT_EQ(plinq::findChannelOwner(inBoneSub), hand);
    EXPECT_EQ(plinq::findChannelOwner(loose), nullptr);
    // No item has the outermost group yet, so the channel held there has no owner. This changes
    // below, once the camera takes that group.
    EXPECT_EQ(plinq::findChannelOwner(inRoot), nullptr);
    EXPECT_EQ(plinq::findChannelOwner(groupless), nullptr);
    EXPECT_EQ(plinq::findChannelOwner(nullptr), nullptr);

    // An item whose group is the outermost one owns only the channels held
    // there directly: the outward search never reaches the outermost group.
    HostItem camera = s.addCamera("Cam");
    s.setItemChanGroup(camera, s.rootGroup());
    EXPECT_EQ(plinq::findChannelOwner(inRoot), camera);
    // The search outwards from "Loose" ends before the outermost group. Otherwise the camera would
    // come to own every channel that has no item of its own.
    EXPECT_EQ(plinq::findChannelOwner(loose), nullptr);
}

// A scene without objects: the owner search goes on to the lights and the
// cameras, made here before any object.
TEST(ChannelPathOwner, LightsAndCamerasOwnTheirChannelsWhenThereIsNoObject) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    // No object exists yet, so a search that gave up when the list of objects was empty would miss
    // both items.
    HostItem light = s.addLight("Key");
    HostItem camera = s.addCamera("Cam");
    s.addStandardChannels(light);
    s.addStandardChannels(camera);
    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(light)), light);
    EXPECT_EQ(plinq::findItemByGroup(s.itemChanGroup(camera)), camera);
    EXPECT_EQ(plinq::findChannelOwner(s.itemChannel(light, "Position.X")), light);
    EXPECT_EQ(plinq::findChannelOwner(s.itemChannel(camera, "Rotation.H")), camera);
    EXPECT_TRUE(plinq::itemInScene(camera));
    // With an object in the scene the search passes through it and its bones first and must still
    // arrive at the camera.
    s.addObject("Late");
    EXPECT_EQ(plinq::findChannelOwner(s.itemChannel(camera, "Rotation.H")), camera);
}

TEST(ChannelPathOwner, OwnerNameOfABoneIsItsObjectsName) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem body = s.addObject("Body");
    HostItem arm = s.addBone(body, "Arm");
    HostItem hand = s.addBone(body, "Hand", arm);
    HostItem light = s.addLight("Key");
    HostItem orphan = s.addBone(body, "Loose");
    // A bone taken out of its object. The climb over the parents ends without meeting anything but
    // bones, so there is no name to give and the result is null.
    s.setItemParent(orphan, nullptr);  // no non-bone ancestor

    EXPECT_STREQ(plinq::ownerItemName(body), "Body");
    EXPECT_STREQ(plinq::ownerItemName(light), "Key");
    EXPECT_STREQ(plinq::ownerItemName(arm), "Body");
    // The climb passes "Arm", which is a bone too, and stops at the first ancestor that is not
    // one. This is the name a rebind pass needs, since a bone's path starts with its object.
    EXPECT_STREQ(plinq::ownerItemName(hand), "Body");
    EXPECT_EQ(plinq::ownerItemName(orphan), nullptr);
    EXPECT_EQ(plinq::ownerItemName(nullptr), nullptr);
}

}  // namespace
