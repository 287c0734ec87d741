// Binding upkeep on a living host scene: the handler's events, the rebind
// pass, the per-channel callback, slider titles and the label width.
#include <string.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "support/bytes.h"
#include "support/param_name.h"
#include "tests/support/host_call_counter.h"
#include "runtime/host_services.h"

namespace {

using plinq_test::BindingWorld;
using plinq_test::pathNames;
using plinq_test::PIXELS_PER_BYTE;
using Names = std::vector<std::string>;

using testsupport::bytesOf;

// One object "Cube" with the standard channels, a bank made by the host and
// a slider on "Cube"/"Position.X" bound as "Add Channel" binds it.
struct CubeBank {
    // The order matters: the channels must exist before posX() can look one up, and the bank must
    // exist before a slider can be added to it. The slider is kept as an index into the bank,
    // which entry() turns into a reference when asked.
    explicit CubeBank(BindingWorld &world) : w(world) {
        cube = w.scene().addObject("Cube");
        w.scene().addStandardChannels(cube);
        bank = w.newBank();
        slider = w.addSlider(bank, posX());
    }
    // Looks the channel up afresh on each call, so after a channel has been destroyed and remade
    // this gives the new handle. A test that needs the old one must save it beforehand.
    HostChannel posX() const { return w.scene().itemChannel(cube, "Position.X"); }
    plinq::SliderEntry &entry() { return bank->sliders[slider]; }

    BindingWorld &w;
    HostItem cube;
    plinq::SliderBank *bank;
    int slider;
};

// ------------------------------------------------------------ events

TEST(BindingEvents, WithoutSlidersTimeAndNotificationOnlySetCurrentTime) {
    // The time change carries its time to the bank, 2.5 here. The notification carries none, so
    // the 4.0 expected later can come only from the host's clock.
    BindingWorld world;
    plinq::SliderBank *bank = world.newBank();
    world.timeChange(2.5);
    EXPECT_EQ(bank->currentTime, 2.5);
    world.scene().timeInfo()->time = 4.0;  // the clock moved without an event
    world.scene().notifyItemsChanged();
    EXPECT_EQ(bank->currentTime, 4.0);

    plinq::SliderBank *fresh = world.newBank();
    // The fresh bank gets the same time by hand, so the byte comparison that follows shows that
    // the two events wrote nothing to the first bank except currentTime.
    fresh->currentTime = 4.0;
    EXPECT_EQ(bytesOf(fresh), bytesOf(bank));
}

// How an event reaches the bank: a time change, or the notification 278
// after the clock was set without one.
struct EventCase {
    // The title serves failure messages through PrintTo. The function delivers the event for the
    // given time, so that one test body can run for both ways.
    const char *title;
    void (*send)(BindingWorld &, double);
};

const EventCase eventCases[] = {
    {"time change", [](BindingWorld &w, double t) { w.timeChange(t); }},
    {"notification",
     [](BindingWorld &w, double t) {
         // The clock must be set before the notification goes out, because the handler reads the
         // time from it. In the other order the bank would take the old time.
         w.scene().timeInfo()->time = t;
         w.scene().notifyItemsChanged();
     }},
};

// GoogleTest finds this by the argument's namespace, so it has to stay in the namespace of
// EventCase. A failing case is then printed by its title.
void PrintTo(const EventCase &c, std::ostream *os) {
    *os << c.title;
}

class BindingRefresh : public ::testing::TestWithParam<EventCase> {};

// Three kinds of slider meet one event. With keys 0 at time 0 and 10 at time 1, time 0.25 gives
// 2.5 on the bound slider. A bound channel without an envelope gives 0, and an unbound slider is
// passed over.
TEST_P(BindingRefresh, BoundSlidersTakeTheEnvelopeValueUnboundKeepTheirs) {
    BindingWorld world;
    CubeBank cb(world);
    hostsim::Scene &s = world.scene();
    HostEnvelope env = s.channelEnvelope(cb.posX());
    s.setKey(env, 0.0, 0.0);
    s.setKey(env, 1.0, 10.0);
    HostChannel bare = s.addChannel(s.itemChanGroup(cb.cube), "Bare", CHANNEL_TYPE_NUMBER, false);
    int noEnvelope = world.addSlider(cb.bank, bare);
    int unbound = world.addUnboundSlider(cb.bank, {"Nowhere", "X"});
    // Both values start away from 0, so the later 0.0 proves that the slider without an envelope
    // was written, and the later 7.0 that the unbound one was not.
    cb.bank->sliders[noEnvelope].value = 3.0;
    cb.bank->sliders[unbound].value = 7.0;

    GetParam().send(world, 0.25);
    EXPECT_EQ(cb.bank->currentTime, 0.25);
    EXPECT_DOUBLE_EQ(cb.entry().value, 2.5);
    EXPECT_EQ(cb.bank->sliders[noEnvelope].value, 0.0);
    EXPECT_EQ(cb.bank->sliders[unbound].value, 7.0);
}

TEST_P(BindingRefresh, SliderBoundInThePassGetsItsValueInTheSameEvent) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    plinq::SliderBank *bank = world.newBank();
    // The slider is added before its channel exists, and nothing binds it until the event. The
    // pass must therefore bind first and read values afterwards; in the other order the value 42
    // would arrive one event late.
    int i = world.addUnboundSlider(bank, {"Late", "V"});
    HostChannel late = s.addChannel(s.addGroup(nullptr, "Late"), "V");
    // A single key at time 0 holds its value later on, so 42 is expected at time 1.
    s.setKey(s.channelEnvelope(late), 0.0, 42.0);

