// The substitute host's world: the scene model as the services show it,
// envelope answers, the handle of an envelope found from its low 32 bits,
// and what each happening delivers to instances and per-channel callbacks.
// The instances here belong to a small recording handler, so the test sees
// exactly what the host sends.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/channel_info.h"
#include "host/command.h"
#include "host/envelopes.h"
#include "host/item_info.h"
#include "host/master_handler.h"
#include "host/scene_info.h"
#include "host/service_names.h"
#include "host/time_info.h"
#include "hostsim/core/host.h"
#include "hostsim/services/scene_services.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace {

using hostsim::Scene;

// ------------------------------------------------------------ recording handler

struct Heard {
    int code;
    std::string text;  // event 1's command line
    double time;       // "LW Time Info" time when the event arrived
};

// What one instance has been sent. The host holds it as a plain void pointer and hands it back to
// the rec functions below, which fill it in; the tests then read it through the pointer that
// newInstance() returned.
struct Recorder {
    std::vector<Heard> events;
    std::vector<std::vector<HostItem>> changes;  // changeID pairs, end marker excluded
    // With this value an instance receives MASTER_EVENT_NOTIFY. A test sets it to 0 to have the
    // instance left out.
    unsigned flags = 2;
    // Points at a flag outside the recorder, since the recorder itself is deleted by the time a
    // test looks. Null when no test is watching.
    bool *destroyed = nullptr;
};

// Global because the handler's functions are plain functions that cannot reach the fixture. SetUp
// fills it and TearDown clears it; while it is null, recEvent stores -1 as the time.
const TimeInfo *timeInfoSeen = nullptr;

// The new recorder belongs to the host from here on; recDestroy is the one place that deletes it.
void *recCreate(void *, void *, const char **) {
    return new Recorder;
}
// The flag is raised before the delete, because its address is stored in the recorder. A null
// instance passes through without effect.
void recDestroy(void *inst) {
    Recorder *r = static_cast<Recorder *>(inst);
    if (r && r->destroyed) *r->destroyed = true;
    delete r;
}
// Null means the copy met no error; the host's copy() turns it into an empty string.
const char *recCopy(void *, void *) {
    return nullptr;
}
const char *recDescln(void *) {
    return "Recorder";
}
// Stores each event as it arrives. The event data is read as text only for a command, since only
// then is it known to be a string. The clock is sampled here, not later, so a test can tell
// whether the host had already moved it when it sent the event.
double recEvent(void *inst, const MasterAccess *access) {
    Recorder *r = static_cast<Recorder *>(inst);
    r->events.push_back({access->eventCode,
                         access->eventCode == MASTER_EVENT_COMMAND
                             ? static_cast<const char *>(access->eventData)
                             : "",
                         timeInfoSeen ? timeInfoSeen->time : -1});
    return 0.0;
}
unsigned recFlags(void *inst) {
    return static_cast<Recorder *>(inst)->flags;
}
// Each call adds one list to changes, so a test can check both the pairs and how many times the
// host called. The pairs are (old handle, new handle).
void recChangeID(void *inst, const HostItem *pairs) {
    std::vector<HostItem> got;
    // Pairs until the null old handle; a guard against a missing marker.
    for (int i = 0; pairs[i] && i < 1000; i += 2) {
        // The new handle of a pair may itself be null, for an item that was deleted. That is why
        // the loop ends only on a null old handle.
        got.push_back(pairs[i]);
        got.push_back(pairs[i + 1]);
    }
    static_cast<Recorder *>(inst)->changes.push_back(got);
}

// Per-channel callback that records (data, channel, code).
struct ChannelHeard {
    // The pointer given when the callback was installed. The host uses it with the channel to tell
    // callbacks apart, and the tests often pass the address of a local int.
    void *data;
    HostChannel channel;
    int code;
};
// Shared by all tests in this program, since the callback has no fixture to write to. SetUp
// empties it, so nothing heard in one test is counted in the next.
std::vector<ChannelHeard> channelHeard;
int recordChannel(void *data, HostChannel channel, int code, void *) {
    channelHeard.push_back({data, channel, code});
    return 0;
}

// Makes the handle for an item number. The host numbers its items from 1 in host order, so tests
// can write down the handle they expect after a deletion. The value is not an address and must not
// be dereferenced.
HostItem item(uintptr_t id) {
    return reinterpret_cast<HostItem>(id);
}

// A fresh host for each test, with its service tables looked up the way a module would and the
// recording handler installed. Instances are made on request through newInstance().
class HostWorld : public ::testing::Test {
protected:
    hostsim::Host host;
    // Bound to the host above, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    Scene &scene = host.scene();
    const ItemInfo *items = nullptr;
    const ChannelInfo *chans = nullptr;
    const EnvelopeFuncs *envs = nullptr;
    InstanceFuncs inst{};
    ItemFuncs itemFuncs{};
    // Holds pointers to the two tables above, so all three are members and live as long as the
    // host may call through them.
    MasterHandlerRecord record{};

    void SetUp() override {
        items = static_cast<const ItemInfo *>(host.globalLookup(SERVICE_ITEM_INFO, 0));
        chans = static_cast<const ChannelInfo *>(host.globalLookup(SERVICE_CHANNEL_INFO, 0));
        envs = static_cast<const EnvelopeFuncs *>(host.globalLookup(SERVICE_ENVELOPES, 0));
        timeInfoSeen = static_cast<const TimeInfo *>(host.globalLookup(SERVICE_TIME_INFO, 0));
        // A missing service stops the test here. After a fatal failure in SetUp googletest does
        // not run the test body, so no test calls through a null table.
        ASSERT_TRUE(items && chans && envs && timeInfoSeen);
        inst = {nullptr, recCreate, recDestroy, recCopy, nullptr, nullptr, recDescln};
        itemFuncs = {nullptr, recChangeID};
        record = {&inst, &itemFuncs, MASTER_TYPE_SCENE, recEvent, recFlags};
        // Must come before the first newInstance(), which creates its recorder through this
        // record.
        host.instances().setHandler(record);
        channelHeard.clear();
    }
    void TearDown() override {
        // Deletes the recorders that are still live through recDestroy, while the handler tables
        // still exist.
        host.instances().destroyAll();
        timeInfoSeen = nullptr;
    }
    // The cast holds because recCreate makes nothing but Recorders. The host owns the result, so a
    // test must not use it after destroying that instance.
    Recorder *newInstance() { return static_cast<Recorder *>(host.instances().create()); }
    // Names in the order given. A null name becomes "(null)", because a std::string must not be
    // built from a null pointer.
    std::vector<std::string> names(const std::vector<HostChanGroup> &groups) {
        std::vector<std::string> out;
        for (HostChanGroup g : groups)
            out.push_back(chans->groupName(g) ? chans->groupName(g) : "(null)");
        return out;
    }
    std::vector<std::string> channelNames(HostChanGroup group) {
        std::vector<std::string> out;
        // A null previous channel starts the walk and a null answer ends it.
        for (HostChannel c = chans->nextChannel(group, nullptr); c;
             c = chans->nextChannel(group, c))
            out.push_back(chans->channelName(c));
        return out;
    }
    // Channel `name` of a new object "Obj", destroyed: its handle and its
    // envelope's (*envelope) are stale from then on.
    HostChannel destroyedChannel(const char *name, HostEnvelope *envelope) {
        HostItem obj = scene.addObject("Obj");
        scene.addStandardChannels(obj);
        HostChannel c = scene.itemChannel(obj, name);
        *envelope = chans->channelEnvelope(c);
        // The envelope was fetched before this line on purpose: asking a destroyed channel for its
        // envelope gives null and is logged as misuse.
        scene.destroyChannel(c);
        return c;
    }
    // Every group one level below the outermost one, through the service.
    std::vector<HostChanGroup> topGroups() {
        std::vector<HostChanGroup> out;
        // A null parent together with a null previous group asks for the first group under the
        // outermost one. The outermost group itself never comes up in this walk; it is reached
        // through groupParent.
        for (HostChanGroup g = chans->nextGroup(nullptr, nullptr); g;
             g = chans->nextGroup(nullptr, g))
            out.push_back(g);
        return out;
    }
};

