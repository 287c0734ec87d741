// The panel's actions, played by the scripted user (or by hand where a user
// picks one of two channels that the browser names alike).
#include <gtest/gtest.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "binding/channel_path.h"
#include "hostsim/core/font.h"
#include "panel/color_presets.h"
#include "panel_fixture.h"
#include "runtime/allocation.h"
#include "support/param_name.h"

namespace {

using panel_test::PanelWorld;

const double TURN = 6.283185307179586;

std::vector<std::string> path(const plinq::SliderEntry &s) {
    std::vector<std::string> names;
    for (int i = 0; i < s.pathCount; ++i) names.push_back(s.path[i] ? s.path[i] : "(null)");
    return names;
}

std::string pickLine(const char *path) {
    return std::string("pick \"All Channels\" ") + path + "\n";
}

// Five sliders: Cube's Position.X, Position.Y, Position.Z, Rotation.H, Scale.X.
std::string fiveSliders() {
    return pickLine("Cube/Position.X") + pickLine("Cube/Position.Y") + pickLine("Cube/Position.Z") +
           pickLine("Cube/Rotation.H") + pickLine("Cube/Scale.X");
}

TEST(BankPanelAdd, PickMakesABoundSliderWithTitleRangeAndColour) {
    PanelWorld w;
    HostChannel x = w.channel(w.cube, "Position.X");
    EXPECT_EQ(w.run(pickLine("Cube/Position.X") + "ok"), nullptr);
    ASSERT_EQ(w.bank->sliderCount, 1);
    const plinq::SliderEntry &s = w.bank->sliders[0];
    EXPECT_EQ(s.channel, x);
    EXPECT_EQ(s.channelItem, w.cube);
    EXPECT_EQ(path(s), (std::vector<std::string>{"Cube", "Position.X"}));
    EXPECT_EQ(s.path[2], nullptr);
    EXPECT_STREQ(s.label, "Cube:Position.X");
    EXPECT_EQ(s.rangeMin, 0.0);
    EXPECT_EQ(s.rangeMax, 1.0);
    EXPECT_EQ(s.flags, 0u) << "a distance channel is neither angle nor percent";
    EXPECT_EQ(w.bank->currentSlider, 0);
    EXPECT_EQ(w.bank->labelWidth, hostsim::panelTextPixels("Cube:Position.X"));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.color[k], plinq::colorPresets[14].color[k]);
    EXPECT_EQ(w.host.scene().callbackCountOn(x), 1);
    EXPECT_EQ(w.host.scene().callbackCount(w.bank), 1);
    // The panel afterwards: the new slider's preset, the list redrawn and
    // the fields showing the slider.
    EXPECT_EQ(w.popDown().index, 14);
    EXPECT_GE(w.list().renders, 1);
    EXPECT_EQ(w.list().index, 0);
    EXPECT_EQ(w.list().listRows(), (std::vector<std::string>{"Cube:Position.X"}));
    EXPECT_EQ(w.label().text, "Cube:Position.X");
    EXPECT_EQ(w.rangeMax().real, 1.0);
    EXPECT_EQ(w.sliderSwatch().rgb[0], 240);
}

TEST(BankPanelAdd, AsksBeenHereAndAddsWhateverTheAnswer) {
    PanelWorld w;
    w.run("answer cancel\n" + pickLine("Cube/Position.X") + pickLine("Cube/Position.Y") + "ok");
    EXPECT_EQ(w.bank->sliderCount, 2);
    ASSERT_EQ(w.messagesOf("okCancel"), 2);
    const hostsim::MessageRecord &m = w.host.messages().log()[0];
    EXPECT_EQ(m.title, "Been Here");
    EXPECT_EQ(m.line1, "Been Here");
    EXPECT_TRUE(m.line2Null);
}

TEST(BankPanelAdd, SameChannelAgainIsADuplicate) {
    PanelWorld w;
    // The pick adds at once, so the button after it meets the warning.
    w.run(pickLine("Cube/Rotation.H") + "press \"Add Channel\"\nok");
    EXPECT_EQ(w.bank->sliderCount, 1);
    ASSERT_EQ(w.messagesOf("warning"), 1);
    const hostsim::MessageRecord &m = w.host.messages().log().back();
    EXPECT_EQ(m.kind, "warning");
    EXPECT_EQ(m.line1, "Duplicate channel ID or channel name");
    EXPECT_EQ(m.line2, "Rotation.H");
    EXPECT_EQ(w.host.scene().callbackCount(w.bank), 1);
}

// A slider that let go of its channel ("Quit", or the channel went) binds
// it again at the next time change by its stored path and owner, so it
// still counts: a second slider there would find the channel taken.
struct UnboundDuplicateCase {
    const char *title;
    const char *channel;  // the unbound slider's last stored name
    bool twin;            // the new channel is the same-named twin's
    bool ownerless;       // the unbound slider stores no owner
    bool lostName;        // the unbound slider's path lost a name
    bool longer;          // the unbound slider's path has one name more
    bool oldFirstName;    // the unbound slider's first name is another ("Old")
    bool duplicate;
};