    GetParam().send(world, 1.0);
    EXPECT_EQ(bank->sliders[i].channel, late);
    EXPECT_EQ(bank->sliders[i].value, 42.0);
    EXPECT_EQ(world.instances().callbacksInstalled(bank), 1);
}

// The names follow the order of eventCases: index 0 is "Time" and any other index is "Notify". A
// third entry would get the name "Notify" again, and GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Events, BindingRefresh, ::testing::ValuesIn(eventCases),
                         [](const auto &info) { return info.index ? "Notify" : "Time"; });

TEST(BindingEvents, OtherEventsAndCommandsAreIgnored) {
    BindingWorld world;
    CubeBank cb(world);
    // This path names an existing channel, so a rebind pass started by mistake would bind the
    // slider and change the bank's bytes.
    world.addUnboundSlider(cb.bank, {"Cube", "Position.Y"});
    const std::string before = bytesOf(cb.bank);
    // The counter is made after the scene and the bank, so that what the setup asks of the host is
    // not counted against the handler.
    plinq_test::HostCallCounter counter;

    // Near misses of the command: another letter case, a trailing space, a longer word and the
    // empty text. The handler has to compare the whole text exactly, since a prefix test would
    // accept "Quit ".
    const char *quitLike[] = {"quit", "Quit ", "Quitting", ""};
    for (const char *text : quitLike) {
        MasterAccess access{MASTER_EVENT_COMMAND, text};
        EXPECT_EQ(plinq::onHandlerEvent(cb.bank, &access), 0.0);
    }
    // A command event may come without a text, and an event may be of a code the handler does not
    // know. Both return 0 and leave the bank alone, as do a null bank and a null event.
    MasterAccess noText{MASTER_EVENT_COMMAND, nullptr};
    MasterAccess other{3, nullptr};
    EXPECT_EQ(plinq::onHandlerEvent(cb.bank, &noText), 0.0);
    EXPECT_EQ(plinq::onHandlerEvent(cb.bank, &other), 0.0);
    EXPECT_EQ(plinq::onHandlerEvent(nullptr, &other), 0.0);
    EXPECT_EQ(plinq::onHandlerEvent(cb.bank, nullptr), 0.0);

    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(bytesOf(cb.bank), before);
}

// ------------------------------------------------------------ rebinding

TEST(BindingRebind, DestroyedChannelUnbindsAndItsRemakeBindsWithTheLabelKept) {
    BindingWorld world;
    CubeBank cb(world);
    hostsim::Scene &s = world.scene();
    HostChannel old = cb.posX();
    // The text is written without SLIDER_CUSTOM_LABEL on purpose. That it outlives both the
    // unbinding and the new binding shows that neither step rewrites labels, whether they are
    // flagged as typed or not.
    plinq::copyText(cb.entry().label, plinq::LABEL_SIZE, "kept as it was");

    // Destroying the channel calls back into the bank at once, before any time change. Only the
    // handle is dropped; the path and the owner stay, because the next rebind pass needs them to
    // find the remade channel.
    s.destroyChannel(old);
    EXPECT_EQ(cb.entry().channel, nullptr);
    EXPECT_EQ(pathNames(cb.entry()), (Names{"Cube", "Position.X"}));
    EXPECT_EQ(cb.entry().channelItem, cb.cube);
    EXPECT_STREQ(cb.entry().label, "kept as it was");
    EXPECT_EQ(world.instances().callbacksInstalled(cb.bank), 0);

    world.timeChange(0.5);  // nothing to bind to yet
    EXPECT_EQ(cb.entry().channel, nullptr);

    HostChannel remade = s.addChannel(s.itemChanGroup(cb.cube), "Position.X");
    world.timeChange(1.0);
    EXPECT_EQ(cb.entry().channel, remade);
    EXPECT_EQ(cb.entry().channelItem, cb.cube);
    EXPECT_STREQ(cb.entry().label, "kept as it was");
    // One callback on the new channel and one for the whole bank: nothing is left over from the
    // destroyed channel, and binding does not install twice.
    EXPECT_EQ(s.callbackCountOn(remade), 1);
    EXPECT_EQ(world.instances().callbacksInstalled(cb.bank), 1);
}