// ------------------------------------------------------------------ the tree

TEST_F(HostWorld, ChannelTreeHasOneOutermostGroupAndAGroupPerItem) {
    HostItem arm = scene.addObject("Arm");
    HostItem upper = scene.addBone(arm, "Upper");
    // Its parent is the bone Upper, not the object. This lets the test tell the item tree, where
    // Lower hangs from Upper, from the group tree, where both lie directly under Arm.
    HostItem lower = scene.addBone(arm, "Lower", upper);
    HostItem sun = scene.addLight("Sun");
    HostItem cam = scene.addCamera("Cam");
    scene.addStandardChannels(arm);
    scene.addStandardChannels(lower);
    HostChannel smile = scene.addMorphChannel(arm, "Smile");

    // Only objects, lights and cameras appear at this level, in the order they were added. The two
    // bones are missing because their groups lie inside Arm's.
    EXPECT_EQ(names(topGroups()), (std::vector<std::string>{"Arm", "Sun", "Cam"}));
    HostChanGroup armGroup = items->chanGroup(arm);
    // The root is reached from below and then compared with the scene's own idea of it. It is the
    // one group here whose parent is null.
    HostChanGroup root = chans->groupParent(armGroup);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(chans->groupParent(root), nullptr);
    EXPECT_EQ(root, scene.rootGroup());
    EXPECT_STREQ(chans->groupName(armGroup), "Arm");
    for (HostItem light : {sun, cam}) EXPECT_EQ(chans->groupParent(items->chanGroup(light)), root);

    // Bones' groups sit in their object's group, whatever their parent bone;
    // the morph group comes after them.
    EXPECT_EQ(names(scene.childGroups(armGroup)),
              (std::vector<std::string>{"Upper", "Lower", Scene::MORPH_GROUP_NAME}));
    EXPECT_EQ(chans->groupParent(items->chanGroup(lower)), armGroup);
    EXPECT_EQ(items->parent(lower), upper);
    EXPECT_EQ(items->parent(upper), arm);

    EXPECT_EQ(
        channelNames(items->chanGroup(lower)),
        (std::vector<std::string>{"Position.X", "Position.Y", "Position.Z", "Rotation.H",
                                  "Rotation.P", "Rotation.B", "Scale.X", "Scale.Y", "Scale.Z"}));
    HostChannel heading = scene.itemChannel(arm, "Rotation.H");
    EXPECT_EQ(chans->channelType(heading), LWET_ANGLE);
    EXPECT_EQ(chans->channelType(scene.itemChannel(arm, "Position.Y")), CHANNEL_TYPE_DISTANCE);
    // The morph channel is a percentage and hangs from the morph group, one level deeper than the
    // object's own channels.
    EXPECT_EQ(chans->channelType(smile), LWET_PERCENT);
    EXPECT_STREQ(chans->groupName(chans->channelParent(smile)), Scene::MORPH_GROUP_NAME);
    EXPECT_EQ(chans->groupParent(chans->channelParent(smile)), armGroup);
    EXPECT_NE(chans->channelEnvelope(heading), nullptr);
}

// Items of different kinds are added in mixed order, so a walk that merely followed the numbering
// would pick up items of the wrong kind or bones of the wrong object.
TEST_F(HostWorld, ItemWalkFollowsHostOrderPerTypeAndBonesPerObject) {
    HostItem a = scene.addObject("A");
    HostItem l1 = scene.addLight("L1");
    HostItem b = scene.addObject("B");
    HostItem a1 = scene.addBone(a, "a1");
    HostItem b1 = scene.addBone(b, "b1");
    HostItem a2 = scene.addBone(a, "a2");
    HostItem l2 = scene.addLight("L2");

    // Ids are small, consecutive and in host order.
    EXPECT_EQ(a, item(1));
    // One numbering runs through all kinds: a 1, l1 2, b 3, a1 4, b1 5, a2 6, l2 7.
    EXPECT_EQ(l2, item(7));
    // The object matters for bones only. Asking for bones without naming an object gives an empty
    // walk, not the bones of all objects.
    struct Walk {
        int type;
        HostItem object;
        std::vector<HostItem> expected;
    } walks[] = {
        {ITEM_OBJECT, nullptr, {a, b}}, {ITEM_LIGHT, nullptr, {l1, l2}},
        {ITEM_CAMERA, nullptr, {}},     {ITEM_BONE, a, {a1, a2}},
        {ITEM_BONE, b, {b1}},           {ITEM_BONE, nullptr, {}},
    };
    for (const Walk &w : walks) {
        std::vector<HostItem> got;
        for (HostItem i = items->first(w.type, w.object); i; i = items->next(i)) got.push_back(i);
        EXPECT_EQ(got, w.expected) << "type " << w.type;
    }
    EXPECT_EQ(items->type(a1), ITEM_BONE);
    EXPECT_STREQ(items->name(b1), "b1");
    EXPECT_EQ(items->type(nullptr), ITEM_NONE);
}

