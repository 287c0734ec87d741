// The substitute host's world as the services show it: the scene model
// (items, the channel tree, handles), envelope answers, and the handle of
// an envelope found again from its low 32 bits.
#include <gtest/gtest.h>
#include <stdint.h>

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
#include "host/time_info.h"
#include "host_world.h"
#include "hostsim/core/host.h"
#include "hostsim/services/scene_services.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace {

using hostsim::Scene;
using namespace host_world;

// ------------------------------------------------------------------ the tree

TEST_F(HostWorld, ChannelTreeHasOneOutermostGroupAndAGroupPerItem) {
    // Both bones are made under Arm, but Lower also has Upper as its parent bone. That separates
    // the item hierarchy from the group hierarchy, which the checks below compare.
    HostItem arm = scene.addObject("Arm");
    HostItem upper = scene.addBone(arm, "Upper");
    HostItem lower = scene.addBone(arm, "Lower", upper);
    HostItem sun = scene.addLight("Sun");
    HostItem cam = scene.addCamera("Cam");
    scene.addStandardChannels(arm);
    scene.addStandardChannels(lower);
    HostChannel smile = scene.addMorphChannel(arm, "Smile");

    // Bones are missing from the outermost level because their groups hang below their object's
    // group; the others appear in the order they were added.
    EXPECT_EQ(names(topGroups()), (std::vector<std::string>{"Arm", "Sun", "Cam"}));
    HostChanGroup armGroup = items->chanGroup(arm);
    // The parent of a top group is a real group whose own parent is null. Code that climbs the
    // tree therefore meets one more level above the items before it ends.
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
    // The two hierarchies differ here: Lower's group is a sibling of Upper's, while its item
    // parent is Upper.
    EXPECT_EQ(chans->groupParent(items->chanGroup(lower)), armGroup);
    EXPECT_EQ(items->parent(lower), upper);
    EXPECT_EQ(items->parent(upper), arm);

    EXPECT_EQ(
        channelNames(items->chanGroup(lower)),
        (std::vector<std::string>{"Position.X", "Position.Y", "Position.Z", "Rotation.H",
                                  "Rotation.P", "Rotation.B", "Scale.X", "Scale.Y", "Scale.Z"}));
    // The type follows from the kind of channel: rotation is an angle, position a distance, and a
    // morph a percentage.
    HostChannel heading = scene.itemChannel(arm, "Rotation.H");
    EXPECT_EQ(chans->channelType(heading), LWET_ANGLE);
    EXPECT_EQ(chans->channelType(scene.itemChannel(arm, "Position.Y")), CHANNEL_TYPE_DISTANCE);
    EXPECT_EQ(chans->channelType(smile), LWET_PERCENT);
    EXPECT_STREQ(chans->groupName(chans->channelParent(smile)), Scene::MORPH_GROUP_NAME);
    EXPECT_EQ(chans->groupParent(chans->channelParent(smile)), armGroup);
    EXPECT_NE(chans->channelEnvelope(heading), nullptr);
}