// A slider without a stored owner, or with one the scene does not hold (a
// handle from a scene file that names no item), binds by its path and takes
// the channel's owner. One whose owner the scene holds takes no other
// item's channel and keeps its owner.
TEST(BindingRebind, ResolvedSliderTakesTheChannelsOwnerUnlessItsOwnerIsInTheScene) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem cube = s.addObject("Cube");
    s.addStandardChannels(cube);
    HostItem stranger = s.addLight("Stranger");
    // A made-up handle value that belongs to no item of this scene. The rebind pass has to find
    // that out by searching the scene for it, not by asking the host about the handle.
    const HostItem nowhere = reinterpret_cast<HostItem>(static_cast<intptr_t>(9999));
    plinq::SliderBank *bank = world.newBank();
    int loaded = world.addUnboundSlider(bank, {"Cube", "Rotation.H"});
    int staleOwner = world.addUnboundSlider(bank, {"Cube", "Rotation.B"}, nowhere);
    // The path leads to a channel of "Cube", but the stored owner is a light that is in the scene.
    // The light was given no standard channels, so the slider has nothing of its own to bind to
    // and stays unbound.
    int otherOwner = world.addUnboundSlider(bank, {"Cube", "Rotation.P"}, stranger);

    world.timeChange(0.0);
    EXPECT_EQ(bank->sliders[loaded].channel, s.itemChannel(cube, "Rotation.H"));
    EXPECT_EQ(bank->sliders[loaded].channelItem, cube);
    EXPECT_STREQ(bank->sliders[loaded].label, "");  // binding alone keeps the label
    EXPECT_EQ(bank->sliders[staleOwner].channel, s.itemChannel(cube, "Rotation.B"));
    EXPECT_EQ(bank->sliders[staleOwner].channelItem, cube);
    EXPECT_EQ(bank->sliders[otherOwner].channel, nullptr);
    EXPECT_EQ(bank->sliders[otherOwner].channelItem, stranger);
    // The stale handle must not show up as misuse. On failure the first logged entry is printed.
    EXPECT_TRUE(world.host.misuseLog().empty()) << world.host.misuseLog().front();
}

struct RepairCase {
    const char *title;
    int boneDepth;    // 0: on the renamed object; n: on the n-th bone of its chain
    bool typedLabel;  // the user typed the slider's label
    Names path;       // after the rename and a time change
    const char *label;
};

void PrintTo(const RepairCase &c, std::ostream *os) {
    *os << c.title;
}

class BindingRepair : public ::testing::TestWithParam<RepairCase> {};

