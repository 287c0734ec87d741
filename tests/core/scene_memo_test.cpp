// The memo that lets one rebind pass (or one load) walk each group level
// and the item list once, checked against resolving each path on its own:
//   - on random scenes (names shared by siblings and by levels, unnamed
//     groups and channels, chains deeper than a path holds, items sharing a
//     channel group), every path and owner question asked of one memo, in
//     random order, gets the answer of resolveChannelPath and
//     findChannelOwner, with no more host calls than asking them one by one,
//     also when its tables cannot be allocated;
//   - a bank whose events run the memoised pass and a copy of it whose
//     events run the pass path by path, as the binding upkeep states it,
//     hold identical bindings, owners, paths and labels after every event
//     of a random run; and the bank saved and loaded again binds each
//     slider as its path and owner, each looked up alone, say.
//
// PLINQ_MODEL_SEED=<n> in the environment replays one seed.
#include "binding/scene_memo.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "hostsim/files/instance_record.h"
#include "support/param_name.h"
#include "support/seeds.h"
#include "tests/support/host_call_counter.h"
#include "tests/support/path_by_path_pass.h"
#include "runtime/host_services.h"

namespace {

using plinq_test::BindingWorld;
using plinq_test::pathNames;
using Names = std::vector<std::string>;

constexpr int SEEDS = 32;

std::vector<unsigned> seeds() {
    return testsupport::seeds(7, 104729, SEEDS);
}

// Few names, so that siblings, levels and items often share one; null is a
// thing the host leaves unnamed. "cube" differs from "Cube" in case only.
const char *const namePool[] = {"Cube", "Ball", "cube", "Arm",        "Scene", "MorphGroup",
                                "X",    "Y",    "",     "Position.X", nullptr};
constexpr int NAME_POOL = sizeof namePool / sizeof namePool[0];

class RandomScene {
public:
    RandomScene(hostsim::Scene &scene, std::mt19937 &rng) : s(scene), rng_(rng) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    const char *anyName() { return namePool[pick(NAME_POOL)]; }
    const char *itemName() { return namePool[pick(4)]; }

    void build() {
        s.holdItemEvents();
        int objects = 2 + pick(8);
        for (int o = 0; o < objects; ++o) addObject();
        for (int l = pick(3); l > 0; --l) s.addStandardChannels(s.addLight(itemName()));
        for (int c = pick(2); c > 0; --c) s.addStandardChannels(s.addCamera(itemName()));
        for (int g = pick(5); g > 0; --g) addLooseGroup();
        if (pick(2)) addDeepChain(20 + pick(10));
        if (pick(3) == 0) s.addChannel(nullptr, "X");  // a channel outside the tree
        if (pick(3) == 0) s.addChannel(s.rootGroup(), "X");
        shareGroups();
        s.releaseItemEvents();
    }

    void addObject() {
        HostItem object = s.addObject(itemName());
        if (pick(4)) s.addStandardChannels(object);
        if (pick(2)) s.addMorphChannel(object, pick(2) ? "smile" : anyName());
        HostItem parent = nullptr;
        for (int b = pick(4); b > 0; --b) {
            parent = s.addBone(object, itemName(), pick(2) ? parent : nullptr);
            s.addStandardChannels(parent);
        }
    }

    // A group of any name at the top level or under another group, with a
    // few channels of any name: siblings of equal names, unnamed ones.
    void addLooseGroup() {
        std::vector<HostChanGroup> groups = allGroups();
        HostChanGroup parent = pick(2) || groups.empty() ? nullptr : pickFrom(groups);
        HostChanGroup g = s.addGroup(parent, anyName());
        for (int c = pick(4); c > 0; --c) s.addChannel(g, anyName());
    }

    void addDeepChain(int depth) {
        HostChanGroup g = nullptr;
        for (int d = 0; d < depth; ++d) {
            g = s.addGroup(g, pick(3) ? "D" : anyName());
            if (pick(4) == 0) s.addChannel(g, anyName());
        }
        s.addChannel(g, "deep");
    }

    // Fixture edits a real host would not make, which the owner search's
    // order must still settle: items sharing one channel group, an item
    // with a nested group, the outermost group or none.
    void shareGroups() {
        std::vector<HostItem> items = s.items();
        std::vector<HostChanGroup> groups = allGroups();
        for (int n = pick(4); n > 0 && !groups.empty(); --n)
            s.setItemChanGroup(pickFrom(items), pick(6) ? pickFrom(groups) : nullptr);
        if (pick(3) == 0) s.setItemChanGroup(pickFrom(items), s.rootGroup());
    }

