// What each happening in the substitute host's world delivers: time changes
// and commands, shutdown, notifications, per-channel callbacks, deletion
// and renumbering, and the instances' own misuse.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/channel_info.h"
#include "host/command.h"
#include "host/envelopes.h"
#include "host/item_info.h"
#include "host/master_handler.h"
#include "host/scene_info.h"
#include "host/time_info.h"
#include "host_world.h"
#include "hostsim/core/host.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace {

using hostsim::Scene;
using namespace host_world;

// ------------------------------------------------------------ clock, commands

TEST_F(HostWorld, TimeChangeUpdatesTimeInfoBeforeEvent2ReachesEveryInstance) {
    // Two instances, so that delivery to just the first one would show.
    Recorder *r1 = newInstance();
    Recorder *r2 = newInstance();
    scene.setFramesPerSecond(24.0);
    // One second at 24 frames per second is frame 24. The rate has to be set first for the frame
    // to come out so.
    scene.setTime(1.0);
    EXPECT_EQ(timeInfoSeen->time, 1.0);
    EXPECT_EQ(timeInfoSeen->frame, 24);
    for (Recorder *r : {r1, r2}) {
        // Exactly one event each: setting the frame rate sent none, and the time change was not
        // sent twice.
        ASSERT_EQ(r->events.size(), 1u);
        EXPECT_EQ(r->events[0].code, MASTER_EVENT_TIME);
        EXPECT_EQ(r->events[0].time, 1.0);
    }
    const SceneInfo *info =
        static_cast<const SceneInfo *>(host.globalLookup(SERVICE_SCENE_INFO, 0));
    EXPECT_EQ(info->framesPerSecond, 24.0);
}

// The command event comes first and the time event second, so an instance hears the command's text
// before the clock's new time. Frame 45 is 1.5 seconds because the world starts at 30 frames per
// second.
TEST_F(HostWorld, GoToFrameSendsTheCommandThenMovesTheClock) {
    Recorder *r = newInstance();
    // The lookup returns an object pointer, and turning that into a function pointer takes
    // reinterpret_cast; static_cast would not compile.
    CommandFunc *command = reinterpret_cast<CommandFunc *>(host.globalLookup(SERVICE_COMMAND, 0));
    EXPECT_EQ(command("GoToFrame 45"), 1);
    EXPECT_EQ(timeInfoSeen->frame, 45);
    EXPECT_DOUBLE_EQ(timeInfoSeen->time, 1.5);
    ASSERT_EQ(r->events.size(), 2u);
    EXPECT_EQ(r->events[0].code, MASTER_EVENT_COMMAND);
    EXPECT_EQ(r->events[0].text, "GoToFrame 45");
    EXPECT_EQ(r->events[1].code, MASTER_EVENT_TIME);
    EXPECT_DOUBLE_EQ(r->events[1].time, 1.5);
    // Frames before zero are valid targets, so the minus sign must not count as a bad argument.
    EXPECT_EQ(command("GoToFrame -2"), 1);
    EXPECT_EQ(timeInfoSeen->frame, -2);
}

// A command line the host must turn down and the status text it must give for it.
struct RefusedCase {
    const char *line;
    const char *status;
};

// HostWorld is a plain fixture, also used with TEST_F, so the parameter comes in through
// WithParamInterface beside it.
class HostRefusedCommand : public HostWorld, public ::testing::WithParamInterface<RefusedCase> {};

// The instance is made before the command is sent, so it is there to hear anything the host might
// wrongly deliver.
TEST_P(HostRefusedCommand, IsLoggedSendsNothingAndLeavesTheClock) {
    expectRefused(GetParam().line, GetParam().status, newInstance());
    EXPECT_EQ(timeInfoSeen->frame, 0);
}