// The rename here takes the channels away and makes new ones, so the slider is unbound and its
// path still starts with "Body". The next time change puts the owner's current object name in the
// first slot, resolves the path, binds, and rebuilds the label unless it was typed.
TEST_P(BindingRepair, RenameThatRebuildsChannelsIsRepairedAtTheNextTimeChange) {
    const RepairCase &c = GetParam();
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem body = s.addObject("Body");
    HostItem arm = s.addBone(body, "Arm");
    HostItem hand = s.addBone(body, "Hand", arm);
    HostItem finger = s.addBone(body, "Finger", hand);
    s.addStandardChannels(body);
    s.addStandardChannels(hand);
    s.addStandardChannels(finger);
    plinq::SliderBank *bank = world.newBank();
    // boneDepth indexes this array: 0 is the object, 2 is "Hand", 3 is "Finger". "Arm" at index 1
    // gets no standard channels above, so a case of depth 1 would find no "Rotation.H" to start
    // from.
    const HostItem chain[] = {body, arm, hand, finger};
    HostItem owner = chain[c.boneDepth];
    int i = world.addSlider(bank, s.itemChannel(owner, "Rotation.H"));
    plinq::SliderEntry &slider = bank->sliders[i];
    if (c.typedLabel) {
        plinq::copyText(slider.label, plinq::LABEL_SIZE, "typed");
        slider.flags |= plinq::SLIDER_CUSTOM_LABEL;
    }
    // Starting at 0 makes a raise visible. "Torso:Rotation.H" has 16 bytes, so the width becomes
    // 16 * PIXELS_PER_BYTE, while a typed label is not rebuilt and leaves the width at 0.
    bank->labelWidth = 0;

    s.renameItemRebuild(body, "Torso");
    EXPECT_EQ(slider.channel, nullptr);
    EXPECT_EQ(world.instances().callbacksInstalled(bank), 0);

    world.timeChange(1.0);
    HostChannel now = s.itemChannel(owner, "Rotation.H");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(slider.channel, now);
    EXPECT_EQ(slider.channelItem, owner);
    EXPECT_EQ(pathNames(slider), c.path);
    EXPECT_STREQ(slider.label, c.label);
    EXPECT_EQ(bank->labelWidth, c.typedLabel ? 0 : PIXELS_PER_BYTE * int(strlen(c.label)));
    EXPECT_EQ(world.instances().callbacksInstalled(bank), 1);
}

// The path changes in its first name for every owner, but the label holds just the innermost group
// and the channel. The bones' labels therefore do not show the object's new name.
const RepairCase repairCases[] = {
    {"object", 0, false, {"Torso", "Rotation.H"}, "Torso:Rotation.H"},
    {"object, typed label", 0, true, {"Torso", "Rotation.H"}, "typed"},
    // A bone's path starts with the object above its bone chain, however
    // many bones the owner climbs to reach it.
    {"bone of a bone", 2, false, {"Torso", "Hand", "Rotation.H"}, "Hand:Rotation.H"},
    {"bone three deep", 3, false, {"Torso", "Finger", "Rotation.H"}, "Finger:Rotation.H"},
};

INSTANTIATE_TEST_SUITE_P(Owners, BindingRepair, ::testing::ValuesIn(repairCases),
                         testsupport::CaseIndex());

TEST(BindingRebind, RepairWhoseCopyFailsLeavesThePathAndIsTriedAgain) {
    BindingWorld world;
    CubeBank cb(world);
    world.scene().renameItemRebuild(cb.cube, "Box");

    // Every allocation of this pass fails: the pass's scene tables as well
    // as the copy of the new name.
    plinq::allocationsUntilFailure = 0;
    // With no memory for the new name the old path must stay whole. Had the old name been given up
    // before the copy succeeded, the path would have lost its first name and a later pass could
    // not repair it.
    world.timeChange(1.0);
    EXPECT_EQ(cb.entry().channel, nullptr);
    EXPECT_EQ(pathNames(cb.entry()), (Names{"Cube", "Position.X"}));

    // A value of -1 lets allocations succeed again. The owner is still stored, so the second pass
    // can replace "Cube" with "Box" and bind.
    plinq::allocationsUntilFailure = -1;
    world.timeChange(2.0);
    EXPECT_EQ(cb.entry().channel, cb.posX());
    EXPECT_EQ(pathNames(cb.entry()), (Names{"Box", "Position.X"}));
}

TEST(BindingRebind, RepairedPathThatDoesNotResolveKeepsTheNewFirstName) {
    BindingWorld world;
    CubeBank cb(world);
    hostsim::Scene &s = world.scene();
    s.destroyChannel(cb.posX());
    // The rename comes after the channel's end on purpose. No callback is left that could rebuild
    // the path, so the new first name must come from the rebind pass.
    s.renameItem(cb.cube, "Box");

    world.timeChange(1.0);
    EXPECT_EQ(cb.entry().channel, nullptr);
    EXPECT_EQ(pathNames(cb.entry()), (Names{"Box", "Position.X"}));
    // The repaired path was kept although it led nowhere, so making the channel is enough for the
    // next pass to bind.
    HostChannel remade = s.addChannel(s.itemChanGroup(cb.cube), "Position.X");
    world.timeChange(2.0);
    EXPECT_EQ(cb.entry().channel, remade);
}