TEST_F(HostWorld, ItemWalkFollowsHostOrderPerTypeAndBonesPerObject) {
    // The kinds and the owners of the bones are deliberately interleaved, so a walk that merely
    // went on to the next id would give a wrong list. For instance, A's bones have ids 4 and 6,
    // with B's bone at 5 between them.
    HostItem a = scene.addObject("A");
    HostItem l1 = scene.addLight("L1");
    HostItem b = scene.addObject("B");
    HostItem a1 = scene.addBone(a, "a1");
    HostItem b1 = scene.addBone(b, "b1");
    HostItem a2 = scene.addBone(a, "a2");
    HostItem l2 = scene.addLight("L2");

    // Ids are small, consecutive and in host order.
    EXPECT_EQ(a, item(1));
    EXPECT_EQ(l2, item(7));
    // The object matters for bones alone and is null for the other kinds. A bone walk with a null
    // object is expected to be empty, not to give the bones of the whole scene.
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
        // The type and the object go to first alone; next gets just the item and must find the
        // rest of the walk from it.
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
    // The fixed seed repeats the same run with a given standard library, so a failing step can be
    // reached again. Another library may map the numbers differently.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1, so n must be at least 1; the callers below check for an empty list or
    // cannot have one.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int step = 0; step < 300; ++step) {
        std::vector<HostItem> all = scene.items();
        std::vector<HostItem> objects;
        for (HostItem i : all)
            if (scene.itemType(i) == ITEM_OBJECT) objects.push_back(i);
        // Below eight items only the four adding cases can be drawn. From eight on, two of six
        // draws delete, so the list keeps changing instead of running empty.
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
                if (!objects.empty()) {
                    HostItem object =
                        objects[static_cast<size_t>(pick(static_cast<int>(objects.size())))];
                    // Null when the object has no bone yet, and then both outcomes of the draw add
                    // a bone without a parent bone.
                    HostItem parent = items->first(ITEM_BONE, object);
                    scene.addBone(object, "B", pick(2) ? parent : nullptr);
                }
                break;
            default:
                // Reached with eight items or more, so there is something to pick from.
                scene.deleteItem(all[static_cast<size_t>(pick(static_cast<int>(all.size())))]);
                break;
        }

        // What each walk must give, read from the item list itself.
        all = scene.items();
        std::vector<std::pair<int, HostItem>> walks = {
            {ITEM_OBJECT, nullptr}, {ITEM_LIGHT, nullptr}, {ITEM_CAMERA, nullptr}};
        // Lights are asked for bones as well; the expected list is then empty, and the last check
        // of the test requires that asking is not logged as misuse.
        for (HostItem i : all)
            if (scene.itemType(i) == ITEM_OBJECT || scene.itemType(i) == ITEM_LIGHT)
                walks.push_back({ITEM_BONE, i});  // a light has no bones
        for (const auto &w : walks) {
            // The expected list comes from a plain filter over the item list, so it does not
            // depend on first and next, which are what is being tested.
            std::vector<HostItem> expected, got;
            for (HostItem i : all)
                if (scene.itemType(i) == w.first &&
                    (w.first != ITEM_BONE || scene.boneObject(i) == w.second))
                    expected.push_back(i);
            for (HostItem i = items->first(w.first, w.second); i; i = items->next(i)) {
                got.push_back(i);
                // Stops once the walk is longer than the item list, so a loop in the links ends as
                // a failed comparison, not as a test that hangs.
                if (got.size() > all.size()) break;  // a walk that never ends
            }
            // Ends the test at the first wrong walk, since later steps would build on the same
            // broken state and just repeat the failure.
            ASSERT_EQ(got, expected) << "step " << step << ", type " << w.first;
        }
    }
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(HostWorld, NullNamesAreAnsweredAsNull) {
    HostItem thing = scene.addObject(nullptr);
    // A null name has to come back as null, not as an empty string, for items, groups and channels
    // alike. EXPECT_EQ on the pointers tells the two apart, which a string comparison could not
    // do.
    HostChanGroup g = scene.addGroup(items->chanGroup(thing), nullptr);
    HostChannel c = scene.addChannel(g, nullptr);
    EXPECT_EQ(items->name(thing), nullptr);
    EXPECT_EQ(chans->groupName(items->chanGroup(thing)), nullptr);
    EXPECT_EQ(chans->groupName(g), nullptr);
    EXPECT_EQ(chans->channelName(c), nullptr);
    EXPECT_EQ(chans->channelParent(c), g);
    // A channel with no parent group at all.
    HostChannel loose = scene.addChannel(nullptr, "Loose");
    // With no group to belong to, the channel answers null as its parent, and the empty log below
    // shows that this counts as a normal answer.
    EXPECT_EQ(chans->channelParent(loose), nullptr);
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(HostWorld, NullAndStaleHandlesGetNoneAndStaleOnesAreMisuse) {
    HostEnvelope env = nullptr;
    HostChannel c = destroyedChannel("Scale.Z", &env);

    // Null is a legitimate question with an empty answer: null, 0 or 0.0, according to the return
    // type, and nothing is logged.
    EXPECT_EQ(chans->channelName(nullptr), nullptr);
    EXPECT_EQ(envs->evaluate(nullptr, 1.0), 0.0);
    EXPECT_EQ(chans->setChannelEvent(nullptr, recordChannel, this), 0);
    EXPECT_EQ(items->chanGroup(nullptr), nullptr);
    EXPECT_TRUE(host.misuseLog().empty()) << host.misuseLog()[0];

    // From here the handles are not null but no longer live, or were never given out. The answers
    // look the same as for null, but the six calls must leave six reports.
    EXPECT_EQ(chans->channelName(c), nullptr);
    EXPECT_EQ(chans->channelEnvelope(c), nullptr);
    EXPECT_EQ(chans->setChannelEvent(c, recordChannel, this), 0);
    EXPECT_EQ(envs->createKey(env, 0.0, 1.0), nullptr);
    EXPECT_EQ(items->name(item(99)), nullptr);
    EXPECT_EQ(chans->groupName(reinterpret_cast<HostChanGroup>(uintptr_t(0x1234))), nullptr);
    // An ASSERT, because the lines below index into the log; entry 3 is the fourth stale call,
    // createKey.
    ASSERT_EQ(host.misuseLog().size(), 6u);
    EXPECT_NE(host.misuseLog()[0].find("channelName"), std::string::npos) << host.misuseLog()[0];
    EXPECT_NE(host.misuseLog()[3].find("createKey"), std::string::npos) << host.misuseLog()[3];
}

// The whole text of each service's stale-handle report: the service, the
// member, what kind of handle and which.
TEST_F(HostWorld, StaleHandleMisuseNamesServiceMemberAndHandle) {
    HostEnvelope env = nullptr;
    HostChannel c = destroyedChannel("Position.X", &env);
    HostItem gone = item(42);
    HostChanGroup strangerGroup = reinterpret_cast<HostChanGroup>(uintptr_t(0x1234));
    // The expected texts are put together with the host's own handle formatter, as the handle
    // values can differ from run to run.
    const std::string ch = hostsim::handleText(c);
    const std::string en = hostsim::handleText(env);

    // The call is wrapped in a function so that the loop can count the reports before and after
    // it; the members have different signatures and share no common pointer type.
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
        const size_t before = host.misuseLog().size();
        k.call();
        // Exactly one new report is required. Without the ASSERT, back() could compare the report
        // of the previous case when this one logged nothing.
        ASSERT_EQ(host.misuseLog().size(), before + 1);
        EXPECT_EQ(host.misuseLog().back(), k.expected);
    }
}