class BankPanelAddUnbound : public ::testing::TestWithParam<UnboundDuplicateCase> {};

TEST_P(BankPanelAddUnbound, StoredPathAndOwnerCountAsTheChannel) {
    const UnboundDuplicateCase &c = GetParam();
    PanelWorld w;
    hostsim::Scene &s = w.host.scene();
    HostItem twin = s.addObject("Cube");
    s.addStandardChannels(twin);
    w.runByHand([&](hostsim::PanelState &p) { w.pick(p, w.channel(w.cube, c.channel)); });
    ASSERT_EQ(w.bank->sliderCount, 1);
    s.executeCommand("Quit");
    plinq::SliderEntry &old = w.bank->sliders[0];
    ASSERT_EQ(old.channel, nullptr);
    if (c.ownerless) old.channelItem = nullptr;
    if (c.lostName) old.incomplete = true;
    if (c.longer) old.path[old.pathCount++] = plinq::copyName("Extra");
    if (c.oldFirstName) {
        plinq::releaseMemory(old.path[0]);
        old.path[0] = plinq::copyName("Old");
    }

    w.host.messages().clear();
    w.runByHand([&](hostsim::PanelState &p) {
        w.pick(p, w.channel(c.twin ? twin : w.cube, "Position.X"));
    });
    EXPECT_EQ(w.bank->sliderCount, c.duplicate ? 1 : 2);
    EXPECT_EQ(w.messagesOf("warning"), c.duplicate ? 1 : 0);
    if (c.duplicate) {
        EXPECT_EQ(w.host.messages().log().back().line1, "Duplicate channel ID or channel name");
    }
}

INSTANTIATE_TEST_SUITE_P(AfterQuit, BankPanelAddUnbound,
                         ::testing::Values(
                             // title, last name, twin, ownerless, lost name, longer, old first name
                             UnboundDuplicateCase{"same path and owner", "Position.X", false, false,
                                                  false, false, false, true},
                             UnboundDuplicateCase{"same path, the twin", "Position.X", true, false,
                                                  false, false, false, false},
                             UnboundDuplicateCase{"other channel", "Position.Y", false, false,
                                                  false, false, false, false},
                             // Without an owner the path binds the first Cube's channel at the
                             // next time change, as a version-1 record's slider does.
                             UnboundDuplicateCase{"no owner stored", "Position.X", false, true,
                                                  false, false, false, true},
                             UnboundDuplicateCase{"no owner stored, the twin", "Position.X", true,
                                                  true, false, false, false, false},
                             UnboundDuplicateCase{"path lost a name", "Position.X", false, false,
                                                  true, false, false, false},
                             UnboundDuplicateCase{"path one name longer", "Position.X", false,
                                                  false, false, true, false, false},
                             // The owner took another name since: the next time change mends the
                             // path and binds the channel.
                             UnboundDuplicateCase{"owner's old name first", "Position.X", false,
                                                  false, false, false, true, true},
                             // Without an owner the first name is the path's own.
                             UnboundDuplicateCase{"no owner, other first name", "Position.X", false,
                                                  true, false, false, true, false}),
                         testsupport::LettersOf<testsupport::CaseTitle>());

// A channel no item owns (a loose group's): an unbound slider without an
// owner counts by its whole path, its first name too.
TEST(BankPanelAddUnboundLoose, WithoutAnOwnerTheWholePathDecides) {
    for (const char *first : {"Loose", "Other"}) {
        SCOPED_TRACE(first);
        PanelWorld w;
        hostsim::Scene &s = w.host.scene();
        HostChannel twist = s.addChannel(s.addGroup(nullptr, "Loose"), "Twist");
        ASSERT_EQ(plinq::findChannelOwner(twist), nullptr);
        w.runByHand([&](hostsim::PanelState &p) { w.pick(p, twist); });
        ASSERT_EQ(w.bank->sliderCount, 1);
        s.executeCommand("Quit");
        plinq::SliderEntry &old = w.bank->sliders[0];
        ASSERT_EQ(old.channelItem, nullptr);
        plinq::releaseMemory(old.path[0]);
        old.path[0] = plinq::copyName(first);

        w.host.messages().clear();
        w.runByHand([&](hostsim::PanelState &p) { w.pick(p, twist); });
        const bool same = strcmp(first, "Loose") == 0;
        EXPECT_EQ(w.bank->sliderCount, same ? 1 : 2);
        EXPECT_EQ(w.messagesOf("warning"), same ? 1 : 0);
    }
}