TEST(BindingRebind, SliderWithoutOwnerOrFirstNameStaysUnbound) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    HostItem cube = s.addObject("Cube");
    s.addStandardChannels(cube);
    plinq::SliderBank *bank = world.newBank();
    // Three ways to have nothing to repair: no owner to take a name from, no first name to
    // replace, and a first name that already equals the owner's while the channel itself does not
    // exist.
    int noOwner = world.addUnboundSlider(bank, {"Old", "Position.X"});
    int noFirst = world.addUnboundSlider(bank, {nullptr, "Position.X"}, cube);
    int sameName = world.addUnboundSlider(bank, {"Cube", "Missing"}, cube);

    world.timeChange(1.0);
    for (int i : {noOwner, noFirst, sameName}) EXPECT_EQ(bank->sliders[i].channel, nullptr);
    EXPECT_EQ(pathNames(bank->sliders[noOwner]), (Names{"Old", "Position.X"}));
    // The owner is known here, yet the null slot is not filled with its name. pathNames shows a
    // null slot as "(null)".
    EXPECT_EQ(pathNames(bank->sliders[noFirst]), (Names{"(null)", "Position.X"}));
    EXPECT_EQ(world.instances().callbacksInstalled(bank), 0);
}

TEST(BindingRebind, OneChannelIsBoundToOneSliderOfABankOnly) {
    // Two sliders with one path and no owner to tell them apart: one
    // callback per (channel, bank) could not tell the second slider of the
    // channel's end, so the second stays unbound.
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    const plinq_test::SameNamedObjects pair(s, "Cube");
    plinq::SliderBank *bank = world.newBank();
    int a = world.addUnboundSlider(bank, {"Cube", "Position.X"});
    // Both paths lead to the first "Cube", since resolving takes the first of equal siblings. The
    // second slider finds that channel taken and does not go on to the other "Cube".
    int b = world.addUnboundSlider(bank, {"Cube", "Position.X"});
    HostChannel taken = s.itemChannel(pair.first, "Position.X");

    world.timeChange(1.0);
    EXPECT_EQ(bank->sliders[a].channel, taken);
    EXPECT_EQ(bank->sliders[b].channel, nullptr);
    EXPECT_EQ(world.instances().callbacksInstalled(bank), 1);

    s.destroyChannel(taken);
    EXPECT_EQ(bank->sliders[a].channel, nullptr);
    EXPECT_EQ(world.instances().callbacksInstalled(bank), 0);
}

// Two items of one name lose their channels and get them back: each
// slider binds its own item's channel again, by its stored owner.
TEST(BindingRebind, SameNamedItemsGetTheirOwnChannelsBack) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    const plinq_test::SameNamedObjects pair(s, "Cube");
    HostItem first = pair.first, second = pair.second;
    plinq::SliderBank *bank = world.newBank();
    // The second item's slider is added first, so it comes first in the rebind pass. Resolving by
    // path alone would hand it the first item's channel, and the expectations on the owners would
    // fail.
    int b = world.addSlider(bank, s.itemChannel(second, "Position.X"));
    int a = world.addSlider(bank, s.itemChannel(first, "Position.X"));
    // Both channels end before either is made again, so both sliders are unbound when the pass
    // runs and have to be told apart by their owners.
    s.destroyChannel(s.itemChannel(first, "Position.X"));
    s.destroyChannel(s.itemChannel(second, "Position.X"));
    HostChannel againFirst = s.addChannel(s.itemChanGroup(first), "Position.X");
    HostChannel againSecond = s.addChannel(s.itemChanGroup(second), "Position.X");

    world.timeChange(1.0);
    EXPECT_EQ(bank->sliders[a].channel, againFirst);
    EXPECT_EQ(bank->sliders[a].channelItem, first);
    EXPECT_EQ(bank->sliders[b].channel, againSecond);
    EXPECT_EQ(bank->sliders[b].channelItem, second);
    EXPECT_EQ(world.instances().callbacksInstalled(bank), 2);
}

// ------------------------------------------------------------ channel callback