TEST_F(HostWorld, NextGroupAndNextChannelStopAtAForeignPrevious) {
    HostItem a = scene.addObject("A");
    HostItem b = scene.addObject("B");
    scene.addStandardChannels(a);
    scene.addStandardChannels(b);
    // Both objects have a channel called "Position.X", so a lookup by name would find one in A's
    // group too. The previous channel must be matched by handle, and as it is not in that group
    // the walk ends.
    HostChannel ofB = scene.itemChannel(b, "Position.X");
    EXPECT_EQ(chans->nextChannel(items->chanGroup(a), ofB), nullptr);
    // The previous group is a live one, but it is a sibling of the group being walked and not one
    // of its children.
    EXPECT_EQ(chans->nextGroup(items->chanGroup(a), items->chanGroup(b)), nullptr);
}

// ----------------------------------------------------------------- envelopes

struct EvalCase {
    double time;
    double expected;
};

// Joins the world fixture with a time and value pair per case, so the key setup in the test is
// made anew for each of them.
class HostEnvelopeEval : public HostWorld, public ::testing::WithParamInterface<EvalCase> {};

// Keys (0, 0), (1, 10), (3, 30): linear between keys, held flat outside.
TEST_P(HostEnvelopeEval, LinearBetweenKeysConstantOutside) {
    HostChannel c = scene.addChannel(scene.addGroup(nullptr, "G"), "C");
    HostEnvelope env = chans->channelEnvelope(c);
    // Made out of order: the envelope keeps them sorted.
    envs->createKey(env, 3.0, 30.0);
    // The first key made is the one at 3, so these two have to be inserted in front of it. If they
    // were merely appended, the search for the keys around a time would go wrong.
    envs->createKey(env, 0.0, 0.0);
    envs->createKey(env, 1.0, 10.0);
    EXPECT_DOUBLE_EQ(envs->evaluate(env, GetParam().time), GetParam().expected);
    // Asking through the channel must give the same number as asking its envelope.
    EXPECT_DOUBLE_EQ(chans->channelEvaluate(c, GetParam().time), GetParam().expected);
}