// Items added and deleted in any order: each walk still gives the items of
// its kind in host order, bones per object, as the item list has them.
TEST_F(HostWorld, ItemWalksKeepHostOrderAsItemsComeAndGo) {
    // The seed is fixed, so with a given standard library a failure at some step comes back at
    // that same step.
    std::mt19937 rng(20240611);
    // A whole number from 0 to n - 1; n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int step = 0; step < 300; ++step) {
        std::vector<HostItem> all = scene.items();
        std::vector<HostItem> objects;
        for (HostItem i : all)
            if (scene.itemType(i) == ITEM_OBJECT) objects.push_back(i);
        // Below eight items only the four adding cases can come up. From eight on, 4 and 5 both
        // fall to the default, so about one step in three deletes. The scene therefore never runs
        // empty at a deletion, and the pick in the default case always has something to choose
        // from.
        switch (all.size() < 8 ? pick(4) : pick(6)) {
            case 0:
                scene.addObject("O");
                break;
            case 1:
                scene.addLight("L");
                break;
            case 2:
                scene.addCamera("C");
                break;
            case 3:
                // Without an object there is nothing to hang a bone on, and the step changes
                // nothing.
                if (!objects.empty()) {
                    HostItem object =
                        objects[static_cast<size_t>(pick(static_cast<int>(objects.size())))];
                    // Null while the object has no bones yet; the new bone then has no parent bone
                    // whichever way the pick falls.
                    HostItem parent = items->first(ITEM_BONE, object);
                    scene.addBone(object, "B", pick(2) ? parent : nullptr);
                }
                break;
            default:
                scene.deleteItem(all[static_cast<size_t>(pick(static_cast<int>(all.size())))]);
                break;
        }

        // What each walk must give, read from the item list itself.
        all = scene.items();
        std::vector<std::pair<int, HostItem>> walks = {
            {ITEM_OBJECT, nullptr}, {ITEM_LIGHT, nullptr}, {ITEM_CAMERA, nullptr}};
        for (HostItem i : all)
            if (scene.itemType(i) == ITEM_OBJECT || scene.itemType(i) == ITEM_LIGHT)
                walks.push_back({ITEM_BONE, i});  // a light has no bones
        for (const auto &w : walks) {
            std::vector<HostItem> expected, got;
            for (HostItem i : all)
                if (scene.itemType(i) == w.first &&
                    (w.first != ITEM_BONE || scene.boneObject(i) == w.second))
                    expected.push_back(i);
            // The walk through the service is compared with a plain filter over the item list, so
            // the two ways of finding the items check each other.
            for (HostItem i = items->first(w.first, w.second); i; i = items->next(i)) {
                got.push_back(i);
                if (got.size() > all.size()) break;  // a walk that never ends
            }
            ASSERT_EQ(got, expected) << "step " << step << ", type " << w.first;
        }
    }
    EXPECT_TRUE(host.misuseLog().empty());
}

// A null name has to come back as null from every service, neither as an empty string nor as
// misuse. The object's group shares its missing name.
TEST_F(HostWorld, NullNamesAreAnsweredAsNull) {
    HostItem thing = scene.addObject(nullptr);
    HostChanGroup g = scene.addGroup(items->chanGroup(thing), nullptr);
    HostChannel c = scene.addChannel(g, nullptr);
    EXPECT_EQ(items->name(thing), nullptr);
    EXPECT_EQ(chans->groupName(items->chanGroup(thing)), nullptr);
    EXPECT_EQ(chans->groupName(g), nullptr);
    EXPECT_EQ(chans->channelName(c), nullptr);
    EXPECT_EQ(chans->channelParent(c), g);
    // A channel with no parent group at all.
    HostChannel loose = scene.addChannel(nullptr, "Loose");
    EXPECT_EQ(chans->channelParent(loose), nullptr);
    EXPECT_TRUE(host.misuseLog().empty());
}

// Null and stale handles get the same empty answers but differ in the log: null is an allowed
// question and leaves no trace, while a handle that is no longer live, or never was, is reported.
TEST_F(HostWorld, NullAndStaleHandlesGetNoneAndStaleOnesAreMisuse) {
    HostEnvelope env = nullptr;
    HostChannel c = destroyedChannel("Scale.Z", &env);

    EXPECT_EQ(chans->channelName(nullptr), nullptr);
    EXPECT_EQ(envs->evaluate(nullptr, 1.0), 0.0);
    EXPECT_EQ(chans->setChannelEvent(nullptr, recordChannel, this), 0);
    EXPECT_EQ(items->chanGroup(nullptr), nullptr);
    // The streamed part is evaluated only when the check fails, so indexing the log here does not
    // touch an empty one.
    EXPECT_TRUE(host.misuseLog().empty()) << host.misuseLog()[0];

    EXPECT_EQ(chans->channelName(c), nullptr);
    EXPECT_EQ(chans->channelEnvelope(c), nullptr);
    EXPECT_EQ(chans->setChannelEvent(c, recordChannel, this), 0);
    EXPECT_EQ(envs->createKey(env, 0.0, 1.0), nullptr);
    EXPECT_EQ(items->name(item(99)), nullptr);
    EXPECT_EQ(chans->groupName(reinterpret_cast<HostChanGroup>(uintptr_t(0x1234))), nullptr);
    // One report for each of the six calls above, in call order. This is why entry 0 names
    // channelName and entry 3 createKey.
    ASSERT_EQ(host.misuseLog().size(), 6u);
    EXPECT_NE(host.misuseLog()[0].find("channelName"), std::string::npos) << host.misuseLog()[0];
    EXPECT_NE(host.misuseLog()[3].find("createKey"), std::string::npos) << host.misuseLog()[3];
}

// The whole text of each service's stale-handle report: the service, the
// member, what kind of handle and which.
TEST_F(HostWorld, StaleHandleMisuseNamesServiceMemberAndHandle) {
    HostEnvelope env = nullptr;
    HostChannel c = destroyedChannel("Position.X", &env);
    // The scene has a single item, number 1, so 42 is a number that no live item carries.
    HostItem gone = item(42);
    HostChanGroup strangerGroup = reinterpret_cast<HostChanGroup>(uintptr_t(0x1234));
    const std::string ch = hostsim::handleText(c);
    const std::string en = hostsim::handleText(env);

    // The call is stored rather than made, so that the log can be measured just before it runs.
    // The lambdas capture by reference and must not outlive this test.
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    const Case cases[] = {
        {[&] { items->next(gone); },
         "LW Item Info 6 next: handle " + hostsim::handleText(gone) + " is not live"},
        {[&] { items->first(ITEM_BONE, gone); },
         "LW Item Info 6 first: handle " + hostsim::handleText(gone) + " is not live"},
        {[&] { chans->channelType(c); },
         "Channel Info 2 channelType: handle " + ch + " is not live"},
        {[&] { chans->nextGroup(strangerGroup, nullptr); },
         "Channel Info 2 nextGroup: handle " + hostsim::handleText(strangerGroup) + " is not live"},
        {[&] { chans->channelEnvelope(c); },
         "Channel Info 2 channelEnvelope: handle " + ch + " is not live"},
        {[&] { envs->evaluate(env, 0.0); },
         "Animation Envelopes evaluate: envelope " + en + " is not live"},
        {[&] { envs->nextKey(env, nullptr); },
         "Animation Envelopes nextKey: envelope " + en + " is not live"},
        {[&] { envs->edit(nullptr, env, 0, nullptr); },
         "Animation Envelopes edit: envelope " + en + " is not live"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.expected);
        // Counting from here shows that each call adds exactly one report, whatever the earlier
        // cases left in the log.
        const size_t before = host.misuseLog().size();
        k.call();
        ASSERT_EQ(host.misuseLog().size(), before + 1);
        EXPECT_EQ(host.misuseLog().back(), k.expected);
    }
}