// An unbound slider that no pass can bind (its item's group carries
// another name than the item, so neither its path nor its owner's name
// finds a channel) holds nothing: a channel of the same names is added.
TEST(BankPanelAddUnbound, ASliderThatCanNeverBindHoldsNothing) {
    PanelWorld w;
    hostsim::Scene &s = w.host.scene();
    s.renameGroup(s.itemChanGroup(w.cube), "CubeGroup");
    // Stored as "Cube/Position.X", owner Cube, as a load leaves it.
    const int stale = w.bank->sliderCount++;
    plinq::SliderEntry &old = w.bank->sliders[stale];
    old.path[0] = plinq::copyName("Cube");
    old.path[1] = plinq::copyName("Position.X");
    old.pathCount = 2;
    old.channelItem = w.cube;
    HostChannel x = w.channel(w.cube, "Position.X");
    w.runByHand([&](hostsim::PanelState &p) { w.pick(p, x); });
    ASSERT_EQ(w.bank->sliderCount, 2);
    EXPECT_EQ(w.messagesOf("warning"), 0);
    s.setTime(1.0);
    EXPECT_EQ(w.bank->sliders[stale].channel, nullptr);
    EXPECT_EQ(w.bank->sliders[1].channel, x);
    EXPECT_EQ(s.callbackCountOn(x), 1);
}

// After "Quit", beside an unbound slider of a loose group, a channel of the
// same depth in a group the host gives no name is picked: it is added, and
// no name that is not there is compared.
TEST(BankPanelAddUnboundLoose, AChannelInAnUnnamedGroupIsAdded) {
    PanelWorld w;
    hostsim::Scene &s = w.host.scene();
    HostChannel twist = s.addChannel(s.addGroup(nullptr, "Loose"), "Twist");
    HostChannel unnamed = s.addChannel(s.addGroup(nullptr, nullptr), "Twist");
    w.runByHand([&](hostsim::PanelState &p) { w.pick(p, twist); });
    s.executeCommand("Quit");
    ASSERT_EQ(w.bank->sliders[0].channel, nullptr);
    w.host.messages().clear();
    w.runByHand([&](hostsim::PanelState &p) { w.pick(p, unnamed); });
    EXPECT_EQ(w.bank->sliderCount, 2);
    EXPECT_EQ(w.messagesOf("warning"), 0);
    EXPECT_EQ(w.bank->sliders[1].channel, unnamed);
}

TEST(BankPanelAdd, AddChannelButtonAddsTheBrowsersChannel) {
    PanelWorld w;
    HostChannel x = w.channel(w.cube, "Position.X");
    // After the removal the browser still shows the channel: the button adds it again.
    w.run(pickLine("Cube/Position.X") + "press \"Remove Channel\"\npress \"Add Channel\"\nok");
    ASSERT_EQ(w.bank->sliderCount, 1);
    EXPECT_EQ(w.bank->sliders[0].channel, x);
    EXPECT_EQ(w.messagesOf("warning"), 0);
    EXPECT_EQ(w.host.scene().callbackCountOn(x), 1);
}

TEST(BankPanelAdd, OtherChannelWithTheSameNamesUnderTheSameOwnerIsADuplicate) {
    PanelWorld w;
    hostsim::Scene &s = w.host.scene();
    HostChanGroup cubeGroup = s.itemChanGroup(w.cube);
    HostChannel first = s.addChannel(s.addGroup(cubeGroup, "Extra"), "Twist");
    HostChannel second = s.addChannel(s.addGroup(cubeGroup, "Extra"), "Twist");
    ASSERT_NE(first, second);
    w.runByHand([&](hostsim::PanelState &p) {
        w.pick(p, first);
        w.pick(p, second);
    });
    EXPECT_EQ(w.bank->sliderCount, 1);
    ASSERT_EQ(w.messagesOf("warning"), 1);
    EXPECT_EQ(w.host.messages().log().back().line2, "Twist");
}

TEST(BankPanelAdd, SameNamesUnderAnotherOwnerAreAccepted) {
    PanelWorld w;
    hostsim::Scene &s = w.host.scene();
    HostItem twin = s.addObject("Cube");  // a second object of the same name
    s.addStandardChannels(twin);
    HostChannel a = w.channel(w.cube, "Position.X");
    HostChannel b = w.channel(twin, "Position.X");
    ASSERT_EQ(plinq::sameChannelPath(a, b), 1);
    w.runByHand([&](hostsim::PanelState &p) {
        w.pick(p, a);
        w.pick(p, b);
    });
    EXPECT_EQ(w.bank->sliderCount, 2);
    EXPECT_EQ(w.bank->sliders[1].channelItem, twin);
    EXPECT_EQ(w.messagesOf("warning"), 0);
}

TEST(BankPanelAdd, SixtyFourSlidersAcceptNoMore) {
    PanelWorld w;
    hostsim::Scene &s = w.host.scene();
    HostChanGroup g = s.addGroup(s.itemChanGroup(w.sphere), "Many");
    std::vector<HostChannel> channels;
    for (int i = 0; i < 65; ++i)
        channels.push_back(s.addChannel(g, ("C" + std::to_string(i)).c_str()));
    int questionsBeforeLast = 0;
    int presetAfterLast = -1;
    w.runByHand([&](hostsim::PanelState &p) {
        for (int i = 0; i < 64; ++i) w.pick(p, channels[i]);
        questionsBeforeLast = static_cast<int>(w.host.messages().log().size());
        w.pick(p, channels[64]);
        presetAfterLast = p.find("Color Preset", "PopDownControl")->index;
    });
    EXPECT_EQ(w.bank->sliderCount, 64);
    EXPECT_EQ(w.bank->sliders[63].channel, channels[63]);
    EXPECT_EQ(w.bank->currentSlider, 63);
    EXPECT_EQ(static_cast<int>(w.host.messages().log().size()), questionsBeforeLast)
        << "the 65th addition shows nothing";
    EXPECT_EQ(presetAfterLast, 0) << "the pop-down keeps the 64th slider's preset";
    EXPECT_EQ(w.host.scene().callbackCountOn(channels[64]), 0);
}