// Inside the keys, 0.25 gives 10 * 0.25 = 2.5, and 2.0 lies halfway from 10 to 30, which is 20. At
// 2.9 the share is 1.9 / 2 = 0.95, so 10 + 20 * 0.95 = 29. Times -1 and 7 lie outside and take the
// end values 0 and 30.
INSTANTIATE_TEST_SUITE_P(HostEnvelope, HostEnvelopeEval,
                         ::testing::Values(EvalCase{-1.0, 0.0}, EvalCase{0.0, 0.0},
                                           EvalCase{0.25, 2.5}, EvalCase{1.0, 10.0},
                                           EvalCase{2.0, 20.0}, EvalCase{2.9, 29.0},
                                           EvalCase{3.0, 30.0}, EvalCase{7.0, 30.0}));

// Every size of envelope from 1 key to past a power of two, and one of
// thousands: on each key exactly its value, halfway between two keys the
// mean of theirs, just after a key close to it; checked against the keys
// made, one by one. The keys lie at irregular times.
TEST_F(HostWorld, EvaluationFindsTheRightKeysAtEverySize) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    // The sizes sit just below, on and just above powers of two, where a search by halving tends
    // to be off by one; 4097 does the same for a large envelope.
    for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 4097}) {
        HostEnvelope env = chans->channelEnvelope(scene.addChannel(g, "C"));
        std::vector<hostsim::KeyValue> made;
        double t = -2.0;
        for (int k = 0; k < n; ++k) {
            // The steps are multiples of an eighth of a second, so the sums are exact in binary.
            // The first keys fall at -1.75 and -1.0, from gaps of 0.25 and 0.75.
            t += 0.25 + (k * 37 % 11) / 8.0;              // gaps of 0.25 to 1.5 s
            made.push_back({t, (k * 7919 % 101) / 7.0});  // most not exact in binary
            envs->createKey(env, t, made.back().value);
        }
        // Also shows that no two keys were taken for the same one, since a key made too close to
        // another would replace its value and leave fewer.
        ASSERT_EQ(scene.keys(env).size(), static_cast<size_t>(n));
        EXPECT_EQ(envs->evaluate(env, made.front().time - 1), made.front().value) << n;
        EXPECT_EQ(envs->evaluate(env, made.back().time + 1), made.back().value) << n;
        for (int k = 0; k < n; ++k) {
            const hostsim::KeyValue &a = made[static_cast<size_t>(k)];
            // Compared exactly, not nearly: on a key the stored value itself is wanted, with no
            // rounding from interpolation.
            ASSERT_EQ(envs->evaluate(env, a.time), a.value) << n << " keys, key " << k;
            // The last key has no following one to interpolate towards.
            if (k + 1 == n) break;
            const hostsim::KeyValue &b = made[static_cast<size_t>(k) + 1];
            // The interpolated value may be rounded differently from the mean worked out here, so
            // this allows a few units in the last place.
            ASSERT_DOUBLE_EQ(envs->evaluate(env, (a.time + b.time) / 2), (a.value + b.value) / 2)
                << n << " keys, after key " << k;
            // A point very near the key's later side shows up a search that still picks the
            // interval before it; the halfway check alone would not try that edge.
            const double justAfter = a.time + (b.time - a.time) / 1024;
            ASSERT_DOUBLE_EQ(envs->evaluate(env, justAfter), a.value + (b.value - a.value) / 1024)
                << n << " keys, just after key " << k;
        }
    }
}