// A previous handle from another group ends the walk. Going on from it would lead the caller into
// the siblings of the wrong group.
TEST_F(HostWorld, NextGroupAndNextChannelStopAtAForeignPrevious) {
    HostItem a = scene.addObject("A");
    HostItem b = scene.addObject("B");
    scene.addStandardChannels(a);
    scene.addStandardChannels(b);
    HostChannel ofB = scene.itemChannel(b, "Position.X");
    EXPECT_EQ(chans->nextChannel(items->chanGroup(a), ofB), nullptr);
    EXPECT_EQ(chans->nextGroup(items->chanGroup(a), items->chanGroup(b)), nullptr);
}

// ----------------------------------------------------------------- envelopes

struct EvalCase {
    // Where to read the curve, and the value expected there. For time 2.0, halfway between the
    // keys (1, 10) and (3, 30), that is 10 + 0.5 * 20 = 20.
    double time;
    double expected;
};

class HostEnvelopeEval : public HostWorld, public ::testing::WithParamInterface<EvalCase> {};

// Keys (0, 0), (1, 10), (3, 30): linear between keys, held flat outside.
TEST_P(HostEnvelopeEval, LinearBetweenKeysConstantOutside) {
    HostChannel c = scene.addChannel(scene.addGroup(nullptr, "G"), "C");
    HostEnvelope env = chans->channelEnvelope(c);
    // Made out of order: the envelope keeps them sorted.
    envs->createKey(env, 3.0, 30.0);
    envs->createKey(env, 0.0, 0.0);
    envs->createKey(env, 1.0, 10.0);
    // The same curve is read by envelope and by channel; the two services must agree.
    EXPECT_DOUBLE_EQ(envs->evaluate(env, GetParam().time), GetParam().expected);
    EXPECT_DOUBLE_EQ(chans->channelEvaluate(c, GetParam().time), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(HostEnvelope, HostEnvelopeEval,
                         ::testing::Values(EvalCase{-1.0, 0.0}, EvalCase{0.0, 0.0},
                                           EvalCase{0.25, 2.5}, EvalCase{1.0, 10.0},
                                           EvalCase{2.0, 20.0}, EvalCase{2.9, 29.0},
                                           EvalCase{3.0, 30.0}, EvalCase{7.0, 30.0}));

// Two different kinds of empty: an envelope that exists but has no keys, and a channel made with
// no envelope at all. Both evaluate to 0, but only the second has a null envelope.
TEST_F(HostWorld, EnvelopeWithoutKeysIsZeroAndChannelWithoutEnvelopeHasNone) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    HostChannel keyed = scene.addChannel(g, "Keyed");
    HostChannel bare = scene.addChannel(g, "Bare", CHANNEL_TYPE_NUMBER, false);
    EXPECT_EQ(envs->evaluate(chans->channelEnvelope(keyed), 2.0), 0.0);
    EXPECT_EQ(envs->nextKey(chans->channelEnvelope(keyed), nullptr), nullptr);
    EXPECT_EQ(chans->channelEnvelope(bare), nullptr);
    EXPECT_EQ(chans->channelEvaluate(bare, 2.0), 0.0);
}

TEST_F(HostWorld, KeysAreFoundWithinTheToleranceAndNeverDoubled) {
    HostEnvelope env = chans->channelEnvelope(scene.addChannel(scene.addGroup(nullptr, "G"), "C"));
    HostEnvKey k1 = envs->createKey(env, 1.0, 5.0);
    HostEnvKey k2 = envs->createKey(env, 2.0, 7.0);
    ASSERT_TRUE(k1 && k2);
    // Half the tolerance to either side still finds the key and twice the tolerance does not. The
    // test stays off the exact limit, where rounding of the sum could decide.
    const double tol = Scene::KEY_TIME_TOLERANCE;
    EXPECT_EQ(envs->findKey(env, 1.0), k1);
    EXPECT_EQ(envs->findKey(env, 1.0 + tol / 2), k1);
    EXPECT_EQ(envs->findKey(env, 1.0 - tol / 2), k1);
    EXPECT_EQ(envs->findKey(env, 1.0 + tol * 2), nullptr);
    EXPECT_EQ(envs->findKey(env, 1.5), nullptr);

    // A key made within the tolerance of another is that key with a new value.
    EXPECT_EQ(envs->createKey(env, 1.0 + tol / 2, 6.0), k1);
    // Still two keys: the third createKey returned the handle of the first and changed its value
    // from 5 to 6.
    ASSERT_EQ(scene.keys(env).size(), 2u);
    EXPECT_EQ(scene.keys(env)[0].value, 6.0);

    double got = 0;
    EXPECT_EQ(envs->keyGet(env, k2, KEY_TAG_TIME, &got), 1);
    EXPECT_EQ(got, 2.0);
    double v = 9.5;
    EXPECT_EQ(envs->keySet(env, k2, KEY_TAG_VALUE, &v), 1);
    EXPECT_EQ(envs->keyGet(env, k2, KEY_TAG_VALUE, &got), 1);
    EXPECT_EQ(got, 9.5);
    // A marker value. After the unknown tag 77 it must still be -1, since a refused keyGet may not
    // write to its output.
    got = -1;
    EXPECT_EQ(envs->keyGet(env, k2, 77, &got), 0);
    EXPECT_EQ(got, -1);

    // Moving a key in time keeps the walk in time order.
    double t = 0.5;
    EXPECT_EQ(envs->keySet(env, k2, KEY_TAG_TIME, &t), 1);
    // The second key moved from 2.0 to 0.5 and now comes before the one at 1.0. Both handles stay
    // valid through the move; only the order of the walk changes.
    EXPECT_EQ(envs->nextKey(env, nullptr), k2);
    EXPECT_EQ(envs->nextKey(env, k2), k1);
    EXPECT_EQ(envs->nextKey(env, k1), nullptr);
}

// A key handle counts only together with its own envelope. Paired with another one, keyGet gives 0
// and the host logs one misuse.
TEST_F(HostWorld, KeyOfAnotherEnvelopeIsRefused) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    HostEnvelope e1 = chans->channelEnvelope(scene.addChannel(g, "A"));
    HostEnvelope e2 = chans->channelEnvelope(scene.addChannel(g, "B"));
    HostEnvKey k = envs->createKey(e1, 1.0, 1.0);
    double got = 0;
    EXPECT_EQ(envs->keyGet(e2, k, KEY_TAG_VALUE, &got), 0);
    EXPECT_EQ(host.misuseLog().size(), 1u);
}