// Command names are case-sensitive, and an argument must be a whole number with nothing after it:
// "3x" fails. 2147483648 is one more than a 32-bit signed int holds. GE_SetEnvID with one argument
// is badly formed, while with two it gets as far as looking for the envelope. "Quit now" must be
// refused rather than taken as Quit.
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
    // Static because the local struct's event function below can't reach automatic variables. The
    // flags also outlive the Recorders, which are gone by the time they are read.
    static bool gone[2];
    // Statics keep their values when the test is repeated in one process, so they are reset by
    // hand.
    gone[0] = gone[1] = false;
    Recorder *r1 = newInstance();
    Recorder *r2 = newInstance();
    r1->destroyed = &gone[0];
    r2->destroyed = &gone[1];
    // Every instance hears "Quit" before any instance is destroyed.
    static int quitsBeforeDestroy;
    quitsBeforeDestroy = 0;
    // Stands in front of recEvent and counts a command only while both instances exist. If the
    // host sent Quit and destroyed one instance at a time, the second Quit would find a flag set
    // and the count would stop at 1.
    struct Watch {
        static double event(void *inst, const MasterAccess *access) {
            if (access->eventCode == MASTER_EVENT_COMMAND && !gone[0] && !gone[1])
                ++quitsBeforeDestroy;
            return recEvent(inst, access);
        }
    };
    record.event = Watch::event;
    // The changed record has to be handed over again before shutdown; the two instances made
    // earlier are then called through the new event function.
    host.instances().setHandler(record);
    host.shutdown();
    EXPECT_EQ(quitsBeforeDestroy, 2);
    EXPECT_TRUE(gone[0] && gone[1]);
    EXPECT_TRUE(host.instances().live().empty());
    // Read from the host's own log, because the Recorders and their event lists no longer exist
    // after shutdown.
    ASSERT_EQ(host.instances().eventLog().size(), 2u);
    for (const hostsim::DeliveredEvent &e : host.instances().eventLog()) {
        EXPECT_EQ(e.code, MASTER_EVENT_COMMAND);
        EXPECT_EQ(e.text, "Quit");
    }
}

TEST_F(HostWorld, NotificationGoesOnlyToInstancesThatAskForIt) {
    Recorder *asks = newInstance();
    Recorder *silent = newInstance();
    // Clearing the flags is how an instance declines notifications. It must happen before the
    // object is added, or the first notification would already have arrived.
    silent->flags = 0;
    scene.addObject("New");
    ASSERT_EQ(asks->events.size(), 1u);
    EXPECT_EQ(asks->events[0].code, MASTER_EVENT_NOTIFY);
    EXPECT_TRUE(silent->events.empty());
    // Held item changes arrive as one notification.
    scene.holdItemEvents();
    scene.addObject("X");
    scene.addLight("Y");
    EXPECT_EQ(asks->events.size(), 1u);
    scene.releaseItemEvents();
    // Two additions during the hold raise the count by one, from 1 to 2, and not until the
    // release.
    EXPECT_EQ(asks->events.size(), 2u);
}

// --------------------------------------------------- per-channel callbacks