    std::vector<HostChanGroup> allGroups() const {
        std::vector<HostChanGroup> out;
        std::vector<HostChanGroup> level = s.childGroups(nullptr);
        while (!level.empty()) {
            std::vector<HostChanGroup> below;
            for (HostChanGroup g : level) {
                out.push_back(g);
                for (HostChanGroup c : s.childGroups(g)) below.push_back(c);
            }
            level.swap(below);
        }
        return out;
    }
    std::vector<HostChannel> allChannels() const { return s.channelsBelow(s.rootGroup()); }

    template <typename T>
    T pickFrom(const std::vector<T> &v) {
        return v[static_cast<size_t>(pick(static_cast<int>(v.size())))];
    }

    hostsim::Scene &s;

private:
    std::mt19937 &rng_;
};

// ------------------------------------------------ questions to the memo

// A path as resolve takes it: slots that may hold null.
struct Path {
    std::vector<std::string> text;
    std::vector<bool> missing;
    std::vector<char *> slots;

    void add(const char *name) {
        text.push_back(name ? name : "");
        missing.push_back(name == nullptr);
    }
    char *const *names() {
        slots.clear();
        for (size_t i = 0; i < text.size(); ++i)
            slots.push_back(missing[i] ? nullptr : &text[i][0]);
        return slots.data();
    }
    int count() const { return static_cast<int>(text.size()); }
};

Path pathOf(HostChannel channel) {
    char *slots[plinq::PATH_SLOTS];
    int n = plinq::buildChannelPath(channel, slots, plinq::PATH_SLOTS);
    Path p;
    for (int i = 0; i < n; ++i) p.add(slots[i]);
    plinq::freeChannelPath(slots, n);
    return p;
}

// Paths of live channels, the same changed here and there, and paths made
// of names alone.
std::vector<Path> questions(RandomScene &rs) {
    std::vector<Path> out;
    for (HostChannel c : rs.allChannels()) {
        Path p = pathOf(c);
        out.push_back(p);
        if (p.count() == 0) continue;
        Path changed = p;
        size_t at = static_cast<size_t>(rs.pick(p.count()));
        switch (rs.pick(4)) {
            case 0:
                changed.missing[at] = true;
                break;
            case 1:
                changed.text[at] = "Gone";
                break;
            case 2:
                changed.add(rs.anyName());
                break;
            default:
                changed.text.pop_back();
                changed.missing.pop_back();
                break;
        }
        out.push_back(changed);
    }
    for (int n = 20; n > 0; --n) {
        Path p;
        for (int k = rs.pick(5); k >= 0; --k) p.add(rs.anyName());
        out.push_back(p);
    }
    return out;
}

void askEverything(BindingWorld &world, RandomScene &rs, bool failAllocations) {
    std::vector<Path> paths = questions(rs);
    std::vector<HostChannel> channels = rs.allChannels();
    channels.push_back(nullptr);

    // The plain answers, each question on its own.
    std::vector<HostChannel> resolved;
    std::vector<HostItem> owners;
    plinq_test::HostCallCounter counter;
    for (Path &p : paths) resolved.push_back(plinq::resolveChannelPath(p.names(), p.count()));
    for (HostChannel c : channels) owners.push_back(plinq::findChannelOwner(c));
    const long plainCalls = counter.count();

    // The same questions of one memo, interleaved in a random order.
    std::vector<int> order;
    for (size_t i = 0; i < paths.size() + channels.size(); ++i)
        order.push_back(static_cast<int>(i));
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(rs.pick(1000))));
    if (failAllocations) {
        plinq::allocationsUntilFailure = rs.pick(12);
        plinq::failuresInARow = rs.pick(2) ? -1 : 1 + rs.pick(3);
    }
    counter.reset();
    bool failed = false;
    {
        plinq::SceneMemo memo;
        for (int q : order) {
            size_t i = static_cast<size_t>(q);
            if (i < paths.size()) {
                Path &p = paths[i];
                ASSERT_EQ(memo.resolve(p.names(), p.count()), resolved[i])
                    << "path " << testing::PrintToString(p.text);
            } else {
                i -= paths.size();
                ASSERT_EQ(memo.owner(channels[i]), owners[i]) << "owner of " << channels[i];
            }
        }
        failed = memo.failed();
    }
    plinq::allocationsUntilFailure = -1;
    plinq::failuresInARow = -1;
    if (!failed) {
        EXPECT_LE(counter.count(), plainCalls);
    }
    EXPECT_TRUE(world.host.misuseLog().empty()) << world.host.misuseLog().front();
}