// ----------------------------------------------------------- graph editor

TEST_F(HostWorld, EnvelopeIsFoundAgainFromItsLow32Bits) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    HostEnvelope e1 = chans->channelEnvelope(scene.addChannel(g, "A"));
    HostEnvelope e2 = chans->channelEnvelope(scene.addChannel(g, "B"));
    uintptr_t raw = reinterpret_cast<uintptr_t>(e2);
    // The cast keeps the low 32 bits. On a 32-bit build that is the whole handle, which is why the
    // check that something was lost runs only with 8-byte pointers.
    uint32_t low = static_cast<uint32_t>(raw);
    EXPECT_EQ(scene.envelopeFromLow32(low), e2);
    EXPECT_EQ(scene.envelopeFromLow32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e1))), e1);
    if (sizeof(void *) == 8) {
        // The 64-bit host's handles do not fit in 32 bits, so only the low
        // half can be the id of "GE_SetEnvID".
        EXPECT_NE(raw, uintptr_t(low));
    }
    // A number that matches no envelope gives null, rather than the nearest one.
    EXPECT_EQ(scene.envelopeFromLow32(low + 1000), nullptr);
}

TEST_F(HostWorld, EditOpensOneEnvelopeAndSetEnvIDAddsByLow32Bits) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    HostEnvelope e1 = chans->channelEnvelope(scene.addChannel(g, "A"));
    HostChannel cb = scene.addChannel(g, "B");
    HostEnvelope e2 = chans->channelEnvelope(cb);
    int data = 0;
    EXPECT_EQ(envs->edit(nullptr, e1, 0, &data), 1);
    ASSERT_EQ(scene.editCalls().size(), 1u);
    EXPECT_EQ(scene.editCalls()[0].envelope, e1);
    // The caller's data pointer is recorded as given, so a test can tell who opened the editor.
    EXPECT_EQ(scene.editCalls()[0].data, &data);
    EXPECT_EQ(scene.graphEditorList(), std::vector<HostEnvelope>{e1});

    // For this service the lookup returns the command function itself, not a table of functions as
    // with the others, hence the different cast.
    CommandFunc *command = reinterpret_cast<CommandFunc *>(host.globalLookup(SERVICE_COMMAND, 0));
    ASSERT_NE(command, nullptr);
    // The id as a module writes it: the low 32 bits as a signed number.
    int32_t id = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e2)));
    // Flag 1 adds the envelope to those already in the editor. Flag 0, used further down, leaves
    // only the named one.
    std::string line = "GE_SetEnvID " + std::to_string(id) + " 1";
    EXPECT_EQ(command(line.c_str()), 1);
    EXPECT_EQ(command(line.c_str()), 1);  // added once only
    EXPECT_EQ(scene.graphEditorList(), (std::vector<HostEnvelope>{e1, e2}));
    // Written unsigned, it is the same envelope.
    std::string unsignedLine = "GE_SetEnvID " + std::to_string(static_cast<uint32_t>(id)) + " 0";
    EXPECT_EQ(command(unsignedLine.c_str()), 1);
    EXPECT_EQ(scene.graphEditorList(), std::vector<HostEnvelope>{e2});

    // A destroyed channel's envelope leaves the list and is not found again.
    scene.destroyChannel(cb);
    // The editor held only this envelope, so destroying its channel empties the list. The line
    // that worked before now gives 0, because its number no longer finds a live envelope.
    EXPECT_TRUE(scene.graphEditorList().empty());
    EXPECT_EQ(command(line.c_str()), 0);
    EXPECT_EQ(scene.commandLog().back().status, "no such envelope");
}

// ------------------------------------------------------------ clock, commands

TEST_F(HostWorld, TimeChangeUpdatesTimeInfoBeforeEvent2ReachesEveryInstance) {
    Recorder *r1 = newInstance();
    Recorder *r2 = newInstance();
    // Not the default rate, so that frame 24 below proves that this rate was used: at 30 fps one
    // second would be frame 30.
    scene.setFramesPerSecond(24.0);
    scene.setTime(1.0);
    EXPECT_EQ(timeInfoSeen->time, 1.0);
    EXPECT_EQ(timeInfoSeen->frame, 24);
    for (Recorder *r : {r1, r2}) {
        // A single event each: changing the frame rate alone sent nothing, only the time change
        // did.
        ASSERT_EQ(r->events.size(), 1u);
        EXPECT_EQ(r->events[0].code, MASTER_EVENT_TIME);
        // This time was stored by recEvent as the event came in. Had the host sent the event
        // before updating its time info, the old time would stand here.
        EXPECT_EQ(r->events[0].time, 1.0);
    }
    const SceneInfo *info =
        static_cast<const SceneInfo *>(host.globalLookup(SERVICE_SCENE_INFO, 0));
    EXPECT_EQ(info->framesPerSecond, 24.0);
}

// One command gives an instance two events: first the command's text, then the time change it
// caused. At the default 30 fps frame 45 is 1.5 s. Negative frames are accepted as well.
TEST_F(HostWorld, GoToFrameSendsTheCommandThenMovesTheClock) {
    Recorder *r = newInstance();
    CommandFunc *command = reinterpret_cast<CommandFunc *>(host.globalLookup(SERVICE_COMMAND, 0));
    EXPECT_EQ(command("GoToFrame 45"), 1);
    EXPECT_EQ(timeInfoSeen->frame, 45);
    EXPECT_DOUBLE_EQ(timeInfoSeen->time, 1.5);
    ASSERT_EQ(r->events.size(), 2u);
    EXPECT_EQ(r->events[0].code, MASTER_EVENT_COMMAND);
    EXPECT_EQ(r->events[0].text, "GoToFrame 45");
    EXPECT_EQ(r->events[1].code, MASTER_EVENT_TIME);
    EXPECT_DOUBLE_EQ(r->events[1].time, 1.5);
    EXPECT_EQ(command("GoToFrame -2"), 1);
    EXPECT_EQ(timeInfoSeen->frame, -2);
}