TEST(BindingChannelEvent, RenameInPlaceRebuildsPathAndLabelOnTheSameChannel) {
    BindingWorld world;
    CubeBank cb(world);
    hostsim::Scene &s = world.scene();
    HostChannel channel = cb.posX();
    // A second slider on the same item has a typed label. Its path has to follow the rename, but
    // the flag keeps its text.
    int typed = world.addSlider(cb.bank, s.itemChannel(cb.cube, "Position.Y"));
    plinq::copyText(cb.bank->sliders[typed].label, plinq::LABEL_SIZE, "mine");
    cb.bank->sliders[typed].flags |= plinq::SLIDER_CUSTOM_LABEL;

    // The channel survives this rename, so its callback can rebuild path and label immediately. No
    // time change is sent anywhere in this test.
    s.renameItem(cb.cube, "Box");
    EXPECT_EQ(cb.entry().channel, channel);
    EXPECT_EQ(pathNames(cb.entry()), (Names{"Box", "Position.X"}));
    EXPECT_STREQ(cb.entry().label, "Box:Position.X");
    EXPECT_EQ(pathNames(cb.bank->sliders[typed]), (Names{"Box", "Position.Y"}));
    EXPECT_STREQ(cb.bank->sliders[typed].label, "mine");

    s.renameChannel(channel, "Pos.X");
    EXPECT_EQ(pathNames(cb.entry()), (Names{"Box", "Pos.X"}));
    EXPECT_STREQ(cb.entry().label, "Box:Pos.X");
    EXPECT_EQ(world.instances().callbacksInstalled(cb.bank), 2);
    EXPECT_TRUE(world.host.misuseLog().empty());
}

TEST(BindingChannelEvent, OtherCodesUnknownChannelsAndNoBankChangeNothing) {
    BindingWorld world;
    CubeBank cb(world);
    const std::string before = bytesOf(cb.bank);
    // A standard channel of the cube that no slider of the bank holds, so its destroy event finds
    // nothing to unbind.
    HostChannel other = world.scene().itemChannel(cb.cube, "Scale.Z");
    // 5 is a code the callback does not handle, although the channel is a bound one. The return
    // value is 0 here as in the other ignored calls.
    EXPECT_EQ(plinq::onChannelEvent(cb.bank, cb.posX(), 5, nullptr), 0);
    EXPECT_EQ(plinq::onChannelEvent(cb.bank, other, CHANNEL_EVENT_DESTROY, nullptr), 0);
    EXPECT_EQ(plinq::onChannelEvent(cb.bank, nullptr, CHANNEL_EVENT_DESTROY, nullptr), 0);
    EXPECT_EQ(plinq::onChannelEvent(nullptr, cb.posX(), CHANNEL_EVENT_DESTROY, nullptr), 0);
    EXPECT_EQ(bytesOf(cb.bank), before);
}

TEST(BindingChannelEvent, DestroyLeavesNoSliderOnTheChannel) {
    // Sliders sharing a channel are never made by this module; should a
    // bank hold them anyway, none may keep the destroyed handle.
    BindingWorld world;
    CubeBank cb(world);
    // With one slider in the bank, twin becomes 1 and the count 2. The entry is filled by hand
    // because addSlider would go through the usual binding.
    int twin = cb.bank->sliderCount++;
    cb.bank->sliders[twin].channel = cb.posX();
    plinq::onChannelEvent(cb.bank, cb.posX(), CHANNEL_EVENT_DESTROY, nullptr);
    EXPECT_EQ(cb.entry().channel, nullptr);
    EXPECT_EQ(cb.bank->sliders[twin].channel, nullptr);
}

// ------------------------------------------------------------ quit

// "Quit" withdraws every callback and lets go of every handle (a channel
// may go after it without a dead handle left in the bank), but keeps the
// paths and owners: a host that goes on after a cancelled quit gets a bank
// that binds again at its next time change.
TEST(BindingQuit, QuitLetsGoOfTheChannelsAndKeepsPathsForTheNextTimeChange) {
    BindingWorld world;
    CubeBank cb(world);
    // Its path has no channel yet. It shows that Quit also keeps the path and owner of a slider
    // that had nothing to let go of.
    int unbound = world.addUnboundSlider(cb.bank, {"Cube", "Later"}, cb.cube);
    world.scene().executeCommand("Quit");

    for (int i : {cb.slider, unbound}) {
        const plinq::SliderEntry &slider = cb.bank->sliders[i];
        EXPECT_EQ(slider.channel, nullptr);
        EXPECT_EQ(slider.channelItem, cb.cube);
    }
    EXPECT_EQ(pathNames(cb.entry()), (Names{"Cube", "Position.X"}));
    EXPECT_EQ(pathNames(cb.bank->sliders[unbound]), (Names{"Cube", "Later"}));
    EXPECT_EQ(world.instances().callbacksInstalled(cb.bank), 0);

    HostChannel later = world.scene().addChannel(world.scene().itemChanGroup(cb.cube), "Later");
    world.timeChange(1.0);
    EXPECT_EQ(cb.entry().channel, cb.posX());
    EXPECT_EQ(cb.bank->sliders[unbound].channel, later);
    // Exactly one callback per channel: had Quit left the old one in place, binding again would
    // have made two.
    EXPECT_EQ(world.scene().callbackCountOn(cb.posX()), 1);
    EXPECT_EQ(world.scene().callbackCountOn(later), 1);

    // Bound again, the callbacks work: the channel's end unbinds its slider.
    world.scene().destroyChannel(later);
    EXPECT_EQ(cb.bank->sliders[unbound].channel, nullptr);
    // The bank is destroyed by hand so that the log checked next also covers its teardown.
    world.destroyBank(cb.bank);
    EXPECT_TRUE(world.host.misuseLog().empty());
}