// ------------------------------------------------ fixed scenes

// What earlier questions walked must not change a later answer: the first
// of equal siblings wins, missing and differently cased names match
// nothing, a path stops at the first level without its name.
TEST(SceneMemo, EarlierQuestionsDoNotChangeLaterAnswers) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostChanGroup a = s.addGroup(nullptr, "A");
    HostChannel abx = s.addChannel(s.addGroup(a, "B"), "X");
    HostChannel cx = s.addChannel(s.addGroup(nullptr, "C"), "X");
    HostChanGroup a2 = s.addGroup(nullptr, "A");
    s.addChannel(s.addGroup(a2, "B"), "Y");
    HostChannel dup1 = s.addChannel(s.addGroup(nullptr, "Dup"), "X");
    s.addChannel(s.addGroup(nullptr, "Dup"), "X");
    s.addChannel(s.addGroup(nullptr, nullptr), "X");

    struct Question {
        std::vector<const char *> names;
        HostChannel expected;
    };
    const Question questions[] = {
        {{"Zzz", "X"}, nullptr},     // walks the whole top level
        {{"Dup", "X"}, dup1},        // the first "Dup", though both were walked
        {{"A", "B", "Y"}, nullptr},  // the first "A" has no B/Y
        {{"C", "X"}, cx},            //
        {{"A", "B", "X"}, abx},      // the "B" level of the first "A" again
        {{"A", "B", "x"}, nullptr},  // case differs
        {{"", "X"}, nullptr},        // the unnamed group has no name, not ""
        {{nullptr, "X"}, nullptr},   // a missing name
        {{"A", nullptr, "X"}, nullptr},
        {{"A", "B"}, nullptr},  // a group is not a channel
        {{"Dup", "X"}, dup1},
    };
    plinq::SceneMemo memo;
    for (const Question &q : questions) {
        std::vector<char *> names;
        for (const char *n : q.names) names.push_back(const_cast<char *>(n));
        int count = static_cast<int>(names.size());
        EXPECT_EQ(memo.resolve(names.data(), count), q.expected) << testing::PrintToString(q.names);
        EXPECT_EQ(plinq::resolveChannelPath(names.data(), count), q.expected);
    }
}

// The owner search's order, asked of one memo: objects each followed by
// their bones, then lights, then cameras; the nearest owned group outward;
// the outermost group only when it holds the channel itself.
TEST(SceneMemo, OwnersFollowTheSearchOrder) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem light = s.addLight("Key");  // made before the object on purpose
    HostItem body = s.addObject("Body");
    HostItem arm = s.addBone(body, "Arm");
    HostItem hand = s.addBone(body, "Hand", arm);
    HostItem other = s.addObject("Other");
    HostItem camera = s.addCamera("Cam");
    s.addStandardChannels(body);
    s.addStandardChannels(hand);
    s.addStandardChannels(other);
    HostChannel morph = s.addMorphChannel(body, "smile");
    HostChannel inBoneSub = s.addChannel(s.addGroup(s.itemChanGroup(hand), "Extra"), "E");
    HostChannel loose = s.addChannel(s.addGroup(s.addGroup(nullptr, "Loose"), "Sub"), "L");
    HostChannel inRoot = s.addChannel(s.rootGroup(), "R");
    HostChannel groupless = s.addChannel(nullptr, "N");
    s.setItemChanGroup(light, s.itemChanGroup(other));  // the object comes first
    s.setItemChanGroup(arm, s.itemChanGroup(body));     // the object before its bone
    s.setItemChanGroup(camera, s.rootGroup());          // owns only what the root holds

    struct Question {
        HostChannel channel;
        HostItem expected;
    };
    const Question questions[] = {
        {loose, nullptr},  // walks every item, and never asks about the root
        {s.itemChannel(hand, "Rotation.H"), hand},
        {inBoneSub, hand},
        {s.itemChannel(other, "Scale.Z"), other},
        {morph, body},
        {s.itemChannel(body, "Position.X"), body},
        {inRoot, camera},
        {loose, nullptr},
        {groupless, nullptr},
        {nullptr, nullptr},
    };
    plinq::SceneMemo memo;
    for (const Question &q : questions) {
        EXPECT_EQ(memo.owner(q.channel), q.expected) << "channel " << q.channel;
        EXPECT_EQ(plinq::findChannelOwner(q.channel), q.expected);
    }
}