TEST_F(HostWorld, EnvelopeWithoutKeysIsZeroAndChannelWithoutEnvelopeHasNone) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    HostChannel keyed = scene.addChannel(g, "Keyed");
    // The last argument leaves the channel without an envelope. That is a different case from an
    // envelope without keys, though both evaluate to 0.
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
    const double tol = Scene::KEY_TIME_TOLERANCE;
    EXPECT_EQ(envs->findKey(env, 1.0), k1);
    // Half the tolerance to either side still finds the key and twice the tolerance does not; the
    // exact limit is left untested.
    EXPECT_EQ(envs->findKey(env, 1.0 + tol / 2), k1);
    EXPECT_EQ(envs->findKey(env, 1.0 - tol / 2), k1);
    EXPECT_EQ(envs->findKey(env, 1.0 + tol * 2), nullptr);
    EXPECT_EQ(envs->findKey(env, 1.5), nullptr);

    // A key made within the tolerance of another is that key with a new value.
    EXPECT_EQ(envs->createKey(env, 1.0 + tol / 2, 6.0), k1);
    // The count stays at 2 and the handle is k1 again, so the second createKey changed the value
    // in place.
    ASSERT_EQ(scene.keys(env).size(), 2u);
    EXPECT_EQ(scene.keys(env)[0].value, 6.0);

    double got = 0;
    EXPECT_EQ(envs->keyGet(env, k2, KEY_TAG_TIME, &got), 1);
    EXPECT_EQ(got, 2.0);
    double v = 9.5;
    EXPECT_EQ(envs->keySet(env, k2, KEY_TAG_VALUE, &v), 1);
    EXPECT_EQ(envs->keyGet(env, k2, KEY_TAG_VALUE, &got), 1);
    EXPECT_EQ(got, 9.5);
    // Set to a value that no key has, so that an unknown tag can be seen to answer 0 and leave the
    // output untouched.
    got = -1;
    EXPECT_EQ(envs->keyGet(env, k2, 77, &got), 0);
    EXPECT_EQ(got, -1);

    // Moving a key in time keeps the walk in time order.
    double t = 0.5;
    // k2 moves from 2.0 to 0.5, in front of k1 at 1.0. The handles stay good through the
    // reordering, and passing null to nextKey then gives k2 as the first key.
    EXPECT_EQ(envs->keySet(env, k2, KEY_TAG_TIME, &t), 1);
    EXPECT_EQ(envs->nextKey(env, nullptr), k2);
    EXPECT_EQ(envs->nextKey(env, k2), k1);
    EXPECT_EQ(envs->nextKey(env, k1), nullptr);
}

TEST_F(HostWorld, KeyOfAnotherEnvelopeIsRefused) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    HostEnvelope e1 = chans->channelEnvelope(scene.addChannel(g, "A"));
    HostEnvelope e2 = chans->channelEnvelope(scene.addChannel(g, "B"));
    HostEnvKey k = envs->createKey(e1, 1.0, 1.0);
    double got = 0;
    // The key is live and so is the envelope, but they do not belong together. The call answers 0
    // and leaves one misuse report, so the pair is checked and not just the two handles.
    EXPECT_EQ(envs->keyGet(e2, k, KEY_TAG_VALUE, &got), 0);
    EXPECT_EQ(host.misuseLog().size(), 1u);
}