TEST(BankPanelAdd, DefaultColoursRunDownThePresetsAndThePopDownFollows) {
    PanelWorld w;
    hostsim::Scene &s = w.host.scene();
    HostChanGroup g = s.addGroup(s.itemChanGroup(w.sphere), "Many");
    std::vector<int> shownPreset;
    w.runByHand([&](hostsim::PanelState &p) {
        for (int i = 0; i < 17; ++i) {
            w.pick(p, s.addChannel(g, ("C" + std::to_string(i)).c_str()));
            shownPreset.push_back(p.find("Color Preset", "PopDownControl")->index);
        }
    });
    const char *names[17] = {"White",    "Orange",    "Magenta",    "Red",       "Cyan",
                             "Green",    "Blue",      "Gray",       "Brown",     "Dark Magenta",
                             "Dark Red", "Dark Cyan", "Dark Green", "Dark Blue", "Black",
                             "Black",    "Black"};
    ASSERT_EQ(w.bank->sliderCount, 17);
    for (int n = 0; n < 17; ++n) {
        int expected = n <= 14 ? 14 - n : 0;
        EXPECT_STREQ(plinq::colorPresets[expected].name, names[n]);
        EXPECT_EQ(shownPreset[n], expected) << "slider " << n;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(w.bank->sliders[n].color[k], plinq::colorPresets[expected].color[k])
                << "slider " << n;
    }
    EXPECT_EQ(w.bank->sliders[0].color[0], static_cast<float>(240 / 255.0));
}

struct RangeCase {
    const char *path;
    uint32_t flag;
    double storedMin, storedMax;
    double shownMin, shownMax;
    double entered, storedEntered;  // typed into "Range Max" and kept
};

class BankPanelRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(BankPanelRange, AddedRangeShowsInDisplayUnitsAndEntriesConvertBack) {
    const RangeCase &k = GetParam();
    PanelWorld w;
    double shownMin = 0, shownMax = 0;
    w.run(pickLine(k.path) + "ok");
    ASSERT_EQ(w.bank->sliderCount, 1);
    const plinq::SliderEntry &s = w.bank->sliders[0];
    EXPECT_EQ(s.flags, k.flag);
    EXPECT_EQ(s.rangeMin, k.storedMin);
    EXPECT_EQ(s.rangeMax, k.storedMax);
    shownMin = w.rangeMin().real;
    shownMax = w.rangeMax().real;
    EXPECT_DOUBLE_EQ(shownMin, k.shownMin);
    EXPECT_DOUBLE_EQ(shownMax, k.shownMax);

    char entry[128];
    snprintf(entry, sizeof entry, "enter \"Range Max\" %.17g\nenter \"Range Min\" %.17g\nok",
             k.entered, -k.entered);
    w.run(entry);
    EXPECT_EQ(s.rangeMax, k.storedEntered);
    EXPECT_EQ(s.rangeMin, -k.storedEntered);
}

INSTANTIATE_TEST_SUITE_P(
    Units, BankPanelRange,
    ::testing::Values(
        // Angles: one turn each way, shown -360 to 360; 90 degrees kept in radians.
        RangeCase{"Cube/Rotation.H", plinq::SLIDER_ANGLE, -TURN, TURN, -360, 360, 90,
                  1.5707963267948966},
        // A percent channel: 0 to 1 shown 0 to 100; 50 kept as 0.5.
        RangeCase{"Key/Intensity", plinq::SLIDER_PERCENT, 0, 1, 0, 100, 50, 0.5},
        // A morph channel's title begins with "MorphGroup": from -1 (-100 shown).
        RangeCase{"Cube/MorphGroup/Smile", plinq::SLIDER_PERCENT, -1, 1, -100, 100, 50, 0.5},
        // Any other type: 0 to 1, shown and kept as is.
        RangeCase{"Cube/Position.X", 0, 0, 1, 0, 1, 2.5, 2.5},
        RangeCase{"Cube/Scale.X", 0, 0, 1, 0, 1, 0.125, 0.125}));