// A command line the host must refuse, and the reason it must log for it.
struct RefusedCase {
    const char *line;
    const char *status;
};

class HostRefusedCommand : public HostWorld, public ::testing::WithParamInterface<RefusedCase> {};

// A refusal leaves a record in the log and nothing else: no instance hears of the command and the
// clock stays at frame 0.
TEST_P(HostRefusedCommand, IsLoggedSendsNothingAndLeavesTheClock) {
    Recorder *r = newInstance();
    CommandFunc *command = reinterpret_cast<CommandFunc *>(host.globalLookup(SERVICE_COMMAND, 0));
    EXPECT_EQ(command(GetParam().line), 0);
    ASSERT_EQ(scene.commandLog().size(), 1u);
    EXPECT_EQ(scene.commandLog()[0].line, GetParam().line);
    EXPECT_EQ(scene.commandLog()[0].result, 0);
    EXPECT_EQ(scene.commandLog()[0].status, GetParam().status);
    EXPECT_TRUE(r->events.empty());
    EXPECT_EQ(timeInfoSeen->frame, 0);
}

// The status tells how far the host got. An unknown name, an empty line or wrong letter case fails
// at the name; missing, trailing or too large arguments fail next, 2147483648 being one more than
// a signed 32-bit number holds. "GE_SetEnvID 5 1" is well formed and fails only because no
// envelope has that number.
INSTANTIATE_TEST_SUITE_P(HostCommands, HostRefusedCommand,
                         ::testing::Values(RefusedCase{"Jump 3", "unknown command"},
                                           RefusedCase{"", "unknown command"},
                                           RefusedCase{"gotoframe 3", "unknown command"},
                                           RefusedCase{"GoToFrame", "bad arguments"},
                                           RefusedCase{"GoToFrame 3x", "bad arguments"},
                                           RefusedCase{"GoToFrame 2147483648", "bad arguments"},
                                           RefusedCase{"GE_SetEnvID 5", "bad arguments"},
                                           RefusedCase{"GE_SetEnvID 5 1", "no such envelope"},
                                           RefusedCase{"Quit now", "bad arguments"}));

TEST_F(HostWorld, ShutdownSendsQuitThenDestroysEveryInstance) {
    // Static, because the member function of a local struct cannot use the test's ordinary local
    // variables. Statics keep their values when a test is repeated in the same process, so they
    // are set again at the start.
    static bool gone[2];
    gone[0] = gone[1] = false;
    Recorder *r1 = newInstance();
    Recorder *r2 = newInstance();
    // From here on, recDestroy raises the matching flag when the host deletes the recorder.
    r1->destroyed = &gone[0];
    r2->destroyed = &gone[1];
    // Every instance hears "Quit" before any instance is destroyed.
    static int quitsBeforeDestroy;
    quitsBeforeDestroy = 0;
    struct Watch {
        static double event(void *inst, const MasterAccess *access) {
            // Counts a command only while both instances still exist. If the host destroyed the
            // first before telling the second, the count would stop at 1.
            if (access->eventCode == MASTER_EVENT_COMMAND && !gone[0] && !gone[1])
                ++quitsBeforeDestroy;
            return recEvent(inst, access);
        }
    };
    record.event = Watch::event;
    // Installed after the instances were made. They still receive their events through the new
    // function, which passes each one on to recEvent.
    host.instances().setHandler(record);
    host.shutdown();
    EXPECT_EQ(quitsBeforeDestroy, 2);
    EXPECT_TRUE(gone[0] && gone[1]);
    EXPECT_TRUE(host.instances().live().empty());
    // Only the two Quit events were delivered in this test, one to each instance, and the log can
    // still be read after the instances are gone.
    ASSERT_EQ(host.instances().eventLog().size(), 2u);
    for (const hostsim::DeliveredEvent &e : host.instances().eventLog()) {
        EXPECT_EQ(e.code, MASTER_EVENT_COMMAND);
        EXPECT_EQ(e.text, "Quit");
    }
}

TEST_F(HostWorld, NotificationGoesOnlyToInstancesThatAskForIt) {
    Recorder *asks = newInstance();
    Recorder *silent = newInstance();
    // Changed after the instance was created and still respected, so the host does not rely on
    // flags read at creation.
    silent->flags = 0;
    scene.addObject("New");
    ASSERT_EQ(asks->events.size(), 1u);
    EXPECT_EQ(asks->events[0].code, MASTER_EVENT_NOTIFY);
    EXPECT_TRUE(silent->events.empty());
    // Held item changes arrive as one notification.
    scene.holdItemEvents();
    scene.addObject("X");
    scene.addLight("Y");
    // Still the one event from before: while changes are held, the object and the light are added
    // without a word. Releasing them sends one event for both.
    EXPECT_EQ(asks->events.size(), 1u);
    scene.releaseItemEvents();
    EXPECT_EQ(asks->events.size(), 2u);
}

// --------------------------------------------------- per-channel callbacks

TEST_F(HostWorld, DestroyingAChannelSendsCode0ToItsCallbacksOnly) {
    HostItem obj = scene.addObject("Obj");
    scene.addStandardChannels(obj);
    HostChannel px = scene.itemChannel(obj, "Position.X");
    HostChannel py = scene.itemChannel(obj, "Position.Y");
    // Only the addresses matter: they stand in for two different owners of callbacks.
    int a = 0, b = 0;
    EXPECT_EQ(chans->setChannelEvent(px, recordChannel, &a), 1);
    EXPECT_EQ(chans->setChannelEvent(px, recordChannel, &b), 1);
    EXPECT_EQ(chans->setChannelEvent(py, recordChannel, &a), 1);
    EXPECT_EQ(chans->setChannelEvent(px, recordChannel, &a), 1);  // replaces, not adds
    // Counted in two ways. Owner a has a callback on each of the two channels, and the X channel
    // has one from each owner. The repeated install added nothing.
    EXPECT_EQ(scene.callbackCount(&a), 2);
    EXPECT_EQ(scene.callbackCountOn(px), 2);

    scene.destroyChannel(px);
    ASSERT_EQ(channelHeard.size(), 2u);
    for (const ChannelHeard &h : channelHeard) {
        EXPECT_EQ(h.channel, px);
        EXPECT_EQ(h.code, CHANNEL_EVENT_DESTROY);
    }
    // Callbacks run in the order they were installed. Installing a's again on the same channel did
    // not move it behind b's.
    EXPECT_EQ(channelHeard[0].data, &a);
    EXPECT_EQ(channelHeard[1].data, &b);
    EXPECT_FALSE(scene.isLive(px));
    EXPECT_EQ(scene.itemChannel(obj, "Position.X"), nullptr);
    EXPECT_EQ(channelNames(items->chanGroup(obj)).front(), "Position.Y");
    // The callback on the destroyed channel is gone with it; the one on Position.Y is left.
    EXPECT_EQ(scene.callbackCount(&a), 1);

    // Withdrawn callbacks hear nothing.
    EXPECT_EQ(chans->setChannelEvent(py, nullptr, &a), 1);
    channelHeard.clear();
    scene.destroyChannel(py);
    EXPECT_TRUE(channelHeard.empty());
}