// ----------------------------------------------------------- graph editor

TEST_F(HostWorld, EnvelopeIsFoundAgainFromItsLow32Bits) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    HostEnvelope e1 = chans->channelEnvelope(scene.addChannel(g, "A"));
    HostEnvelope e2 = chans->channelEnvelope(scene.addChannel(g, "B"));
    uintptr_t raw = reinterpret_cast<uintptr_t>(e2);
    // Drops the upper half of a 64-bit handle, which is what happens to an id passed as a 32-bit
    // number. Two envelopes are made so that finding the right one means something.
    uint32_t low = static_cast<uint32_t>(raw);
    EXPECT_EQ(scene.envelopeFromLow32(low), e2);
    EXPECT_EQ(scene.envelopeFromLow32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e1))), e1);
    // On a 32-bit build the low half is the whole handle, so the inequality would not hold there.
    if (sizeof(void *) == 8) {
        // The 64-bit host's handles do not fit in 32 bits, so only the low
        // half can be the id of "GE_SetEnvID".
        EXPECT_NE(raw, uintptr_t(low));
    }
    // A number that matches no envelope gives null, not the nearest one.
    EXPECT_EQ(scene.envelopeFromLow32(low + 1000), nullptr);
}

TEST_F(HostWorld, EditOpensOneEnvelopeAndSetEnvIDAddsByLow32Bits) {
    HostChanGroup g = scene.addGroup(nullptr, "G");
    HostEnvelope e1 = chans->channelEnvelope(scene.addChannel(g, "A"));
    HostChannel cb = scene.addChannel(g, "B");
    HostEnvelope e2 = chans->channelEnvelope(cb);
    // Just its address is used: edit has to pass the caller's pointer on unchanged, whatever it
    // points to.
    int data = 0;
    EXPECT_EQ(envs->edit(nullptr, e1, 0, &data), 1);
    ASSERT_EQ(scene.editCalls().size(), 1u);
    EXPECT_EQ(scene.editCalls()[0].envelope, e1);
    EXPECT_EQ(scene.editCalls()[0].data, &data);
    EXPECT_EQ(scene.graphEditorList(), std::vector<HostEnvelope>{e1});

    CommandFunc *command = reinterpret_cast<CommandFunc *>(host.globalLookup(SERVICE_COMMAND, 0));
    ASSERT_NE(command, nullptr);
    // The id as a module writes it: the low 32 bits as a signed number.
    int32_t id = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e2)));
    std::string line = "GE_SetEnvID " + std::to_string(id) + " 1";
    // The trailing 1 adds to what the editor already shows, so e1 stays in the list in front of
    // e2.
    EXPECT_EQ(command(line.c_str()), 1);
    EXPECT_EQ(command(line.c_str()), 1);  // added once only
    EXPECT_EQ(scene.graphEditorList(), (std::vector<HostEnvelope>{e1, e2}));
    // Written unsigned, it is the same envelope.
    std::string unsignedLine = "GE_SetEnvID " + std::to_string(static_cast<uint32_t>(id)) + " 0";
    EXPECT_EQ(command(unsignedLine.c_str()), 1);
    // With a trailing 0 the list is replaced, so e1 is gone and just the named envelope is left.
    EXPECT_EQ(scene.graphEditorList(), std::vector<HostEnvelope>{e2});

    // A destroyed channel's envelope leaves the list and is not found again.
    scene.destroyChannel(cb);
    // e2 was the one entry left, so destroying its channel empties the list.
    EXPECT_TRUE(scene.graphEditorList().empty());
    // The same line that worked before now answers 0, as the search by low bits looks among live
    // envelopes.
    EXPECT_EQ(command(line.c_str()), 0);
    EXPECT_EQ(scene.commandLog().back().status, "no such envelope");
}

}  // namespace