TEST(BankPanelLabel, TypedLabelIsCustomAndRemeasured) {
    PanelWorld w;
    w.run(pickLine("Cube/MorphGroup/Smile") + pickLine("Cube/Position.X") + "ok");
    const int wideTitle = hostsim::panelTextPixels("MorphGroup:Smile");
    EXPECT_EQ(w.bank->labelWidth, wideTitle);
    // The current slider is Position.X; a short label shrinks the width to
    // the widest label left, which is still the morph's title.
    w.run("type \"Label\" X\nok");
    const plinq::SliderEntry &s = w.bank->sliders[1];
    EXPECT_STREQ(s.label, "X");
    EXPECT_EQ(s.flags & plinq::SLIDER_CUSTOM_LABEL, plinq::SLIDER_CUSTOM_LABEL);
    EXPECT_EQ(w.bank->labelWidth, wideTitle);
    EXPECT_EQ(w.list().renders, 1) << "the edit's: nothing is drawn before the panel opens";
    EXPECT_EQ(w.list().listRows()[1], "Cube:Position.X : X");

    // Relabelling the widest slider brings the width down.
    w.run("select \"Selected Channels\" 0\ntype \"Label\" Smile\nok");
    EXPECT_EQ(w.bank->labelWidth, hostsim::panelTextPixels("Smile"));
}

TEST(BankPanelLabel, SameTextIsNoEdit) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + "ok");
    w.bank->labelWidth = 999;  // would be recomputed by an edit
    w.run("type \"Label\" Cube:Position.X\nok");
    EXPECT_EQ(w.bank->sliders[0].flags & plinq::SLIDER_CUSTOM_LABEL, 0u);
    EXPECT_EQ(w.bank->labelWidth, 999);
    EXPECT_EQ(w.list().renders, 0) << "nothing is drawn before the panel opens";
}

TEST(BankPanelLabel, LongTextsAreCutToTheirArrays) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + "ok");
    std::string label(100, 'l'), name(300, 'n');
    w.run("type \"Label\" " + label + "\ntype \"Panel Name\" " + name + "\nok");
    EXPECT_EQ(std::string(w.bank->sliders[0].label), std::string(79, 'l'));
    EXPECT_EQ(std::string(w.bank->bankName), std::string(255, 'n'));
    // The first 79 characters decide whether the label changed.
    w.run("type \"Label\" " + std::string(79, 'l') + "z\nok");
    EXPECT_EQ(std::string(w.bank->sliders[0].label), std::string(79, 'l'));
}

TEST(BankPanelName, RenamesAsTyped) {
    PanelWorld w;
    w.run("type \"Panel Name\" \"  Face Rig  \"\nok");
    EXPECT_STREQ(w.bank->bankName, "  Face Rig  ");
}

TEST(BankPanelRemove, MiddleSliderMovesTheRestUpAndShowsTheOneBefore) {
    PanelWorld w;
    w.run(fiveSliders() + "ok");
    HostChannel removed = w.bank->sliders[3].channel;
    HostChannel last = w.bank->sliders[4].channel;
    w.run("select \"Selected Channels\" 3\npress \"Remove Channel\"\nok");
    EXPECT_EQ(w.bank->sliderCount, 4);
    EXPECT_EQ(w.bank->sliders[3].channel, last);
    EXPECT_EQ(w.bank->currentSlider, 2);
    EXPECT_EQ(w.host.scene().callbackCountOn(removed), 0) << "callback withdrawn";
    EXPECT_EQ(w.host.scene().callbackCount(w.bank), 4);
    // The fields show slider 2 and the pop-down no preset.
    EXPECT_EQ(w.label().text, "Cube:Position.Z");
    EXPECT_EQ(w.list().index, 2);
    EXPECT_EQ(w.popDown().index, plinq::PRESET_NONE);
    // The slot freed at the end is clear.
    const plinq::SliderEntry &freed = w.bank->sliders[4];
    EXPECT_EQ(freed.channel, nullptr);
    EXPECT_EQ(freed.path[0], nullptr);
    EXPECT_EQ(freed.flags, 0u);
    EXPECT_STREQ(freed.label, "");
}

TEST(BankPanelRemove, FirstSliderLeavesTheFieldsShowingIt) {
    PanelWorld w;
    w.run(fiveSliders() + "ok");
    HostChannel second = w.bank->sliders[1].channel;
    w.run("select \"Selected Channels\" 0\npress \"Remove Channel\"\nok");
    EXPECT_EQ(w.bank->sliderCount, 4);
    EXPECT_EQ(w.bank->currentSlider, 0);
    EXPECT_EQ(w.bank->sliders[0].channel, second);
    EXPECT_EQ(w.label().text, "Cube:Position.X") << "still the removed slider's values";
    EXPECT_EQ(w.popDown().index, plinq::PRESET_NONE) << "as the selection left it";
    EXPECT_GE(w.list().renders, 2);
}

TEST(BankPanelRemove, LastOneLeavesAnEmptyBankAndRemoveThenDoesNothing) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + "press \"Remove Channel\"\npress \"Remove Channel\"\nok");
    EXPECT_EQ(w.bank->sliderCount, 0);
    EXPECT_EQ(w.bank->currentSlider, 0);
    EXPECT_EQ(w.host.scene().callbackCount(w.bank), 0);
}