TEST_F(HostWorld, DestroyingAChannelSendsCode0ToItsCallbacksOnly) {
    HostItem obj = scene.addObject("Obj");
    scene.addStandardChannels(obj);
    HostChannel px = scene.itemChannel(obj, "Position.X");
    HostChannel py = scene.itemChannel(obj, "Position.Y");
    // The addresses of a and b serve as callback data. Channel and data together identify a
    // callback, which is why the same function can be installed twice on px.
    int a = 0, b = 0;
    EXPECT_EQ(chans->setChannelEvent(px, recordChannel, &a), 1);
    EXPECT_EQ(chans->setChannelEvent(px, recordChannel, &b), 1);
    EXPECT_EQ(chans->setChannelEvent(py, recordChannel, &a), 1);
    EXPECT_EQ(chans->setChannelEvent(px, recordChannel, &a), 1);  // replaces, not adds
    // Four installs leave three callbacks: a on px and on py, b on px. So a counts 2 over all
    // channels, and px counts 2 over all data.
    EXPECT_EQ(scene.callbackCount(&a), 2);
    EXPECT_EQ(scene.callbackCountOn(px), 2);

    scene.destroyChannel(px);
    ASSERT_EQ(channelHeard.size(), 2u);
    for (const ChannelHeard &h : channelHeard) {
        EXPECT_EQ(h.channel, px);
        EXPECT_EQ(h.code, CHANNEL_EVENT_DESTROY);
    }
    // Delivery follows the order of installation. Installing a again after b replaced it in place
    // and did not move it to the end.
    EXPECT_EQ(channelHeard[0].data, &a);
    EXPECT_EQ(channelHeard[1].data, &b);
    EXPECT_FALSE(scene.isLive(px));
    EXPECT_EQ(scene.itemChannel(obj, "Position.X"), nullptr);
    EXPECT_EQ(channelNames(items->chanGroup(obj)).front(), "Position.Y");
    // Destroying the channel also drops its callbacks, so a keeps just the one on py.
    EXPECT_EQ(scene.callbackCount(&a), 1);

    // Withdrawn callbacks hear nothing.
    EXPECT_EQ(chans->setChannelEvent(py, nullptr, &a), 1);
    // Empties the two records from px, so that anything found below could only come from py.
    channelHeard.clear();
    scene.destroyChannel(py);
    EXPECT_TRUE(channelHeard.empty());
}

// A rename in place reaches the channels under the renamed thing, at whatever depth, and leaves
// their handles valid. The channel under Other carries a callback too, as the control that must
// stay silent throughout.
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

    // Returns the channels heard since the last call and clears the list, so each check sees just
    // the rename before it. The code is checked here for all of them.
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

    // Renaming the morph group reaches the channel inside it and not the item's other channels.
    scene.renameGroup(scene.morphGroup(arm), "Morphs");
    EXPECT_EQ(heard(), std::vector<HostChannel>{morph});

    scene.renameItem(arm, "Limb");
    // Renaming the item reaches its own channel, the bone's and the morph group's. The channel
    // under Other is not reached, though it was created with the same name, "Own".
    EXPECT_EQ(heard(), (std::vector<HostChannel>{own, ofBone, morph}));
    EXPECT_STREQ(items->name(arm), "Limb");
    EXPECT_STREQ(chans->groupName(items->chanGroup(arm)), "Limb");
    EXPECT_TRUE(scene.isLive(own));  // handles stay
}