// A rename reaches each channel whose path contains the renamed thing: one channel, the channels
// of one group, or everything under an item, bones and morphs included. The channel of the other
// object has the same name as one of these and must stay silent.
TEST_F(HostWorld, RenamesInPlaceSendCode9ToEveryChannelBelow) {
    HostItem arm = scene.addObject("Arm");
    HostItem bone = scene.addBone(arm, "Bone");
    HostItem other = scene.addObject("Other");
    HostChannel own = scene.addChannel(items->chanGroup(arm), "Own");
    HostChannel ofBone = scene.addChannel(items->chanGroup(bone), "Twist");
    HostChannel morph = scene.addMorphChannel(arm, "Smile");
    HostChannel elsewhere = scene.addChannel(items->chanGroup(other), "Own");
    int data = 0;
    for (HostChannel c : {own, ofBone, morph, elsewhere})
        chans->setChannelEvent(c, recordChannel, &data);

    // Takes what was heard since the last call and empties the record, so each rename is judged by
    // itself. It returns a value, so it uses EXPECT: an ASSERT may be used only in functions
    // returning void.
    auto heard = [&]() {
        std::vector<HostChannel> got;
        for (const ChannelHeard &h : channelHeard) {
            EXPECT_EQ(h.code, CHANNEL_EVENT_RENAME);
            got.push_back(h.channel);
        }
        channelHeard.clear();
        return got;
    };

    scene.renameChannel(own, "Own2");
    EXPECT_EQ(heard(), std::vector<HostChannel>{own});
    EXPECT_STREQ(chans->channelName(own), "Own2");

    scene.renameGroup(scene.morphGroup(arm), "Morphs");
    EXPECT_EQ(heard(), std::vector<HostChannel>{morph});

    scene.renameItem(arm, "Limb");
    // The object's own channel comes first, then the bone's, then the morph, although the bone and
    // the morph hang in groups of their own.
    EXPECT_EQ(heard(), (std::vector<HostChannel>{own, ofBone, morph}));
    EXPECT_STREQ(items->name(arm), "Limb");
    EXPECT_STREQ(chans->groupName(items->chanGroup(arm)), "Limb");
    EXPECT_TRUE(scene.isLive(own));  // handles stay
}

// The other kind of rename. To whoever watches the channels it looks like a deletion: they get
// code 0, the old handles go stale and no callback is carried over. The item and its group keep
// their handles, so the new channels can be found again from there.
TEST_F(HostWorld, RebuildingRenameKeepsTheItemAndRemakesItsChannels) {
    HostItem arm = scene.addObject("Arm");
    scene.addStandardChannels(arm);
    HostItem bone = scene.addBone(arm, "Bone");
    HostChannel twist = scene.addChannel(items->chanGroup(bone), "Twist", LWET_ANGLE);
    HostChannel heading = scene.itemChannel(arm, "Rotation.H");
    // One key, so that the test can see whether the curve moves over to the channel that replaces
    // this one.
    envs->createKey(chans->channelEnvelope(heading), 1.0, 0.5);
    int data = 0;
    chans->setChannelEvent(heading, recordChannel, &data);
    chans->setChannelEvent(twist, recordChannel, &data);
    HostChanGroup group = items->chanGroup(arm);

    scene.renameItemRebuild(arm, "Limb");
    ASSERT_EQ(channelHeard.size(), 2u);
    EXPECT_EQ(channelHeard[0].channel, heading);
    EXPECT_EQ(channelHeard[0].code, CHANNEL_EVENT_DESTROY);
    EXPECT_EQ(channelHeard[1].channel, twist);
    EXPECT_FALSE(scene.isLive(heading));
    EXPECT_FALSE(scene.isLive(twist));

    EXPECT_STREQ(items->name(arm), "Limb");
    EXPECT_EQ(items->chanGroup(arm), group);
    EXPECT_STREQ(chans->groupName(group), "Limb");
    // The old handle is stale, so the channel has to be looked up again by item and name.
    HostChannel newHeading = scene.itemChannel(arm, "Rotation.H");
    ASSERT_NE(newHeading, nullptr);
    EXPECT_NE(newHeading, heading);
    EXPECT_EQ(chans->channelType(newHeading), LWET_ANGLE);
    EXPECT_EQ(envs->evaluate(chans->channelEnvelope(newHeading), 1.0), 0.5);
    // The nine standard channels once each: the old ones were removed, not left beside the new
    // ones.
    EXPECT_EQ(channelNames(group).size(), 9u);
    EXPECT_EQ(chans->channelType(scene.itemChannel(bone, "Twist")), LWET_ANGLE);
    // The new channels carry no callbacks.
    EXPECT_EQ(scene.callbackCount(&data), 0);
}

// ----------------------------------------------------------------- deletion