TEST(BankPanelSelect, RowBecomesCurrentAndTheBrowserShowsItsChannel) {
    PanelWorld w;
    w.run(fiveSliders() + "ok");
    w.run("select \"Selected Channels\" 3\nok");
    EXPECT_EQ(w.bank->currentSlider, 3);
    EXPECT_EQ(w.popDown().index, plinq::PRESET_NONE);
    EXPECT_EQ(w.browser().pointer, w.bank->sliders[3].channel);
    EXPECT_DOUBLE_EQ(w.rangeMax().real, 360.0);
    EXPECT_EQ(w.label().text, "Cube:Rotation.H");
    EXPECT_EQ(w.sliderSwatch().rgb[0], 240);  // Red: 240, 32, 32
    EXPECT_EQ(w.sliderSwatch().rgb[1], 32);
}

// The row picked again shows its own values again (the fields may show
// another slider's), and moves nothing else: not the pop-down, not the
// channel browser.
TEST(BankPanelSelect, CurrentRowShowsItAgainAndChangesNothingStored) {
    PanelWorld w;
    w.run(fiveSliders() + "ok");
    w.bank->currentSlider = 3;
    const plinq::SliderEntry before = w.bank->sliders[3];
    int popDownBefore = -2;
    const void *browserBefore = &before;
    w.runByHand([&](hostsim::PanelState &p) {
        hostsim::ControlState *popDown = p.find("Color Preset", "PopDownControl");
        popDown->index = 4;  // as a person left it
        popDownBefore = popDown->index;
        browserBefore = p.find(" All Channels", "ChannelControl")->pointer;
        // What the fields show is typed over without reaching the bank.
        hostsim::ControlState *max = p.find("Range Max", "FloatControl");
        hostsim::ControlState *label = p.find("Label", "EditControl");
        max->real = 90;
        label->text = "typed";
        hostsim::ControlState *list = p.find("Selected Channels", "ListBoxControl");
        list->index = 3;
        w.host.panels().fireEvent(*list);
    });
    EXPECT_EQ(w.bank->currentSlider, 3);
    EXPECT_DOUBLE_EQ(w.rangeMax().real, 360.0);
    EXPECT_DOUBLE_EQ(w.rangeMin().real, -360.0);
    EXPECT_EQ(w.label().text, "Cube:Rotation.H");
    EXPECT_EQ(w.popDown().index, popDownBefore);
    EXPECT_EQ(w.browser().pointer, browserBefore);
    EXPECT_EQ(memcmp(&before, &w.bank->sliders[3], sizeof before), 0);
}

TEST(BankPanelSelect, RowsOutsideTheListDoNothing) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + pickLine("Cube/Position.Y") + "ok");
    for (int row : {-1, 2, 64, 1000}) {
        w.runByHand([&](hostsim::PanelState &p) {
            hostsim::ControlState *list = p.find("Selected Channels", "ListBoxControl");
            list->index = row;
            w.host.panels().fireEvent(*list);
        });
        EXPECT_EQ(w.bank->currentSlider, 1) << "row " << row;
        EXPECT_EQ(w.popDown().index, plinq::PRESET_NONE) << "row " << row;
        EXPECT_EQ(w.label().renders, 0) << "nothing redrawn; row " << row;
    }
}

TEST(BankPanelMove, UpAndDownSwapWholeSlotsAndTheSelectionFollows) {
    PanelWorld w;
    w.run(fiveSliders() + "ok");
    HostChannel c3 = w.bank->sliders[3].channel;
    char *path3 = w.bank->sliders[3].path[1];
    w.run("select \"Selected Channels\" 3\npress \"Move Up\"\nok");
    EXPECT_EQ(w.bank->currentSlider, 2);
    EXPECT_EQ(w.bank->sliders[2].channel, c3);
    EXPECT_EQ(w.bank->sliders[2].path[1], path3) << "the names travel with the slot";
    EXPECT_EQ(w.bank->sliders[2].flags, plinq::SLIDER_ANGLE);
    EXPECT_STREQ(w.bank->sliders[3].label, "Cube:Position.Z");
    EXPECT_EQ(w.list().index, 2);
    w.run("press \"Move Down\"\npress \"Move Down\"\nok");
    EXPECT_EQ(w.bank->currentSlider, 4);
    EXPECT_EQ(w.bank->sliders[4].channel, c3);
    EXPECT_EQ(w.list().index, 4);
    EXPECT_EQ(w.host.scene().callbackCount(w.bank), 5) << "callbacks stay as they are";
}

TEST(BankPanelMove, PastEitherEndDoesNothing) {
    PanelWorld w;
    w.run(fiveSliders() + "ok");
    std::vector<unsigned char> before(sizeof(plinq::SliderBank));
    // Last slider current: down does nothing. Then first current: up does nothing.
    memcpy(before.data(), w.bank, before.size());
    w.runByHand([&](hostsim::PanelState &p) {
        w.host.panels().fireEvent(*p.find("Move Down", "ButtonControl"));
    });
    EXPECT_EQ(w.bank->currentSlider, 4);
    EXPECT_EQ(memcmp(&w.bank->sliders, before.data() + offsetof(plinq::SliderBank, sliders),
                     sizeof w.bank->sliders),
              0);
    EXPECT_EQ(w.list().index, 4);
    EXPECT_EQ(w.list().renders, 0) << "the list was not touched";
    w.run("select \"Selected Channels\" 0\npress \"Move Up\"\nok");
    EXPECT_EQ(w.bank->currentSlider, 0);
    EXPECT_EQ(memcmp(&w.bank->sliders, before.data() + offsetof(plinq::SliderBank, sliders),
                     sizeof w.bank->sliders),
              0);
}