// A pass whose tables cannot be allocated, from the first allocation on or
// part way through, falls back to resolving each path alone: every slider
// binds as it would have.
class SceneMemoAllocation : public ::testing::TestWithParam<int> {};

TEST_P(SceneMemoAllocation, FailingTablesLeaveTheBindingsAsTheyWouldBe) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    std::vector<HostItem> objects;
    s.holdItemEvents();
    for (int o = 0; o < 200; ++o) {
        objects.push_back(s.addObject(("Object" + std::to_string(o)).c_str()));
        if (o % 3 == 0) s.addBone(objects.back(), "Bone");
    }
    s.releaseItemEvents();
    plinq::SliderBank *bank = world.newBank();
    for (int i = 0; i < plinq::MAX_SLIDERS; ++i) {
        std::string object = "Object" + std::to_string(i * 3);
        world.addUnboundSlider(bank, {object.c_str(), i % 2 ? "Never" : "Later"});
    }
    for (int i = 0; i < plinq::MAX_SLIDERS; i += 2)
        s.addChannel(s.itemChanGroup(objects[static_cast<size_t>(i * 3)]), "Later");

    plinq::allocationsUntilFailure = GetParam();
    world.timeChange(1.0);
    plinq::allocationsUntilFailure = -1;
    for (int i = 0; i < plinq::MAX_SLIDERS; ++i) {
        SCOPED_TRACE(testing::Message() << "slider " << i);
        HostItem object = objects[static_cast<size_t>(i * 3)];
        if (i % 2) {
            EXPECT_EQ(bank->sliders[i].channel, nullptr);
            continue;
        }
        EXPECT_EQ(bank->sliders[i].channel, s.itemChannel(object, "Later"));
        EXPECT_EQ(bank->sliders[i].channelItem, object);
    }
    EXPECT_EQ(world.instances().callbacksInstalled(bank), plinq::MAX_SLIDERS / 2);
}

// Allocations that succeed before every later one fails: none, the first
// tables, part of the way through the levels and the items.
INSTANTIATE_TEST_SUITE_P(FailAfter, SceneMemoAllocation, ::testing::Values(0, 1, 2, 3, 5, 8, 12));

// ------------------------------------------------ stored owners

// Two objects named "Arm": the path Arm/Scale.Z names the first one's
// channel, and a slider's stored owner says which of the two it means.
// Scale.Z is the last of the standard channels, so each object's channel
// level is walked through, and the pass fills more than one table's first
// block on the way.
struct SameNamedArms {
    BindingWorld world;
    plinq_test::SameNamedObjects arms{world.scene(), "Arm"};
    plinq::SliderBank *bank = world.newBank();
    HostChannel scaleZ(HostItem arm) { return world.scene().itemChannel(arm, "Scale.Z"); }
};

// How many allocations a time change's pass makes in `arms`, all succeeding.
template <typename Fill>
int allocationsOfThePass(Fill fill) {
    SameNamedArms arms;
    fill(arms);
    constexpr int PLENTY = 1000000;
    plinq::allocationsUntilFailure = PLENTY;
    arms.world.timeChange(1);
    return PLENTY - plinq::allocationsUntilFailure;
}

struct SameNamedCase {
    const char *title;
    bool second;    // the stored owner is the second "Arm"
    int failAfter;  // allocations that succeed before every later one fails; -1: none fails
};

void PrintTo(const SameNamedCase &c, std::ostream *out) {
    *out << c.title;
}

class SceneMemoSameNamed : public ::testing::TestWithParam<SameNamedCase> {};