TEST_F(HostWorld, DeletingAnItemRenumbersTheRestAndSendsChangeID) {
    HostItem a = scene.addObject("A");        // 1
    HostItem b = scene.addObject("B");        // 2
    HostItem bBone = scene.addBone(b, "bb");  // 3, goes with B
    HostItem c = scene.addObject("C");        // 4 -> 2
    HostItem l = scene.addLight("L");         // 5 -> 3
    // The light hangs from the object that is about to go, to show that a surviving child loses
    // its parent instead of pointing at whichever item takes over the number.
    scene.setItemParent(l, b);
    scene.addStandardChannels(b);
    HostChannel bx = scene.itemChannel(b, "Position.X");
    HostChannel boneChannel = scene.addChannel(items->chanGroup(bBone), "Twist");
    int data = 0;
    chans->setChannelEvent(bx, recordChannel, &data);
    chans->setChannelEvent(boneChannel, recordChannel, &data);
    (void)a;
    ASSERT_EQ(item(5), l);

    Recorder *r = newInstance();
    // Takes the bone along, so two numbers fall out and the later items move down by two. The
    // instance above was created after the scene was built, so it hears of this change only.
    scene.deleteItem(b);

    // Channels first, with code 0, while the items are still there.
    ASSERT_EQ(channelHeard.size(), 2u);
    EXPECT_EQ(channelHeard[0].code, CHANNEL_EVENT_DESTROY);
    EXPECT_EQ(channelHeard[1].channel, boneChannel);
    EXPECT_FALSE(scene.isLive(bx));
    // All changes come in a single call. Number 3 stands in it both as an old handle that is gone
    // and as the new handle of the light, so a receiver must translate each handle it keeps once,
    // from its old value.
    ASSERT_EQ(r->changes.size(), 1u);
    // Read in pairs: 2 and 3 are gone, 4 becomes 2, 5 becomes 3. Item 1 kept its number and is not
    // mentioned.
    EXPECT_EQ(r->changes[0], (std::vector<HostItem>{item(2), nullptr, item(3), nullptr, item(4),
                                                    item(2), item(5), item(3)}));
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0].code, MASTER_EVENT_NOTIFY);

    EXPECT_EQ(scene.itemCount(), 3);
    EXPECT_STREQ(items->name(item(2)), "C");
    EXPECT_STREQ(items->name(item(3)), "L");
    // Only three items are left, so the number 4 no longer names anything.
    EXPECT_EQ(items->name(item(4)), nullptr);
    EXPECT_EQ(items->parent(item(3)), nullptr);  // its parent went away
    EXPECT_EQ(names(topGroups()), (std::vector<std::string>{"A", "C", "L"}));
    EXPECT_EQ(items->first(ITEM_OBJECT, nullptr), item(1));
    EXPECT_EQ(items->next(item(1)), item(2));
    EXPECT_EQ(scene.findItem("C"), item(2));
    (void)c;
}

// No item comes after the deleted one, so nothing is renumbered and its own pair is the whole
// list. The one notification is still sent.
TEST_F(HostWorld, DeletingTheLastItemSendsOnlyItsOwnPairAndNotifies) {
    scene.addObject("A");
    HostItem b = scene.addObject("B");
    Recorder *r = newInstance();
    scene.deleteItem(b);
    ASSERT_EQ(r->changes.size(), 1u);
    EXPECT_EQ(r->changes[0], (std::vector<HostItem>{item(2), nullptr}));
    EXPECT_EQ(r->events.size(), 1u);
}

// ------------------------------------------------------- instances, misuse

TEST_F(HostWorld, CallbackLeftByADestroyedInstanceIsMisuseAndNeverDelivered) {
    HostChannel c = scene.addChannel(scene.addGroup(nullptr, "G"), "C");
    Recorder *r = newInstance();
    chans->setChannelEvent(c, recordChannel, r);
    EXPECT_EQ(host.instances().callbacksInstalled(r), 1);
    // The recorder is deleted here while its callback is still on the channel. From this line on r
    // is only a value to look up by and must not be dereferenced.
    host.instances().destroy(r);
    ASSERT_EQ(host.misuseLog().size(), 1u);
    EXPECT_NE(host.misuseLog()[0].find("still installed"), std::string::npos);
    // The report names the channel as group and channel joined by a colon, so the forgotten
    // callback can be traced.
    EXPECT_NE(host.misuseLog()[0].find(", on \"G:C\""), std::string::npos) << host.misuseLog()[0];
    EXPECT_EQ(host.instances().callbacksInstalled(r), 0);

    // Would normally call the callback with code 9. As its owner is gone the host skips the call
    // and logs a second misuse instead.
    scene.renameChannel(c, "D");
    EXPECT_TRUE(channelHeard.empty());
    ASSERT_EQ(host.misuseLog().size(), 2u);
    EXPECT_NE(host.misuseLog()[1].find("not delivered"), std::string::npos);
}

// The proper order: a null callback with the same data withdraws the earlier one, and only then is
// the instance destroyed. The one misuse in the log comes from the second destroy, not the first.
TEST_F(HostWorld, InstanceThatWithdrawsBeforeDestroyIsClean) {
    HostChannel c = scene.addChannel(scene.addGroup(nullptr, "G"), "C");
    Recorder *r = newInstance();
    chans->setChannelEvent(c, recordChannel, r);
    chans->setChannelEvent(c, nullptr, r);
    EXPECT_TRUE(host.instances().destroy(r));
    // Refused by looking r up among the live instances, so recDestroy does not run again on a
    // recorder that is already deleted.
    EXPECT_FALSE(host.instances().destroy(r));  // not live any more
    ASSERT_EQ(host.misuseLog().size(), 1u);
    EXPECT_NE(host.misuseLog()[0].find("not a live instance"), std::string::npos);
}

// A callback that withdraws another one while the host delivers: the
// withdrawn one is not called.
void *withdrawTarget = nullptr;
// Looks up the channel service itself, as a plain function has no fixture to take it from. It
// removes the callback of withdrawTarget from the channel being delivered, then records its own
// call.
int withdrawOther(void *data, HostChannel channel, int code, void *eventData) {
    const ChannelInfo *ci =
        static_cast<const ChannelInfo *>(hostsim::Host::globalLookup(SERVICE_CHANNEL_INFO, 0));
    ci->setChannelEvent(channel, nullptr, withdrawTarget);
    return recordChannel(data, channel, code, eventData);
}

// Relies on delivery in the order of installing: the first callback removes the second before its
// turn comes. A host that worked through a list copied beforehand, without checking it again,
// would still call the second one.
TEST_F(HostWorld, CallbackWithdrawnDuringDeliveryIsNotCalled) {
    HostChannel c = scene.addChannel(scene.addGroup(nullptr, "G"), "C");
    int first = 0, second = 0;
    withdrawTarget = &second;
    chans->setChannelEvent(c, withdrawOther, &first);
    chans->setChannelEvent(c, recordChannel, &second);
    scene.renameChannel(c, "D");
    ASSERT_EQ(channelHeard.size(), 1u);
    EXPECT_EQ(channelHeard[0].data, &first);
}

// Exercises the handler's tables through the host: create, copy and describe end up in recCreate,
// recCopy and recDescln.
TEST_F(HostWorld, InstancesAreMadeCopiedAndDescribedThroughTheTables) {
    Recorder *a = newInstance();
    Recorder *b = newInstance();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(host.instances().live(), (std::vector<void *>{a, b}));
    EXPECT_EQ(host.instances().copy(a, b), "");
    EXPECT_EQ(host.instances().describe(a), "Recorder");
    // An address the host never created. Copying to it must be refused and logged, without
    // reaching recCopy.
    int stranger = 0;
    EXPECT_EQ(host.instances().copy(a, &stranger), "not live");
    EXPECT_EQ(host.misuseLog().size(), 1u);
}

}  // namespace