TEST(BankPanelColour, EnteredComponentsAreFractionsShownBackWhole) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + pickLine("Cube/Position.Y") +
          "color \"\"#2 128 0 255\ncolor \"\"#1 128 64 0\nok");
    const plinq::SliderEntry &s = w.bank->sliders[1];
    EXPECT_EQ(s.color[0], static_cast<float>(128 / 255.0));
    EXPECT_FLOAT_EQ(s.color[0], 0.5019608f);
    EXPECT_EQ(s.color[1], 0.0f);
    EXPECT_EQ(s.color[2], 1.0f);
    EXPECT_EQ(w.popDown().index, plinq::PRESET_NONE);
    EXPECT_EQ(w.bank->panelColor[0], static_cast<float>(128 / 255.0));
    EXPECT_EQ(w.bank->panelColor[1], static_cast<float>(64 / 255.0));
    // Shown again as 128 once the slider is shown.
    w.run("select \"Selected Channels\" 0\nselect \"Selected Channels\" 1\nok");
    EXPECT_EQ(w.sliderSwatch().rgb[0], 128);
    EXPECT_EQ(w.sliderSwatch().rgb[1], 0);
    EXPECT_EQ(w.sliderSwatch().rgb[2], 255);
    // And the bank's colour opens as 128.
    EXPECT_EQ(w.bankSwatch().rgb[0], 128);
}

TEST(BankPanelColour, PresetPickCopiesTheColourAndShowsIt) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + "choose \"Color Preset\" Dark Blue\nok");
    const plinq::SliderEntry &s = w.bank->sliders[0];
    EXPECT_EQ(s.color[0], 0.0f);
    EXPECT_EQ(s.color[1], static_cast<float>(48 / 255.0));
    EXPECT_EQ(s.color[2], static_cast<float>(128 / 255.0));
    EXPECT_EQ(w.sliderSwatch().rgb[0], 0);
    EXPECT_EQ(w.sliderSwatch().rgb[1], 48);
    EXPECT_EQ(w.sliderSwatch().rgb[2], 128);
    EXPECT_EQ(w.popDown().index, 1);
}

TEST(BankPanelColour, PresetIndexFifteenLeavesTheColourAndShowsItAgain) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + "color \"\"#2 10 20 30\nok");
    w.runByHand([&](hostsim::PanelState &p) {
        hostsim::ControlState *swatch = p.find(" ", "MiniRGBControl", 2);
        swatch->rgb[0] = swatch->rgb[1] = swatch->rgb[2] = 0;  // shows something else
        hostsim::ControlState *preset = p.find("Color Preset", "PopDownControl");
        preset->index = plinq::PRESET_NONE;
        w.host.panels().fireEvent(*preset);
    });
    const plinq::SliderEntry &s = w.bank->sliders[0];
    EXPECT_EQ(s.color[0], static_cast<float>(10 / 255.0));
    EXPECT_EQ(w.sliderSwatch().rgb[0], 10);
    EXPECT_EQ(w.sliderSwatch().rgb[1], 20);
    EXPECT_EQ(w.sliderSwatch().rgb[2], 30);
}

// Decisions where the handlers would otherwise act on a slot that holds no
// slider: field edits with no slider change nothing, and a new slider's
// flags come from its channel type alone.
TEST(BankPanelNoSlider, FieldEditsOnAnEmptyBankChangeNothing) {
    PanelWorld w;
    std::vector<unsigned char> before(sizeof(plinq::SliderBank));
    w.run("ok");
    memcpy(before.data(), w.bank, before.size());
    w.run(
        "enter \"Range Min\" 5\nenter \"Range Max\" 7\ntype \"Label\" Typed\n"
        "color \"\"#2 1 2 3\nchoose \"Color Preset\" 3\npress \"Move Up\"\n"
        "press \"Move Down\"\npress \"Remove Channel\"\nok");
    EXPECT_EQ(memcmp(&w.bank->sliders, before.data() + offsetof(plinq::SliderBank, sliders),
                     sizeof w.bank->sliders),
              0);
    EXPECT_EQ(w.bank->sliderCount, 0);
    EXPECT_EQ(w.bank->labelWidth, 0);
    // The next slider starts clean: no typed-label flag, its own range.
    w.run(pickLine("Cube/Rotation.H") + "ok");
    EXPECT_EQ(w.bank->sliders[0].flags, plinq::SLIDER_ANGLE);
    EXPECT_STREQ(w.bank->sliders[0].label, "Cube:Rotation.H");
}