// Tables that cannot be had from the first allocation on leave the pass to
// the plain operations, which tell the two items apart as the tables do.
TEST_P(SceneMemoSameNamed, TheStoredOwnerTakesItsOwnItemsChannel) {
    const SameNamedCase &c = GetParam();
    SameNamedArms f;
    HostItem owner = c.second ? f.arms.second : f.arms.first;
    f.world.addUnboundSlider(f.bank, {"Arm", "Scale.Z"}, owner);
    plinq::allocationsUntilFailure = c.failAfter;
    f.world.timeChange(1);
    EXPECT_EQ(plinq::allocationsUntilFailure, c.failAfter < 0 ? -1 : 0) << "the failure came";
    plinq::allocationsUntilFailure = -1;
    EXPECT_EQ(f.bank->sliders[0].channel, f.scaleZ(owner));
    EXPECT_EQ(f.bank->sliders[0].channelItem, owner);
    EXPECT_EQ(f.world.instances().callbacksInstalled(f.bank), 1);
    EXPECT_TRUE(f.world.host.misuseLog().empty()) << f.world.host.misuseLog().front();
}

INSTANTIATE_TEST_SUITE_P(Owners, SceneMemoSameNamed,
                         ::testing::Values(SameNamedCase{"FirstWithTables", false, -1},
                                           SameNamedCase{"SecondWithTables", true, -1},
                                           SameNamedCase{"FirstWithoutTables", false, 0},
                                           SameNamedCase{"SecondWithoutTables", true, 0}),
                         testsupport::CaseTitle());

// The second Arm's slider: its path names the first Arm's channel, so the
// pass resolves it again under its owner. Wherever in the pass the tables
// fail, that one included, the slider binds as it does when none fails.
TEST(SceneMemoSameNamedFailing, EveryFailingAllocationOfThePassBindsAsWithoutFailure) {
    auto fill = [](SameNamedArms &f) {
        f.world.addUnboundSlider(f.bank, {"Arm", "Scale.Z"}, f.arms.second);
    };
    const int allocations = allocationsOfThePass(fill);
    ASSERT_GE(allocations, 4);
    for (int failAfter = 0; failAfter < allocations; ++failAfter) {
        SCOPED_TRACE(testing::Message() << "allocation " << failAfter << " fails");
        SameNamedArms f;
        fill(f);
        plinq::allocationsUntilFailure = failAfter;
        f.world.timeChange(1);
        plinq::allocationsUntilFailure = -1;
        EXPECT_EQ(f.bank->sliders[0].channel, f.scaleZ(f.arms.second));
        EXPECT_EQ(f.bank->sliders[0].channelItem, f.arms.second);
        EXPECT_EQ(f.world.instances().callbacksInstalled(f.bank), 1);
    }
}

// A stored owner that the scene never held (a scene file's item id this
// scene has no item for) is never handed to the host, however the tables
// fare: the slider whose path resolves takes the channel and its owner,
// the other waits with the owner it stored. The first slider's path
// resolves to nothing, so the owner question is the first to walk the
// items and meet their tables.
TEST(SceneMemoStranger, AnOwnerTheSceneNeverHeldIsNeverHandedToTheHost) {
    HostItem stranger = reinterpret_cast<HostItem>(uintptr_t{99});
    auto fill = [stranger](SameNamedArms &f) {
        f.world.addUnboundSlider(f.bank, {"Arm", "Gone"}, stranger);
        f.world.addUnboundSlider(f.bank, {"Arm", "Scale.Z"}, stranger);
    };
    const int allocations = allocationsOfThePass(fill);
    ASSERT_GE(allocations, 4);
    for (int failAfter = -1; failAfter < allocations; ++failAfter) {
        SCOPED_TRACE(testing::Message() << "allocation " << failAfter << " fails");
        SameNamedArms f;
        fill(f);
        plinq::allocationsUntilFailure = failAfter;
        f.world.timeChange(1);
        plinq::allocationsUntilFailure = -1;
        EXPECT_EQ(f.bank->sliders[0].channel, nullptr);
        EXPECT_EQ(f.bank->sliders[0].channelItem, stranger);
        EXPECT_EQ(f.bank->sliders[1].channel, f.scaleZ(f.arms.first));
        EXPECT_EQ(f.bank->sliders[1].channelItem, f.arms.first);
        EXPECT_TRUE(f.world.host.misuseLog().empty()) << f.world.host.misuseLog().front();
    }
}

// ------------------------------------------------ random scenes
// ------------------------------------------------ random scenes

