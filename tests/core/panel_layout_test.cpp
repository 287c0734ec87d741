// The bank panel as built: its thirteen controls, their layout and first
// values, the failure exits, and what a confirmed or cancelled close does.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "panel/color_presets.h"
#include "panel_fixture.h"
#include "runtime/host_services.h"

namespace {

using panel_test::PanelWorld;

// One row of the expected control list; both strings are compared exactly, so the leading space in
// " All Channels" counts.
struct Expected {
    const char *typeName;
    const char *label;
};

// Rows stand in creation order, because the test matches row i with controls[i]. Both swatches
// carry the label " ", so only their position tells the bank's colour (second row) from the
// slider's (last row).
const Expected thirteen[] = {
    {"EditControl", "Panel Name"},
    {"MiniRGBControl", " "},
    {"ChannelControl", " All Channels"},
    {"ButtonControl", "Add Channel"},
    {"ListBoxControl", "Selected Channels"},
    {"ButtonControl", "Move Up"},
    {"ButtonControl", "Move Down"},
    {"ButtonControl", "Remove Channel"},
    {"FloatControl", "Range Min"},
    {"FloatControl", "Range Max"},
    {"EditControl", "Label"},
    {"PopDownControl", "Color Preset"},
    {"MiniRGBControl", " "},
};

// Runs one confirmed open and then inspects the records the host keeps. The panel is already dead
// by then, so everything checked here is what was left behind by building and closing it.
TEST(BankPanelLayout, ThirteenControlsInOrderWiredToTheBank) {
    PanelWorld w;
    EXPECT_EQ(w.run("ok"), nullptr);
    hostsim::PanelState &p = w.panel();
    EXPECT_EQ(p.title, "Sliders");
    EXPECT_EQ(p.opens, 1);
    EXPECT_TRUE(p.dead) << "the panel is destroyed after the close";
    // An ASSERT rather than an EXPECT: the loop and the fixed indices below would read past the
    // end of a shorter list.
    ASSERT_EQ(p.controls.size(), 13u);
    for (size_t i = 0; i < 13; ++i) {
        const hostsim::ControlState &c = *p.controls[i];
        EXPECT_EQ(c.typeName, thirteen[i].typeName) << "control " << i + 1;
        EXPECT_EQ(c.label, thirteen[i].label) << "control " << i + 1;
        EXPECT_EQ(c.userData, w.bank) << "control " << i + 1;
        EXPECT_NE(c.event, nullptr) << "control " << i + 1;
    }
    // The nine kept handles name the right controls.
    const plinq::SliderBank &b = *w.bank;
    // Compares addresses, so a handle pointing at a neighbouring control of the same type is
    // caught. The four buttons have no handle in the bank. The handles still hold these addresses
    // after the close, when the controls are dead, so they are usable only while the panel is
    // open.
    EXPECT_EQ(b.ctlPanelName, &p.controls[0]->api);
    EXPECT_EQ(b.ctlPanelColor, &p.controls[1]->api);
    EXPECT_EQ(b.ctlChannelTree, &p.controls[2]->api);
    EXPECT_EQ(b.ctlSelectedList, &p.controls[4]->api);
    EXPECT_EQ(b.ctlRangeMin, &p.controls[8]->api);
    EXPECT_EQ(b.ctlRangeMax, &p.controls[9]->api);
    EXPECT_EQ(b.ctlLabel, &p.controls[10]->api);
    EXPECT_EQ(b.ctlColorPreset, &p.controls[11]->api);
    EXPECT_EQ(b.ctlSliderColor, &p.controls[12]->api);
    // Each control goes to its own handler.
    EXPECT_EQ(p.controls[0]->event, &plinq::onPanelNameEdit);
    // The handlers are compared by identity because controls of one type differ only in this
    // pointer; swapped minimum and maximum handlers would otherwise go unnoticed.
    EXPECT_EQ(p.controls[1]->event, &plinq::onPanelColorEdit);
    EXPECT_EQ(p.controls[2]->event, &plinq::onChannelPick);
    EXPECT_EQ(p.controls[3]->event, &plinq::onAddChannel);
    EXPECT_EQ(p.controls[4]->event, &plinq::onSliderSelect);
    EXPECT_EQ(p.controls[5]->event, &plinq::onMoveUp);
    EXPECT_EQ(p.controls[6]->event, &plinq::onMoveDown);
    EXPECT_EQ(p.controls[7]->event, &plinq::onRemoveChannel);
    EXPECT_EQ(p.controls[8]->event, &plinq::onRangeMinEdit);
    EXPECT_EQ(p.controls[9]->event, &plinq::onRangeMaxEdit);
    EXPECT_EQ(p.controls[10]->event, &plinq::onLabelEdit);
    EXPECT_EQ(p.controls[11]->event, &plinq::onColorPreset);
    EXPECT_EQ(p.controls[12]->event, &plinq::onSliderColorEdit);
}

TEST(BankPanelLayout, DescriptionsAsTheControlsNeedThem) {
    PanelWorld w;
    w.run("ok");
    hostsim::PanelState &p = w.panel();
    // The description is a union, and its type says which member of d holds the values, so the
    // type is checked before the member is read.
    EXPECT_EQ(p.controls[0]->desc.type, LWT_STRING);
    EXPECT_EQ(p.controls[0]->desc.d.string.width, 45);
    EXPECT_EQ(p.controls[2]->desc.type, LWT_AREA);
    EXPECT_EQ(p.controls[2]->desc.d.area.width, 256);
    EXPECT_EQ(p.controls[2]->desc.d.area.height, 190);
    EXPECT_EQ(p.controls[3]->desc.d.area.width, 256);
    EXPECT_EQ(p.controls[3]->desc.d.area.height, 0);
    EXPECT_EQ(p.controls[4]->desc.type, LWT_POPUP);
    EXPECT_EQ(p.controls[4]->desc.d.popup.width, 252);
    EXPECT_EQ(p.controls[4]->desc.d.popup.visItems, 11);
    EXPECT_EQ(p.controls[4]->desc.d.popup.top, 0);
    EXPECT_EQ(p.controls[11]->desc.type, LWT_CHOICE);
    EXPECT_EQ(p.controls[11]->desc.d.choice.style, 2);
    EXPECT_EQ(p.controls[11]->choiceItems().size(), 15u);
    EXPECT_EQ(p.height, 0) << "PAN_H is set to 0";
}

// Expected positions are worked out from the sizes the host reports for the neighbouring controls,
// not from fixed pixels. The test therefore holds for other control sizes as long as the layout
// steps stay the same.
TEST(BankPanelLayout, PositionsFollowTheLayoutSteps) {
    PanelWorld w;
    w.run("ok");
    hostsim::PanelState &p = w.panel();
    auto &c = p.controls;
    // These names are bound by index, so they are right only while the creation order checked in
    // the first test holds.
    const hostsim::ControlState &name = *c[0], &swatch = *c[1], &browser = *c[2], &add = *c[3],
                                &list = *c[4], &up = *c[5], &down = *c[6], &remove = *c[7],
                                &min = *c[8], &max = *c[9], &label = *c[10], &preset = *c[11],
                                &sliderSwatch = *c[12];
    EXPECT_EQ(name.x, 0);
    EXPECT_EQ(name.y, 0);
    EXPECT_EQ(swatch.x, name.w + 2);
    EXPECT_EQ(swatch.y, 0);
    EXPECT_EQ(browser.x, 0);
    EXPECT_EQ(browser.y, name.h + 2);
    // Not moved: where the service puts a new control, under the three before it.
    EXPECT_EQ(add.x, 0);
    EXPECT_EQ(add.y, browser.y + browser.h + hostsim::PanelService::GAP);
    EXPECT_EQ(add.w, browser.w);

    // Left edge of the second column, 4 pixels right of the browser. The controls below hang on
    // it, directly or by the edge of their label.
    const int colX = browser.x + browser.w + 4;
    EXPECT_EQ(list.x, colX);
    EXPECT_EQ(list.y, browser.y);
    // Running top edge of the next row. It starts 6 pixels above the list's reported bottom, so
    // the buttons overlap that much of its height.
    int y = list.y + list.h - 6;
    EXPECT_EQ(up.x, colX);
    EXPECT_EQ(up.y, y);
    // Integer division comes first: a list 252 wide gives 252 / 2 - 2 = 124.
    EXPECT_EQ(up.w, list.w / 2 - 2);
    // "Move Down" starts exactly where "Move Up" ends, with no gap. With 124 each, the pair covers
    // 248 of the list's 252 pixels; the slack is left at the right.
    EXPECT_EQ(down.x, colX + up.w);
    EXPECT_EQ(down.y, y);
    EXPECT_EQ(down.w, list.w / 2 - 2);
    y += up.h;
    EXPECT_EQ(remove.x, colX);
    EXPECT_EQ(remove.y, y);
    EXPECT_EQ(remove.w, list.w);
    y += remove.h;
    // The number and text fields' boxes start at the column, labels hanging left.
    for (const hostsim::ControlState *field : {&min, &max, &label}) {
        // Without a label width the next check would pass for a field simply placed at the column,
        // proving nothing about the hanging label.
        EXPECT_GT(field->labelWidth, 0) << field->label;
        EXPECT_EQ(field->x + field->labelWidth, colX) << field->label;
        EXPECT_EQ(field->y, y) << field->label;
        y += field->h;
    }
    // The pop-down ends 8 pixels left of the column while the slider swatch's box starts at it.
    // Both use the same y, so they share the last row.
    EXPECT_EQ(preset.x + preset.w, colX - 8);
    EXPECT_EQ(preset.y, y);
    EXPECT_EQ(sliderSwatch.x + sliderSwatch.labelWidth, colX);
    EXPECT_EQ(sliderSwatch.y, y);
}

struct ListWidthCase {
    int extra;  // pixels the host adds to a list
    int listW;  // the list's width then
    int halfW;  // "Move Up" and "Move Down"
};

class BankPanelListWidth : public ::testing::TestWithParam<ListWidthCase> {};

// The extra width is set before the run, since the panel is built inside the options call.
// Full-width and half-width buttons must follow the width the list reports back, not the 252 that
// was asked for.
TEST_P(BankPanelListWidth, ButtonsUnderTheListTakeItsReportedWidth) {
    const ListWidthCase &k = GetParam();
    PanelWorld w;
    w.host.panels().setExtraWidth("ListBoxControl", k.extra);
    w.run("ok");
    hostsim::PanelState &p = w.panel();
    EXPECT_EQ(p.controls[4]->w, k.listW);
    EXPECT_EQ(p.controls[5]->w, k.halfW);
    EXPECT_EQ(p.controls[6]->w, k.halfW);
    EXPECT_EQ(p.controls[7]->w, k.listW);
    EXPECT_EQ(p.controls[6]->x, p.controls[5]->x + k.halfW);
}

// The middle case pins the truncation: 253 / 2 is 126, less 2 is 124, the same as for 252. Only
// 254 reaches 127 - 2 = 125.
INSTANTIATE_TEST_SUITE_P(Widths, BankPanelListWidth,
                         ::testing::Values(ListWidthCase{0, 252, 124}, ListWidthCase{1, 253, 124},
                                           ListWidthCase{2, 254, 125}));

// A colour component as the bank stores it, where 1.0 is full, and the whole number from 0 to 255
// the swatch gets.
struct ShownColorCase {
    float stored;
    int shown;
};

class BankPanelShownColor : public ::testing::TestWithParam<ShownColorCase> {};

// Stored floats become whole components by rounding to nearest: 0.5 * 255 is 127.5 and shows as
// 128, while 0.2 gives 51. The last three cases matter because converting an out-of-range float or
// a NaN to int is undefined in C++, so the value has to be limited before the conversion.
TEST_P(BankPanelShownColor, BankColourOpensAsWholeComponents) {
    PanelWorld w;
    const float c = GetParam().stored;
    w.bank->panelColor[0] = w.bank->panelColor[1] = w.bank->panelColor[2] = c;
    w.run("ok");
    const hostsim::ControlState &swatch = w.bankSwatch();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(swatch.rgb[k], GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Colours, BankPanelShownColor,
                         ::testing::Values(ShownColorCase{1.0f, 255}, ShownColorCase{0.5f, 128},
                                           ShownColorCase{0.2f, 51}, ShownColorCase{0.0f, 0},
                                           // From a scene file: held to what a swatch shows.
                                           ShownColorCase{1e30f, 255}, ShownColorCase{-1e30f, 0},
                                           ShownColorCase{NAN, 0}));

TEST(BankPanelLayout, OnlyNameSwatchAndPopDownGetFirstValues) {
    PanelWorld w;
    // A name of 255 characters with its terminator at index 255 must reach the edit field uncut.
    memset(w.bank->bankName, 'n', 255);
    w.bank->bankName[255] = '\0';
    // Only the middle component is changed, so the check also shows that the components keep their
    // order; the other two still have a new bank's 1.0.
    w.bank->panelColor[1] = 0.5f;
    w.run("ok");
    EXPECT_EQ(w.control("Panel Name", "EditControl").text, std::string(255, 'n'));
    const hostsim::ControlState &swatch = w.bankSwatch();
    EXPECT_EQ(swatch.rgb[0], 255);
    EXPECT_EQ(swatch.rgb[1], 128);
    EXPECT_EQ(swatch.rgb[2], 255);
    EXPECT_EQ(w.popDown().index, plinq::PRESET_NONE);
    // The rest show what this host shows for a new control.
    EXPECT_EQ(w.list().index, -1);
    EXPECT_EQ(w.list().renders, 0);
    EXPECT_EQ(w.rangeMin().real, 0.0);
    EXPECT_EQ(w.label().text, "");
    EXPECT_EQ(w.browser().pointer, nullptr);
}

// A bank that has sliders opens with the slider fields showing the current
// slider, in display units; a current index that names no slider in use
// leaves them as the service makes them.
struct OpenShowsCase {
    int current;
    int listIndex;    // -1: no selection
    double min, max;  // the range fields
    const char *label;
};

class BankPanelOpenShows : public ::testing::TestWithParam<OpenShowsCase> {};

// Opens twice: the first run creates three sliders, the second only looks at them. The second is
// cancelled because a confirmed close refreshes the values of bound sliders, which would upset the
// byte comparison at the end.
TEST_P(BankPanelOpenShows, FieldsShowTheCurrentSliderAndStoreNothing) {
    const OpenShowsCase &k = GetParam();
    PanelWorld w;
    w.run(
        "pick \"All Channels\" Cube/Position.X\npick \"All Channels\" Cube/Rotation.H\n"
        "pick \"All Channels\" Key/Intensity\nok");
    // Set between the two runs, because picking channels moves the current slider.
    w.bank->currentSlider = k.current;
    plinq::SliderEntry before[3];
    memcpy(before, w.bank->sliders, sizeof before);
    EXPECT_STREQ(w.run("cancel"), "Yow!");
    EXPECT_EQ(w.list().index, k.listIndex);
    EXPECT_DOUBLE_EQ(w.rangeMin().real, k.min);
    EXPECT_DOUBLE_EQ(w.rangeMax().real, k.max);
    EXPECT_EQ(w.label().text, k.label);
    // The cases 3 and -1 name no slider in use, and -1 would index before the array.
    if (k.listIndex >= 0) {
        const plinq::SliderEntry &s = w.bank->sliders[k.current];
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.sliderSwatch().rgb[i], static_cast<int>(255 * s.color[i] + 0.5f)) << i;
    }
    EXPECT_EQ(memcmp(before, w.bank->sliders, sizeof before), 0) << "opening stores nothing";
    EXPECT_EQ(w.bank->currentSlider, k.current);
}

// The last two cases sit just outside the valid range on either side: with three sliders the
// indices in use are 0 to 2.
INSTANTIATE_TEST_SUITE_P(Sliders, BankPanelOpenShows,
                         ::testing::Values(OpenShowsCase{0, 0, 0, 1, "Cube:Position.X"},
                                           OpenShowsCase{1, 1, -360, 360, "Cube:Rotation.H"},
                                           OpenShowsCase{2, 2, 0, 100, "Key:Intensity"},
                                           OpenShowsCase{3, -1, 0, 0, ""},
                                           OpenShowsCase{-1, -1, 0, 0, ""}));

// Reopening must tie the fields to the current slider, so that an edit made without first
// selecting in the list changes the slider whose numbers are on show.
TEST(BankPanelOpenShows, AnEditAfterReopeningLandsOnTheSliderShown) {
    PanelWorld w;
    w.run("pick \"All Channels\" Cube/Position.X\npick \"All Channels\" Cube/Rotation.H\nok");
    w.bank->currentSlider = 1;  // as a knob drag leaves it
    w.run("enter \"Range Max\" 90\nok");
    EXPECT_EQ(w.list().index, 1);
    EXPECT_DOUBLE_EQ(w.rangeMin().real, -360) << "the minimum shown is the one kept";
    // Rotation limits are shown in degrees and stored in radians: 90 * pi / 180 is about 1.5708.
    // The untouched minimum stays at -2 pi, shown as -360.
    EXPECT_DOUBLE_EQ(w.bank->sliders[1].rangeMax, 90 * 0.017453292519943295);
    EXPECT_DOUBLE_EQ(w.bank->sliders[1].rangeMin, -6.283185307179586);
    EXPECT_DOUBLE_EQ(w.bank->sliders[0].rangeMax, 1) << "the other slider is untouched";
}

// A refused panel answers null, the same as a confirmed close and unlike the "Yow!" of a refused
// control.
TEST(BankPanelLifecycle, RefusedPanelAnswersNoneAndLeavesTheBank) {
    PanelWorld w;
    w.run("pick \"All Channels\" Cube/Position.X\nok");
    // The snapshot covers the whole bank byte by byte, including the control handles left from the
    // first open, so a refused open may not even reset those.
    std::vector<unsigned char> before(sizeof(plinq::SliderBank));
    memcpy(before.data(), w.bank, before.size());
    // Emptied here so that the check for an empty log below covers the refused open alone.
    w.host.messages().clear();
    w.host.panels().refuseCreate(true);
    EXPECT_EQ(w.options(w.bank), nullptr);
    EXPECT_EQ(memcmp(before.data(), w.bank, before.size()), 0);
    EXPECT_EQ(w.host.panels().panelsCreated(), 1) << "only the first panel was made";
    EXPECT_TRUE(w.host.messages().log().empty());
    EXPECT_TRUE(w.host.misuseLog().empty());
}

class BankPanelRefusedControl : public ::testing::TestWithParam<int> {};

// The refused control is counted from 1. For n = 9 the host sees 9 add calls but holds 8 controls,
// and the panel is destroyed without ever having been opened.
TEST_P(BankPanelRefusedControl, DestroysThePanelAndAnswersYow) {
    const int n = GetParam();
    PanelWorld w;
    w.host.panels().refuseControl(n);
    EXPECT_STREQ(w.options(w.bank), "Yow!");
    hostsim::PanelState &p = w.panel();
    EXPECT_EQ(p.addCalls, n) << "nothing is added after the refusal";
    EXPECT_EQ(p.controls.size(), static_cast<size_t>(n - 1));
    EXPECT_EQ(p.opens, 0);
    EXPECT_TRUE(p.dead);
    EXPECT_EQ(w.host.panels().livePanels(), 0);
    EXPECT_TRUE(w.host.misuseLog().empty());
}

// The end of Range is exclusive, so this runs 1 to 13, once for each control.
INSTANTIATE_TEST_SUITE_P(EachControl, BankPanelRefusedControl, ::testing::Range(1, 14));

// Ties the count used above to a real control: refusing the ninth leaves "Remove Channel", the
// eighth, as the last one made. The bank has not opened a panel before, so a null handle here
// means none was stored, not that an old one was cleared.
TEST(BankPanelLifecycle, NinthControlIsRangeMin) {
    PanelWorld w;
    w.host.panels().refuseControl(9);
    EXPECT_STREQ(w.options(w.bank), "Yow!");
    EXPECT_EQ(w.panel().controls.back()->label, "Remove Channel");
    EXPECT_EQ(w.bank->ctlRangeMin, nullptr) << "no handle was stored for it";
}

// A bound slider on a keyed channel, one on a channel with no envelope, and
// an unbound one, each with a cached value that differs from the channel's.
struct RefreshScene {
    // The order matters. The bare channel must exist before the script picks it by name, and the
    // cached values are set after the run, because its confirmed close would refresh them.
    explicit RefreshScene(PanelWorld &w) : w(w) {
        hostsim::Scene &s = w.host.scene();
        bare = s.addChannel(s.itemChanGroup(w.cube), "Bare", CHANNEL_TYPE_NUMBER, false);
        keyed = w.channel(w.cube, "Position.X");
        EXPECT_EQ(
            w.run("pick \"All Channels\" Cube/Position.X\npick \"All Channels\" Cube/Bare\nok"),
            nullptr);
        EXPECT_EQ(w.bank->sliderCount, 2);
        // The third slider is made by hand, without a pick, so it has no channel. Raising the
        // count puts it among the sliders in use; otherwise its unchanged value would prove
        // nothing.
        plinq::SliderEntry &unbound = w.bank->sliders[2];
        w.bank->sliderCount = 3;
        unbound.value = 3.0;
        w.bank->sliders[0].value = 9.0;
        w.bank->sliders[1].value = 5.0;
        // The scene moves on without telling the bank.
        s.setKey(s.channelEnvelope(keyed), 0.0, 0.25);
    }
    // Held by reference, so the world has to be declared before this object and outlive it.
    PanelWorld &w;
    HostChannel keyed = nullptr, bare = nullptr;
};

// Starting from 9, 5 and 3, a confirmed close gives 0.25 from the new key, 0 for the channel
// without an envelope, and leaves 3 alone.
TEST(BankPanelLifecycle, ConfirmedCloseRefreshesBoundValues) {
    PanelWorld w;
    RefreshScene r(w);
    EXPECT_EQ(w.run("ok"), nullptr);
    EXPECT_EQ(w.bank->sliders[0].value, 0.25);
    EXPECT_EQ(w.bank->sliders[1].value, 0.0) << "no envelope: 0";
    EXPECT_EQ(w.bank->sliders[2].value, 3.0) << "unbound: kept";
}

// Edits are written to the bank as they are made, so cancelling does not undo them; what it skips
// is the refresh, and the cached 9, 5 and 3 survive. The range edit lands on slider 1, the last
// one picked, and 4 is stored unconverted because its channel is a plain number.
TEST(BankPanelLifecycle, CancelledCloseKeepsEditsAndValues) {
    PanelWorld w;
    RefreshScene r(w);
    EXPECT_STREQ(w.run("type \"Panel Name\" Renamed\nenter \"Range Max\" 4\ncancel"), "Yow!");
    EXPECT_STREQ(w.bank->bankName, "Renamed");
    EXPECT_EQ(w.bank->sliders[1].rangeMax, 4.0) << "the current slider's edit stays";
    EXPECT_EQ(w.bank->sliders[0].value, 9.0);
    EXPECT_EQ(w.bank->sliders[1].value, 5.0);
    EXPECT_EQ(w.bank->sliders[2].value, 3.0);
    EXPECT_TRUE(w.panel().dead);
}

enum class Missing { ChannelInfo, Envelopes, TimeInfo };

class BankPanelRefreshWithout : public ::testing::TestWithParam<Missing> {};

// Each case takes away one service after RefreshScene has built the sliders with the full set. The
// close must still count as confirmed, with both bound sliders keeping their old cached values
// instead of dropping to 0.
TEST_P(BankPanelRefreshWithout, MissingServiceLeavesValues) {
    PanelWorld w;
    RefreshScene r(w);
    // A full copy, put back right after the run so that the fixture's tearDown does not work with
    // a missing service.
    plinq::HostServices kept = plinq::hostServices;
    switch (GetParam()) {
        case Missing::ChannelInfo:
            plinq::hostServices.channelInfo = nullptr;
            break;
        case Missing::Envelopes:
            plinq::hostServices.envelopes = nullptr;
            break;
        case Missing::TimeInfo:
            plinq::hostServices.timeInfo = nullptr;
            break;
    }
    const char *result = w.run("ok");
    plinq::hostServices = kept;
    EXPECT_EQ(result, nullptr) << "no error is reported";
    EXPECT_EQ(w.bank->sliders[0].value, 9.0);
    EXPECT_EQ(w.bank->sliders[1].value, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Services, BankPanelRefreshWithout,
                         ::testing::Values(Missing::ChannelInfo, Missing::Envelopes,
                                           Missing::TimeInfo));

TEST(BankPanelLifecycle, EachOpenBuildsANewPanel) {
    PanelWorld w;
    EXPECT_EQ(w.run("ok"), nullptr);
    EXPECT_STREQ(w.run("cancel"), "Yow!");
    EXPECT_EQ(w.host.panels().panelsCreated(), 2);
    EXPECT_EQ(w.host.panels().panelsDestroyed(), 2);
    // After two opens the handle must match the second panel; one left from the first would point
    // at a dead control.
    EXPECT_EQ(w.bank->ctlPanelName, &w.panel().controls[0]->api) << "handles of the newest panel";
}

}  // namespace