TEST(BankPanelNoSlider, NewSliderFlagsComeFromItsTypeAlone) {
    PanelWorld w;
    // A slot past the end holding leftovers (a hand-edited bank).
    w.bank->sliders[0].flags = plinq::SLIDER_CUSTOM_LABEL | plinq::SLIDER_VALUE_READY;
    w.bank->sliders[0].value = 7.0;
    w.run(pickLine("Key/Intensity") + "ok");
    EXPECT_EQ(w.bank->sliders[0].flags, plinq::SLIDER_PERCENT);
    EXPECT_STREQ(w.bank->sliders[0].label, "Key:Intensity");
}

// currentSlider past the sliders in use, as a load or a copy can leave it.
TEST(BankPanelStaleCurrent, HandlersOnTheCurrentSliderDoNothing) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + pickLine("Cube/Position.Y") + "ok");
    w.bank->currentSlider = 5;
    std::vector<unsigned char> before(sizeof(plinq::SliderBank));
    memcpy(before.data(), w.bank, before.size());
    w.run(
        "enter \"Range Min\" 5\nenter \"Range Max\" 7\ntype \"Label\" Typed\n"
        "color \"\"#2 1 2 3\nchoose \"Color Preset\" 3\npress \"Move Up\"\n"
        "press \"Move Down\"\npress \"Remove Channel\"\nok");
    // The panel's own handles were rewritten by the build; everything else is as it was.
    size_t from = offsetof(plinq::SliderBank, sliders);
    EXPECT_EQ(memcmp(reinterpret_cast<unsigned char *>(w.bank) + from, before.data() + from,
                     before.size() - from),
              0);
    EXPECT_EQ(w.host.scene().callbackCount(w.bank), 2);
    // Selecting a row makes things right again.
    w.run("select \"Selected Channels\" 0\nenter \"Range Max\" 3\nok");
    EXPECT_EQ(w.bank->sliders[0].rangeMax, 3.0);
}

TEST(BankPanelStaleCurrent, NegativeCurrentIsNotASlider) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + "ok");
    w.bank->currentSlider = -1;
    w.run("enter \"Range Max\" 7\npress \"Remove Channel\"\npress \"Move Down\"\nok");
    EXPECT_EQ(w.bank->sliderCount, 1);
    EXPECT_EQ(w.bank->sliders[0].rangeMax, 1.0);
    EXPECT_EQ(w.bank->currentSlider, -1);
}

TEST(BankPanelHandlers, NullBankOrControlIsHarmless) {
    PanelWorld w;
    // Handlers called with no bank, and showCurrentSlider on a bank whose
    // panel is not built, touch nothing.
    plinq::onPanelNameEdit(nullptr, nullptr);
    plinq::onChannelPick(nullptr, nullptr);
    plinq::onRemoveChannel(nullptr, nullptr);
    plinq::onSliderSelect(nullptr, nullptr);
    EXPECT_EQ(plinq::addSliderChannel(nullptr, w.channel(w.cube, "Position.X")), 0);
    EXPECT_EQ(plinq::addSliderChannel(w.bank, nullptr), 0);
    EXPECT_EQ(w.bank->sliderCount, 0);
    EXPECT_TRUE(w.host.messages().log().empty()) << "no channel: nothing is asked";
}

}  // namespace

namespace {

// The panel opens with the fields showing the current slider, and draws
// nothing before it is open.
TEST(BankPanelOpen, TheFieldsShowTheCurrentSliderAndNothingIsDrawnBeforeOpen) {
    PanelWorld w;
    w.run(pickLine("Cube/Position.X") + pickLine("Cube/Rotation.H") + "ok");
    w.bank->currentSlider = 0;
    int drawnBeforeOpen = -1;
    w.runByHand([&](hostsim::PanelState &p) {
        drawnBeforeOpen = 0;
        for (const auto &c : p.controls) drawnBeforeOpen += c->renders;
    });
    EXPECT_EQ(drawnBeforeOpen, 0);
    EXPECT_EQ(w.label().text, "Cube:Position.X");
    EXPECT_DOUBLE_EQ(w.rangeMax().real, 1.0);
    EXPECT_EQ(w.list().index, 0);
}

// The last slider removed, an "Add Channel" that adds nothing shows no
// slider: the removed one's values do not stay in the fields.
TEST(BankPanelRemove, AnAdditionThatAddsNothingToAnEmptyBankClearsTheFields) {
    PanelWorld w;
    w.run(pickLine("Cube/Rotation.H") + "type \"Label\" Turn\nok");
    w.runByHand([&](hostsim::PanelState &p) {
        w.host.panels().fireEvent(*p.find("Remove Channel", "ButtonControl"));
        p.find(" All Channels", "ChannelControl")->pointer = nullptr;
        w.host.panels().fireEvent(*p.find("Add Channel", "ButtonControl"));
    });
    ASSERT_EQ(w.bank->sliderCount, 0);
    EXPECT_EQ(w.label().text, "");
    EXPECT_DOUBLE_EQ(w.rangeMax().real, 0.0);
    EXPECT_DOUBLE_EQ(w.rangeMin().real, 0.0);
    EXPECT_EQ(w.sliderSwatch().rgb[0], 0);
    EXPECT_EQ(w.label().renders, 1);
}

}  // namespace