TEST(SceneMemoModel, AnswersEveryPathAndOwnerAsAskingEachAlone) {
    for (unsigned seed : seeds()) {
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << " (replay with PLINQ_MODEL_SEED=" << seed << ")");
        for (bool failAllocations : {false, true}) {
            SCOPED_TRACE(failAllocations ? "allocations fail" : "allocations succeed");
            BindingWorld world;
            std::mt19937 rng(seed);
            RandomScene rs(world.scene(), rng);
            rs.build();
            askEverything(world, rs, failAllocations);
            if (testing::Test::HasFailure()) return;  // one failing seed is enough to read
        }
    }
}

// ------------------------------------------------ the pass, path by path

// The host's event function for every instance: the module's, except for
// the reference bank, whose time changes and notifications run the pass
// path by path.
void *referenceBank = nullptr;
double (*moduleEvent)(void *, const MasterAccess *) = nullptr;

double routeEvent(void *inst, const MasterAccess *access) {
    if (inst == referenceBank && access &&
        (access->eventCode == MASTER_EVENT_TIME || access->eventCode == MASTER_EVENT_NOTIFY)) {
        plinq_test::rebindPathByPath(static_cast<plinq::SliderBank *>(inst),
                                     plinq::hostServices.timeInfo->time);
        return 0.0;
    }
    return moduleEvent(inst, access);
}

void expectSameBindings(const plinq::SliderBank *memoised, const plinq::SliderBank *reference) {
    ASSERT_EQ(memoised->sliderCount, reference->sliderCount);
    EXPECT_EQ(memoised->labelWidth, reference->labelWidth);
    EXPECT_EQ(memoised->currentTime, reference->currentTime);
    for (int i = 0; i < memoised->sliderCount; ++i) {
        SCOPED_TRACE(testing::Message() << "slider " << i);
        const plinq::SliderEntry &m = memoised->sliders[i];
        const plinq::SliderEntry &r = reference->sliders[i];
        EXPECT_EQ(m.channel, r.channel);
        EXPECT_EQ(m.channelItem, r.channelItem);
        EXPECT_EQ(pathNames(m), pathNames(r));
        EXPECT_STREQ(m.label, r.label);
    }
}

class PassModel {
public:
    PassModel(BindingWorld &world, unsigned seed) : w(world), rng(seed), rs(world.scene(), rng) {}

    void build() {
        rs.build();
        memoised = w.newBank();
        fill(memoised);
        reference = w.newBank();
        ASSERT_EQ(w.instances().copy(reference, memoised), "");
        MasterHandlerRecord routed = w.instances().record();
        moduleEvent = routed.event;
        routed.event = routeEvent;
        referenceBank = reference;
        w.instances().setHandler(routed);
    }

    // Changes the scene at random, then sends a time change.
    void step() {
        hostsim::Scene &s = w.scene();
        std::vector<HostChannel> channels = rs.allChannels();
        std::vector<HostItem> items = s.items();
        switch (rs.pick(9)) {
            case 0:
                if (!channels.empty()) {
                    HostChannel c = rs.pickFrom(channels);
                    gone.push_back({s.channelParent(c), s.channelName(c) ? s.channelName(c) : ""});
                    s.destroyChannel(c);
                }
                break;
            case 1:
                if (!gone.empty()) {
                    Gone g = gone.back();
                    gone.pop_back();
                    if (s.isLive(g.group)) s.addChannel(g.group, g.name.c_str());
                }
                break;
            case 2:
                if (!items.empty()) s.renameItem(rs.pickFrom(items), rs.itemName());
                break;
            case 3:
                if (!items.empty()) s.renameItemRebuild(rs.pickFrom(items), rs.itemName());
                break;
            case 4:
                rs.addLooseGroup();
                break;
            case 5: {
                std::vector<HostChanGroup> groups = rs.allGroups();
                if (!groups.empty()) s.renameGroup(rs.pickFrom(groups), rs.anyName());
                break;
            }
            case 6:
                if (items.size() > 3 && rs.pick(2))
                    s.deleteItem(rs.pickFrom(items));
                else
                    rs.addObject();
                break;
            default:
                break;
        }
        w.timeChange(rs.pick(100) / 10.0);
        expectSameBindings(memoised, reference);
        if (rs.pick(4) == 0) reload();
    }