// Unlike a rename in place, this one destroys the channels and makes new ones. Item and group
// handles survive; channel handles don't, so a holder has to look its channels up again by name.
TEST_F(HostWorld, RebuildingRenameKeepsTheItemAndRemakesItsChannels) {
    HostItem arm = scene.addObject("Arm");
    scene.addStandardChannels(arm);
    HostItem bone = scene.addBone(arm, "Bone");
    HostChannel twist = scene.addChannel(items->chanGroup(bone), "Twist", LWET_ANGLE);
    HostChannel heading = scene.itemChannel(arm, "Rotation.H");
    // A recognizable key, 0.5 at time 1.0, to show later that the envelope's content moved to the
    // new channel.
    envs->createKey(chans->channelEnvelope(heading), 1.0, 0.5);
    int data = 0;
    chans->setChannelEvent(heading, recordChannel, &data);
    chans->setChannelEvent(twist, recordChannel, &data);
    // Fetched before the rename so that the handle can be compared afterwards.
    HostChanGroup group = items->chanGroup(arm);

    scene.renameItemRebuild(arm, "Limb");
    // Both channels with a callback hear their destruction, the one on the bone included: the
    // rebuild covers the items below the renamed one.
    ASSERT_EQ(channelHeard.size(), 2u);
    EXPECT_EQ(channelHeard[0].channel, heading);
    EXPECT_EQ(channelHeard[0].code, CHANNEL_EVENT_DESTROY);
    EXPECT_EQ(channelHeard[1].channel, twist);
    EXPECT_FALSE(scene.isLive(heading));
    EXPECT_FALSE(scene.isLive(twist));

    EXPECT_STREQ(items->name(arm), "Limb");
    EXPECT_EQ(items->chanGroup(arm), group);
    EXPECT_STREQ(chans->groupName(group), "Limb");
    HostChannel newHeading = scene.itemChannel(arm, "Rotation.H");
    ASSERT_NE(newHeading, nullptr);
    // The old handle must not come back to life as the new channel, or a holder who missed the
    // event could not tell them apart.
    EXPECT_NE(newHeading, heading);
    EXPECT_EQ(chans->channelType(newHeading), LWET_ANGLE);
    EXPECT_EQ(envs->evaluate(chans->channelEnvelope(newHeading), 1.0), 0.5);
    // The nine standard channels are there once each, with no old ones left beside the new.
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
    // Makes the light a child of the item to be deleted without being a bone of it: it has to
    // survive and lose its parent, where the bone goes along.
    scene.setItemParent(l, b);
    scene.addStandardChannels(b);
    HostChannel bx = scene.itemChannel(b, "Position.X");
    HostChannel boneChannel = scene.addChannel(items->chanGroup(bBone), "Twist");
    int data = 0;
    chans->setChannelEvent(bx, recordChannel, &data);
    chans->setChannelEvent(boneChannel, recordChannel, &data);
    (void)a;
    // Checks the numbering noted above, on which the expected pairs below depend.
    ASSERT_EQ(item(5), l);

    // Made after the scene is built, so that it hears about the deletion and not about the
    // additions.
    Recorder *r = newInstance();
    scene.deleteItem(b);

    // Channels first, with code 0, while the items are still there.
    ASSERT_EQ(channelHeard.size(), 2u);
    EXPECT_EQ(channelHeard[0].code, CHANNEL_EVENT_DESTROY);
    EXPECT_EQ(channelHeard[1].channel, boneChannel);
    EXPECT_FALSE(scene.isLive(bx));
    ASSERT_EQ(r->changes.size(), 1u);
    // Pairs of old and new handle, with null for an item that is gone: 2 and 3 vanish, 4 becomes
    // 2, 5 becomes 3. A keeps number 1 and is not listed.
    EXPECT_EQ(r->changes[0], (std::vector<HostItem>{item(2), nullptr, item(3), nullptr, item(4),
                                                    item(2), item(5), item(3)}));
    // One notification for the whole deletion, however many items went or moved.
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0].code, MASTER_EVENT_NOTIFY);

    EXPECT_EQ(scene.itemCount(), 3);
    // A handle stands for a number, not for a particular item: item(2) was B and now reads as C.
    // Handles kept across a deletion must therefore be mapped through the changeID pairs.
    EXPECT_STREQ(items->name(item(2)), "C");
    EXPECT_STREQ(items->name(item(3)), "L");
    EXPECT_EQ(items->name(item(4)), nullptr);
    EXPECT_EQ(items->parent(item(3)), nullptr);  // its parent went away
    EXPECT_EQ(names(topGroups()), (std::vector<std::string>{"A", "C", "L"}));
    EXPECT_EQ(items->first(ITEM_OBJECT, nullptr), item(1));
    EXPECT_EQ(items->next(item(1)), item(2));
    EXPECT_EQ(scene.findItem("C"), item(2));
    (void)c;
}

TEST_F(HostWorld, DeletingTheLastItemSendsOnlyItsOwnPairAndNotifies) {
    scene.addObject("A");
    HostItem b = scene.addObject("B");
    Recorder *r = newInstance();
    scene.deleteItem(b);
    ASSERT_EQ(r->changes.size(), 1u);
    // Nothing came after B, so no item is renumbered and the list holds the single pair 2 to null.
    EXPECT_EQ(r->changes[0], (std::vector<HostItem>{item(2), nullptr}));
    EXPECT_EQ(r->events.size(), 1u);
}