// The channel may go after Quit: the bank no longer holds it, and a bank
// destroyed after Quit still frees the paths it kept (the sanitizer build
// checks for leaks).
TEST(BindingQuit, ChannelsGoneAfterQuitLeaveNoDeadHandleAndDestroyFreesThePaths) {
    BindingWorld world;
    CubeBank cb(world);
    world.scene().executeCommand("Quit");
    // The callback was withdrawn by Quit, so nobody tells the bank about this end. The handle must
    // already be null by now, or the bank would keep a dead one.
    world.scene().destroyChannel(cb.posX());
    EXPECT_EQ(cb.entry().channel, nullptr);
    EXPECT_EQ(pathNames(cb.entry()), (Names{"Cube", "Position.X"}));
    world.timeChange(1.0);
    EXPECT_EQ(cb.entry().channel, nullptr);
    world.destroyBank(cb.bank);
    EXPECT_TRUE(world.host.misuseLog().empty());
}

// ------------------------------------------------------------ titles

TEST(BindingTitles, TitleIsInnermostGroupAndChannel) {
    BindingWorld world;
    CubeBank cb(world);
    hostsim::Scene &s = world.scene();
    // The channel's path is Cube, MorphGroup, smile. The title takes the last two names, so the
    // item's own name drops out.
    int morph = world.addSlider(cb.bank, s.addMorphChannel(cb.cube, "smile"));
    int unbound = world.addUnboundSlider(cb.bank, {"Cube", "Gone"});

    EXPECT_STREQ(plinq::sliderTitle(cb.bank, cb.slider), "Cube:Position.X");
    EXPECT_STREQ(plinq::sliderTitle(cb.bank, morph), "MorphGroup:smile");
    EXPECT_STREQ(plinq::sliderTitle(cb.bank, unbound), "");
    // Valid indexes run from 0 to sliderCount - 1. Out of range, on an unbound slider or without a
    // bank the result is the empty text and not null, so callers can print it unchecked.
    EXPECT_STREQ(plinq::sliderTitle(cb.bank, -1), "");
    EXPECT_STREQ(plinq::sliderTitle(cb.bank, cb.bank->sliderCount), "");
    EXPECT_STREQ(plinq::sliderTitle(nullptr, 0), "");
    EXPECT_STREQ(plinq::sliderListText(nullptr, 0), "");
    EXPECT_STREQ(plinq::sliderListText(cb.bank, unbound), "");
    EXPECT_STREQ(plinq::sliderListText(cb.bank, -1), "");
    // The list counts unbound sliders as well: the cube's, the morph's and the one for "Gone" make
    // 3.
    EXPECT_EQ(plinq::sliderListCount(cb.bank), 3);
    EXPECT_EQ(plinq::sliderListCount(nullptr), 0);
}

TEST(BindingTitles, UnnamedGroupOrChannelPrintsAsEmpty) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    plinq::SliderBank *bank = world.newBank();
    int noGroupName = world.addSlider(bank, s.addChannel(s.addGroup(nullptr, nullptr), "X"));
    int noChannelName = world.addSlider(bank, s.addChannel(s.addGroup(nullptr, "A"), nullptr));
    // A channel outside any group still gets the colon, although its stored path consists of the
    // one name "Y".
    int noGroup = world.addSlider(bank, s.addChannel(nullptr, "Y"));

    EXPECT_STREQ(plinq::sliderTitle(bank, noGroupName), ":X");
    EXPECT_STREQ(plinq::sliderTitle(bank, noChannelName), "A:");
    EXPECT_STREQ(plinq::sliderTitle(bank, noGroup), ":Y");
    EXPECT_STREQ(bank->sliders[noChannelName].label, "A:");
    EXPECT_STREQ(plinq::sliderListText(bank, noGroupName), ":X");
}