    // Saves the memoised bank and loads it into a fresh bank, whose load
    // walks the scene once for all its sliders: each slider binds as its
    // path resolved on its own and its owner searched on its own say.
    void reload() {
        hostsim::InstanceRecord record;
        {
            hostsim::RecordWriter writer(record);
            w.instances().funcs().save(memoised, writer.state());
        }
        plinq::SliderBank *loaded = w.newBank();
        {
            hostsim::RecordReader reader(record);
            w.instances().funcs().load(loaded, reader.state());
        }
        ASSERT_EQ(loaded->sliderCount, memoised->sliderCount);
        plinq::SliderBank *expected = w.newBank();
        {
            hostsim::RecordReader reader(record);
            w.instances().funcs().load(expected, reader.state());
        }
        HostItem stored[plinq::MAX_SLIDERS] = {};
        for (int i = 0; i < memoised->sliderCount; ++i) stored[i] = memoised->sliders[i].channelItem;
        plinq_test::rebindLoadedPathByPath(expected, stored);
        {
            SCOPED_TRACE("loaded");
            expectSameBindings(loaded, expected);
        }
        w.destroyBank(expected);
        w.destroyBank(loaded);
    }

    plinq::SliderBank *memoised = nullptr;
    plinq::SliderBank *reference = nullptr;

private:
    // Bound sliders, sliders whose paths name channels that may come later
    // or never, paths whose first name is an old name of their owner, and
    // paths that lost a name.
    void fill(plinq::SliderBank *bank) {
        std::vector<HostChannel> channels = rs.allChannels();
        std::shuffle(channels.begin(), channels.end(), rng);
        size_t next = 0;
        int want = 1 + rs.pick(plinq::MAX_SLIDERS);
        while (bank->sliderCount < want) {
            // Each channel is taken once: the host keeps one callback per
            // channel and bank.
            int kind = next < channels.size() ? rs.pick(5) : 2;
            if (kind == 0) {
                w.addSlider(bank, channels[next++]);
            } else if (kind == 1) {
                // A live channel's path, often under an old name of its owner.
                HostChannel c = channels[next++];
                int i = w.addSlider(bank, c);
                plinq::SliderEntry &slider = bank->sliders[i];
                plinq::withdrawChannelCallback(bank, c);
                slider.channel = nullptr;
                if (slider.pathCount > 0 && rs.pick(3)) {
                    plinq::releaseMemory(slider.path[0]);
                    slider.path[0] = rs.pick(4) ? plinq::copyName("Old") : nullptr;
                }
                slider.incomplete = rs.pick(6) == 0;
                // Or lost only its first name, which the host gave empty.
                if (slider.incomplete && slider.pathCount > 1 && rs.pick(2)) {
                    plinq::releaseMemory(slider.path[0]);
                    slider.path[0] = plinq::copyName("");
                    slider.firstNameLost = true;
                }
            } else {
                const char *a = rs.anyName(), *b = rs.anyName(), *c = rs.anyName();
                std::vector<HostItem> items = w.scene().items();
                HostItem owner = items.empty() || rs.pick(2) ? nullptr : rs.pickFrom(items);
                if (rs.pick(2))
                    w.addUnboundSlider(bank, {a, b}, owner);
                else
                    w.addUnboundSlider(bank, {a, b, c}, owner);
            }
        }
    }

    struct Gone {
        HostChanGroup group;
        std::string name;
    };

    BindingWorld &w;
    std::mt19937 rng;
    RandomScene rs;
    std::vector<Gone> gone;
};

TEST(SceneMemoModel, MemoisedPassBindsAsThePassPathByPath) {
    constexpr int STEPS = 60;
    for (unsigned seed : seeds()) {
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << " (replay with PLINQ_MODEL_SEED=" << seed << ")");
        BindingWorld world;
        PassModel model(world, seed);
        model.build();
        world.timeChange(0.5);
        expectSameBindings(model.memoised, model.reference);
        for (int i = 0; i < STEPS && !testing::Test::HasFailure(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            model.step();
        }
        EXPECT_TRUE(world.host.misuseLog().empty()) << world.host.misuseLog().front();
        world.instances().destroyAll();
        referenceBank = nullptr;
        if (testing::Test::HasFailure()) return;  // one failing seed is enough to read
    }
}

}  // namespace