// ------------------------------------------------------- instances, misuse

TEST_F(HostWorld, CallbackLeftByADestroyedInstanceIsMisuseAndNeverDelivered) {
    HostChannel c = scene.addChannel(scene.addGroup(nullptr, "G"), "C");
    Recorder *r = newInstance();
    // The instance itself is the callback data, which is how the host can tell whose callback it
    // is.
    chans->setChannelEvent(c, recordChannel, r);
    EXPECT_EQ(host.instances().callbacksInstalled(r), 1);
    // From here on r is a dangling pointer, used below as a key for counting and never
    // dereferenced.
    host.instances().destroy(r);
    ASSERT_EQ(host.misuseLog().size(), 1u);
    EXPECT_NE(host.misuseLog()[0].find("still installed"), std::string::npos);
    EXPECT_NE(host.misuseLog()[0].find(", on \"G:C\""), std::string::npos) << host.misuseLog()[0];
    EXPECT_EQ(host.instances().callbacksInstalled(r), 0);

    // Calling the leftover callback would pass it the freed Recorder. The host logs a second
    // misuse in its place.
    scene.renameChannel(c, "D");
    EXPECT_TRUE(channelHeard.empty());
    ASSERT_EQ(host.misuseLog().size(), 2u);
    EXPECT_NE(host.misuseLog()[1].find("not delivered"), std::string::npos);
}

TEST_F(HostWorld, InstanceThatWithdrawsBeforeDestroyIsClean) {
    HostChannel c = scene.addChannel(scene.addGroup(nullptr, "G"), "C");
    Recorder *r = newInstance();
    chans->setChannelEvent(c, recordChannel, r);
    // A null function withdraws the callback. It has to come with the same channel and data as the
    // install, since those identify it.
    chans->setChannelEvent(c, nullptr, r);
    EXPECT_TRUE(host.instances().destroy(r));
    EXPECT_FALSE(host.instances().destroy(r));  // not live any more
    // The one entry comes from the second destroy. The first added none, because nothing was left
    // installed.
    ASSERT_EQ(host.misuseLog().size(), 1u);
    EXPECT_NE(host.misuseLog()[0].find("not a live instance"), std::string::npos);
}

// A callback that withdraws another one while the host delivers: the
// withdrawn one is not called.
void *withdrawTarget = nullptr;
// Runs as a channel callback without access to the fixture, so it gets the channel table from the
// static lookup and its victim from withdrawTarget. It then records its own call.
int withdrawOther(void *data, HostChannel channel, int code, void *eventData) {
    const ChannelInfo *ci =
        static_cast<const ChannelInfo *>(hostsim::Host::globalLookup(SERVICE_CHANNEL_INFO, 0));
    ci->setChannelEvent(channel, nullptr, withdrawTarget);
    return recordChannel(data, channel, code, eventData);
}

// The withdrawing callback is installed first and so runs first. The second is still installed
// when delivery begins, so the host has to check again before calling it, not work through a list
// fixed at the start.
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

TEST_F(HostWorld, InstancesAreMadeCopiedAndDescribedThroughTheTables) {
    Recorder *a = newInstance();
    Recorder *b = newInstance();
    ASSERT_TRUE(a && b);
    // Live instances are listed in the order they were made.
    EXPECT_EQ(host.instances().live(), (std::vector<void *>{a, b}));
    // An empty string means success; otherwise the text says what went wrong.
    EXPECT_EQ(host.instances().copy(a, b), "");
    EXPECT_EQ(host.instances().describe(a), "Recorder");
    // The address of a plain int that the host never made as an instance. The copy must be turned
    // down before the handler would read it as a Recorder, and it accounts for the single misuse.
    int stranger = 0;
    EXPECT_EQ(host.instances().copy(a, &stranger), "not live");
    EXPECT_EQ(host.misuseLog().size(), 1u);
}

}  // namespace