TEST(BindingTitles, ListTextAddsATypedLabelAfterTheTitle) {
    BindingWorld world;
    CubeBank cb(world);
    // The label made on binding equals the title, so the title stands alone. The second part
    // appears once the two texts differ.
    EXPECT_STREQ(plinq::sliderListText(cb.bank, cb.slider), "Cube:Position.X");
    plinq::copyText(cb.entry().label, plinq::LABEL_SIZE, "Slide");
    cb.entry().flags |= plinq::SLIDER_CUSTOM_LABEL;
    EXPECT_STREQ(plinq::sliderListText(cb.bank, cb.slider), "Cube:Position.X : Slide");
    // Exact comparison: another letter case is another label.
    plinq::copyText(cb.entry().label, plinq::LABEL_SIZE, "cube:position.x");
    EXPECT_STREQ(plinq::sliderListText(cb.bank, cb.slider), "Cube:Position.X : cube:position.x");
}

TEST(BindingTitles, LongTitlesAreCutToTheLabelAndToTheSharedBuffers) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    plinq::SliderBank *bank = world.newBank();
    const std::string group(150, 'g'), channel(150, 'c');
    int i =
        world.addSlider(bank, s.addChannel(s.addGroup(nullptr, group.c_str()), channel.c_str()));
    // The full text has 150 + 1 + 150 = 301 characters. The first 254 are all of the group, the
    // colon and 103 of the channel's letters; the label's 79 are group letters alone.
    const std::string title = (group + ":" + channel).substr(0, 254);

    EXPECT_EQ(std::string(plinq::sliderTitle(bank, i)), title);
    EXPECT_EQ(std::string(bank->sliders[i].label), title.substr(0, 79));
    EXPECT_EQ(bank->labelWidth, 79 * PIXELS_PER_BYTE);
    // The label is not the whole title, so the list shows both, cut to fit.
    EXPECT_EQ(std::string(plinq::sliderListText(bank, i)), title);
}

TEST(BindingTitles, LabelWidthOnlyGrowsUntilRecomputed) {
    BindingWorld world;
    CubeBank cb(world);
    hostsim::Scene &s = world.scene();
    int longLabel = world.addSlider(cb.bank, s.itemChannel(cb.cube, "Rotation.H"));
    // The text is put in without the typed flag, so that the rename further down is allowed to
    // replace it.
    plinq::copyText(cb.bank->sliders[longLabel].label, plinq::LABEL_SIZE,
                    "a label wider than any title here");
    plinq::raiseLabelWidth(cb.bank, cb.bank->sliders[longLabel].label);
    // The text above has 33 bytes.
    const int wide = PIXELS_PER_BYTE * 33;
    ASSERT_EQ(cb.bank->labelWidth, wide);

    // The widest label shrinks to 6 bytes, but a rebuilt label can only raise the width, so it
    // stays at 33 bytes' worth until someone recomputes it.
    s.renameChannel(s.itemChannel(cb.cube, "Rotation.H"), "H");  // label becomes "Cube:H"
    EXPECT_STREQ(cb.bank->sliders[longLabel].label, "Cube:H");
    EXPECT_EQ(cb.bank->labelWidth, wide);

    plinq::recomputeLabelWidth(cb.bank);  // "Cube:Position.X" is now the widest
    EXPECT_EQ(cb.bank->labelWidth, PIXELS_PER_BYTE * 15);
    // 5 bytes are less than the 15 already reserved, and a null text is ignored.
    plinq::raiseLabelWidth(cb.bank, "short");
    EXPECT_EQ(cb.bank->labelWidth, PIXELS_PER_BYTE * 15);
    plinq::raiseLabelWidth(cb.bank, nullptr);
    EXPECT_EQ(cb.bank->labelWidth, PIXELS_PER_BYTE * 15);
}

TEST(BindingTitles, WithoutPanelServicesLabelWidthStays) {
    BindingWorld world;
    CubeBank cb(world);
    cb.bank->labelWidth = 3;
    // Taken away after the slider was added, so the steps below have no way to measure text.
    plinq::hostServices.panels = nullptr;
    world.scene().renameItem(cb.cube, "A much longer name");
    EXPECT_STREQ(cb.entry().label, "A much longer name:Position.X");
    EXPECT_EQ(cb.bank->labelWidth, 3);
    // Recomputing drops the old width first. As no label can be measured the result is 0, whereas
    // the rename above left the 3 alone.
    plinq::recomputeLabelWidth(cb.bank);
    EXPECT_EQ(cb.bank->labelWidth, 0);
}

}  // namespace
