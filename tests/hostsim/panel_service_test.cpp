// The host's panel service on its own: placing and sizing controls, value
// exchange, the text measure, refusals and the misuse it records.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "hostsim/core/font.h"
#include "hostsim/core/host.h"
#include "hostsim/services/panels.h"

namespace {

// Drives the host's panel service through the function table a module would call, with a new
// hostsim::Host for each test. A test creates a panel, adds controls from a descriptor, and then
// works on them through the get and set pointers the control itself carries. Many sizes are
// checked as differences between two controls or against panelTextPixels and the PanelService
// constants, so they follow the font and the layout. Calls the service rejects as wrong use are
// logged in host.misuseLog() in call order, and the tests read that log by index. Text measuring
// and the colour chips of choice items are checked at the end.
class PanelServiceTest : public ::testing::Test {
protected:
    const PanelServices &ps() { return *host.panels().funcs(); }

    // The check is an EXPECT because an ASSERT returns without a value and would not compile in a
    // function that returns one. A failed create therefore still hands null on to the test.
    HostPanel newPanel() {
        HostPanel p = ps().create("Test", nullptr);
        EXPECT_NE(p, nullptr);
        return p;
    }

    // What width and height mean depends on descType: characters for LWT_STRING, the area's size
    // for LWT_AREA, width and visible rows for LWT_POPUP. Other kinds ignore both. The result is
    // null when the service refuses the control, and several tests count on that.
    PanelControl *add(HostPanel p, const char *typeName, int descType, const char *label,
                      int width = 0, int height = 0) {
        LWPanControlDesc d{};
        d.type = descType;
        if (descType == LWT_STRING) d.d.string.width = width;
        if (descType == LWT_AREA) {
            d.d.area.width = width;
            d.d.area.height = height;
        }
        if (descType == LWT_POPUP) {
            d.d.popup.width = width;
            d.d.popup.visItems = height;
        }
        return ps().addControl(p, typeName, &d, label);
    }

    int attr(PanelControl *c, int which) {
        LWValue v{LWT_INTEGER, {}};
        // A value no test expects, so a get that writes nothing does not pass for a real 0, which
        // is what CTL_X often is.
        v.v.intv = -12345;
        c->get(c, which, &v);
        return v.v.intv;
    }

    // Position is two separate attributes, so moving takes two sets. One LWValue serves both, as
    // only its integer changes.
    void move(PanelControl *c, int x, int y) {
        LWValue v{LWT_INTEGER, {}};
        v.v.intv = x;
        c->set(c, CTL_X, &v);
        v.v.intv = y;
        c->set(c, CTL_Y, &v);
    }

    hostsim::Host host;
};

TEST_F(PanelServiceTest, NewControlGoesToTheLeftEdgeUnderEverythingPlaced) {
    HostPanel p = newPanel();
    PanelControl *a = add(p, "ButtonControl", LWT_AREA, "A", 100, 0);
    EXPECT_EQ(attr(a, CTL_X), 0);
    EXPECT_EQ(attr(a, CTL_Y), 0);
    // With a at the top, b must start at a's height plus one GAP; its own height of 50 matters for
    // the next placement.
    PanelControl *b = add(p, "ButtonControl", LWT_AREA, "B", 100, 50);
    EXPECT_EQ(attr(b, CTL_X), 0);
    EXPECT_EQ(attr(b, CTL_Y), attr(a, CTL_H) + hostsim::PanelService::GAP);
    // Moved aside and lower, b still sets the bottom edge.
    move(b, 300, 40);
    // The new y comes from where b is now, not from where it was first put: top 40 plus height 50
    // gives a bottom edge of 90, then one GAP. The x returns to 0 although b stands at 300.
    PanelControl *c = add(p, "ButtonControl", LWT_AREA, "C", 100, 0);
    EXPECT_EQ(attr(c, CTL_X), 0);
    EXPECT_EQ(attr(c, CTL_Y), 40 + 50 + hostsim::PanelService::GAP);
    EXPECT_TRUE(host.misuseLog().empty());
    ps().destroy(p);
}

// Two controls that differ in their label alone are compared, so the unknown fixed parts, the gap
// and the box, cancel out of the difference.
TEST_F(PanelServiceTest, LabelsInFrontTakeTheirMeasuredWidth) {
    HostPanel p = newPanel();
    struct Field {
        const char *typeName;
        int descType;
    } fields[] = {
        {"EditControl", LWT_STRING}, {"FloatControl", LWT_FLOAT}, {"MiniRGBControl", LWT_VINT}};
    for (const Field &f : fields) {
        PanelControl *shortLabel = add(p, f.typeName, f.descType, "Ab", 10);
        PanelControl *longLabel = add(p, f.typeName, f.descType, "Abcdefghij", 10);
        int grow = hostsim::panelTextPixels("Abcdefghij") - hostsim::panelTextPixels("Ab");
        // Guards the equalities below: with a measure that gave both labels the same width they
        // would hold without proving anything.
        EXPECT_GT(grow, 0);
        EXPECT_EQ(attr(longLabel, CTL_LABELWIDTH) - attr(shortLabel, CTL_LABELWIDTH), grow)
            << f.typeName;
        // The box does not depend on the label: the whole grows by the label.
        EXPECT_EQ(attr(longLabel, CTL_W) - attr(shortLabel, CTL_W), grow) << f.typeName;
        EXPECT_GT(attr(shortLabel, CTL_LABELWIDTH), hostsim::panelTextPixels("Ab"))
            << "a gap separates label and box";
        EXPECT_EQ(attr(shortLabel, CTL_H), hostsim::PanelService::LINE_HEIGHT);
    }
    // A wider text field for more characters.
    PanelControl *narrow = add(p, "EditControl", LWT_STRING, "T", 10);
    PanelControl *wide = add(p, "EditControl", LWT_STRING, "T", 45);
    // 45 less 10 leaves 35 characters, each reckoned as wide as a "0". Both controls have the
    // label "T", so the label's share cancels.
    EXPECT_EQ(attr(wide, CTL_W) - attr(narrow, CTL_W), 35 * hostsim::panelTextPixels("0"));
    ps().destroy(p);
}

// Zero in a descriptor means "choose for me": height 0 gives one line, width 0 fits the label.
// Sizes above zero are kept, with a heading added for the types that show their label above the
// box.
TEST_F(PanelServiceTest, AreasTakeTheSizeTheyAskFor) {
    HostPanel p = newPanel();
    PanelControl *button = add(p, "ButtonControl", LWT_AREA, "Press", 124, 0);
    EXPECT_EQ(attr(button, CTL_W), 124);
    EXPECT_EQ(attr(button, CTL_H), hostsim::PanelService::LINE_HEIGHT) << "height 0: one line";
    EXPECT_EQ(attr(button, CTL_LABELWIDTH), 0) << "the label is inside the button";
    PanelControl *fitted = add(p, "ButtonControl", LWT_AREA, "Press", 0, 0);
    // Strictly greater, because a fitted button needs some room around its text.
    EXPECT_GT(attr(fitted, CTL_W), hostsim::panelTextPixels("Press"));
    PanelControl *browser = add(p, "ChannelControl", LWT_AREA, "Channels", 256, 190);
    EXPECT_EQ(attr(browser, CTL_W), 256);
    // The height asked for is that of the box alone, so the control is taller by HEADING.
    EXPECT_EQ(attr(browser, CTL_H), 190 + hostsim::PanelService::HEADING);
    PanelControl *list = add(p, "ListBoxControl", LWT_POPUP, "Rows", 252, 11);
    EXPECT_EQ(attr(list, CTL_W), 252);
    // Here the height is given in rows: 11 of ROW_HEIGHT, plus the heading and 4 more pixels.
    EXPECT_EQ(attr(list, CTL_H),
              hostsim::PanelService::HEADING + 11 * hostsim::PanelService::ROW_HEIGHT + 4);
    ps().destroy(p);
}

TEST_F(PanelServiceTest, PopDownIsAsWideAsItsWidestItem) {
    HostPanel p = newPanel();
    // Both lists end with a null pointer, since no count is set beside them in the descriptor.
    static const char *shortItems[] = {"A", "B", nullptr};
    static const char *longItems[] = {"A", "A much longer item", nullptr};
    LWPanControlDesc d{};
    d.type = LWT_CHOICE;
    d.d.choice.style = 2;
    d.d.choice.items = shortItems;
    PanelControl *narrow = ps().addControl(p, "PopDownControl", &d, "P");
    // The descriptor is reused with nothing but the items changed, so a difference in width can
    // come from the items alone.
    d.d.choice.items = longItems;
    PanelControl *wide = ps().addControl(p, "PopDownControl", &d, "P");
    // The widest item decides, not the sum or the first. The subtraction takes "B" to be at least
    // as wide as "A" in the panel font.
    EXPECT_EQ(attr(wide, CTL_W) - attr(narrow, CTL_W),
              hostsim::panelTextPixels("A much longer item") - hostsim::panelTextPixels("B"));
    ps().destroy(p);
}

// Each control type has one kind of value, and the type field of the LWValue has to name it for
// get and set alike. The members are overwritten between set and get, so that a get that does
// nothing cannot pass.
TEST_F(PanelServiceTest, ValuesGoInAndOutInTheirKinds) {
    HostPanel p = newPanel();
    PanelControl *edit = add(p, "EditControl", LWT_STRING, "E", 10);
    LWValue s{LWT_STRING, {}};
    char text[] = "Hello world";
    s.v.str.buf = text;
    s.v.str.bufLen = 5;  // at most 5 characters are taken
    edit->set(edit, CTL_VALUE, &s);
    char out[16];
    // Filled with a visible letter so that a byte written too far shows up.
    memset(out, 'x', sizeof out);
    s.v.str.buf = out;
    // On a get bufLen leaves out the NUL, so the buffer must hold bufLen + 1 bytes. With 3, out[0]
    // to out[2] take "Hel", out[3] the NUL, and out[4] keeps its 'x'.
    s.v.str.bufLen = 3;  // 3 characters and the NUL after them
    edit->get(edit, CTL_VALUE, &s);
    EXPECT_STREQ(out, "Hel");
    EXPECT_EQ(out[4], 'x') << "nothing is written past the NUL";
    // 15 is the largest length that still leaves the NUL room in 16 bytes. The result is "Hello",
    // as the set kept 5 characters of "Hello world".
    s.v.str.bufLen = 15;
    edit->get(edit, CTL_VALUE, &s);
    EXPECT_STREQ(out, "Hello");

    PanelControl *rgb = add(p, "MiniRGBControl", LWT_VINT, "C");
    LWValue v{LWT_VINT, {}};
    v.v.vint[0] = 1;
    v.v.vint[1] = 128;
    v.v.vint[2] = 255;
    rgb->set(rgb, CTL_VALUE, &v);
    LWValue back{LWT_VINT, {}};
    rgb->get(rgb, CTL_VALUE, &back);
    EXPECT_EQ(back.v.vint[1], 128);
    EXPECT_EQ(back.v.vint[2], 255);

    PanelControl *number = add(p, "FloatControl", LWT_FLOAT, "F");
    LWValue f{LWT_FLOAT, {}};
    f.v.fltv = -360.0;
    number->set(number, CTL_VALUE, &f);
    f.v.fltv = 0;
    number->get(number, CTL_VALUE, &f);
    // An exact comparison is right here, as the number is stored and handed back without
    // arithmetic.
    EXPECT_EQ(f.v.fltv, -360.0);

    PanelControl *browser = add(p, "ChannelControl", LWT_AREA, "B", 10, 10);
    int marker = 0;
    LWValue ptr{LWT_POINTER, {}};
    // Only the address makes the round trip; the test compares it and never reads through it.
    ptr.v.ptr = &marker;
    browser->set(browser, CTL_VALUE, &ptr);
    ptr.v.ptr = nullptr;
    browser->get(browser, CTL_VALUE, &ptr);
    EXPECT_EQ(ptr.v.ptr, &marker);
    EXPECT_TRUE(host.misuseLog().empty());
    ps().destroy(p);
}

// A rejected call leaves one log entry and no other effect. The three entries come from the
// integer set, the float get of CTL_X and the set on a button, in that order.
TEST_F(PanelServiceTest, WrongValueKindIsMisuseAndChangesNothing) {
    HostPanel p = newPanel();
    PanelControl *number = add(p, "FloatControl", LWT_FLOAT, "Range");
    LWValue i{LWT_INTEGER, {}};
    i.v.intv = 7;
    number->set(number, CTL_VALUE, &i);
    LWValue f{LWT_FLOAT, {}};
    // Preset to 99 so that the 0.0 below proves two things: the get wrote its result, and the
    // rejected 7 was not stored.
    f.v.fltv = 99;
    number->get(number, CTL_VALUE, &f);
    EXPECT_EQ(f.v.fltv, 0.0);
    LWValue x{LWT_FLOAT, {}};
    // Positions are integers, so asking for one as a float is misuse even on a control whose value
    // is a float.
    number->get(number, CTL_X, &x);
    PanelControl *button = add(p, "ButtonControl", LWT_AREA, "Go", 10, 0);
    button->set(button, CTL_VALUE, &i);
    // An ASSERT, because the lines below index the log and must not run on a shorter one.
    ASSERT_EQ(host.misuseLog().size(), 3u);
    EXPECT_NE(
        host.misuseLog()[0].find("FloatControl \"Range\" with LWT_INTEGER, expected LWT_FLOAT"),
        std::string::npos)
        << host.misuseLog()[0];
    EXPECT_NE(host.misuseLog()[1].find("CTL_X"), std::string::npos);
    EXPECT_NE(host.misuseLog()[2].find("has no value"), std::string::npos);
    ps().destroy(p);
}

TEST_F(PanelServiceTest, DescriptionMustSuitTheType) {
    // Both refusals return null and are logged, the first for a descriptor kind that does not suit
    // the type, the second for a type name the service does not know.
    HostPanel p = newPanel();
    EXPECT_EQ(add(p, "EditControl", LWT_FLOAT, "E"), nullptr);
    EXPECT_EQ(add(p, "SliderControl", LWT_FLOAT, "S"), nullptr);
    ASSERT_EQ(host.misuseLog().size(), 2u);
    EXPECT_NE(host.misuseLog()[1].find("unknown control type \"SliderControl\""),
              std::string::npos);
    ps().destroy(p);
}

TEST_F(PanelServiceTest, DestroyedPanelsControlsAreMisuseNotFreedMemory) {
    HostPanel p = newPanel();
    PanelControl *c = add(p, "FloatControl", LWT_FLOAT, "F");
    ps().destroy(p);
    LWValue f{LWT_FLOAT, {}};
    // The call goes through a function pointer inside the control, so the service has to keep a
    // control's storage after its panel is destroyed. Freeing it at once would make this line read
    // freed memory instead of logging misuse.
    c->get(c, CTL_VALUE, &f);
    ps().destroy(p);
    // Opening a destroyed panel gives the same 0 as a panel closed without confirming; the log
    // tells the two apart.
    EXPECT_EQ(ps().open(p, PANF_BLOCKING), 0);
    ASSERT_EQ(host.misuseLog().size(), 3u);
    EXPECT_NE(host.misuseLog()[0].find("belongs to a destroyed panel"), std::string::npos);
    EXPECT_NE(host.misuseLog()[1].find("was destroyed"), std::string::npos);
    ps().destroy(nullptr);  // allowed
    EXPECT_EQ(host.misuseLog().size(), 3u);
}

TEST_F(PanelServiceTest, BlockingOpenRunsTheUser) {
    HostPanel p = newPanel();
    // Nobody at the panel: it closes without being confirmed.
    EXPECT_EQ(ps().open(p, PANF_BLOCKING), 0);
    bool wasOpen = false;
    // The function given here plays the user: open calls it while the panel is open and returns
    // its result. It captures locals by reference and stays installed, so the panel must not be
    // opened after this test's variables are gone.
    host.panels().setUser([&](hostsim::PanelState &panel) {
        wasOpen = panel.open;
        // A panel cannot be opened again while it is open.
        EXPECT_EQ(ps().open(p, PANF_BLOCKING), 0);
        return 1;
    });
    EXPECT_EQ(ps().open(p, PANF_BLOCKING), 1);
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(host.panels().panel(p)->open);
    // Two opens count, the one with nobody there and the one with a user. The rejected inner open
    // does not.
    EXPECT_EQ(host.panels().panel(p)->opens, 2);
    ASSERT_EQ(host.misuseLog().size(), 1u);
    EXPECT_NE(host.misuseLog()[0].find("already open"), std::string::npos);
    ps().destroy(p);
}

TEST_F(PanelServiceTest, RefusesTheNthControlOfEachPanel) {
    // The number counts from 1 within a panel, and the setting outlasts the panel. The second
    // round shows that the count starts again: control 2 is refused once more, while 1 and 3
    // succeed.
    host.panels().refuseControl(2);
    for (int round = 0; round < 2; ++round) {
        HostPanel p = newPanel();
        EXPECT_NE(add(p, "FloatControl", LWT_FLOAT, "1"), nullptr);
        EXPECT_EQ(add(p, "FloatControl", LWT_FLOAT, "2"), nullptr);
        EXPECT_NE(add(p, "FloatControl", LWT_FLOAT, "3"), nullptr);
        ps().destroy(p);
    }
    host.panels().refuseCreate(true);
    EXPECT_EQ(ps().create("No", nullptr), nullptr);
    // A refusal the host was told to make is no fault of the caller, so it is not logged.
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(PanelServiceTest, ListRowsComeFromItsCallbacksWithItsUserData) {
    HostPanel p = newPanel();
    static std::vector<std::string> rows = {"first", "second"};
    LWPanControlDesc d{};
    d.type = LWT_POPUP;
    d.d.popup.width = 100;
    d.d.popup.visItems = 3;
    // Neither lambda captures anything, which is what lets it convert to a plain function pointer.
    // The rows can therefore reach it through the user data pointer alone.
    d.d.popup.countFn = [](void *data) {
        return static_cast<int>(static_cast<std::vector<std::string> *>(data)->size());
    };
    // The pointer returned belongs to the string in the vector and holds only while that string is
    // unchanged.
    d.d.popup.nameFn = [](void *data, int i) {
        return (*static_cast<std::vector<std::string> *>(data))[i].c_str();
    };
    PanelControl *list = ps().addControl(p, "ListBoxControl", &d, "L");
    LWValue u{LWT_POINTER, {}};
    u.v.ptr = &rows;
    // This has to come before the rows are read, because both callbacks dereference the user data
    // without testing it.
    list->set(list, CTL_USERDATA, &u);
    EXPECT_EQ(host.panels().control(list)->listRows(), rows);
    LWValue sel{LWT_INTEGER, {}};
    list->get(list, CTL_VALUE, &sel);
    EXPECT_EQ(sel.v.intv, -1) << "a new list has no row selected";
    ps().destroy(p);
}

TEST_F(PanelServiceTest, TextWidthIsTheRenderedFontsWidth) {
    const PanelDrawFuncs *draw = ps().drawFuncs;
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(hostsim::panelFontError(), "");
    EXPECT_EQ(draw->textWidth(nullptr, nullptr), 0);
    EXPECT_EQ(draw->textWidth(nullptr, ""), 0);
    int one = draw->textWidth(nullptr, "W");
    EXPECT_GT(one, 5);
    // Widths add up exactly, with no kerning or extra space between characters.
    EXPECT_EQ(draw->textWidth(nullptr, "WW"), 2 * one);
    EXPECT_LT(draw->textWidth(nullptr, "i"), one) << "a proportional font";
    // A single byte above 127, so text is measured in a one-byte character set and not as UTF-8.
    EXPECT_GT(draw->textWidth(nullptr, "\xB0"), 0) << "the degree sign of the host's character set";
    // The escape ends at the W, which is no hex digit, so the string is the byte 3 followed by
    // "W".
    EXPECT_EQ(draw->textWidth(nullptr, "\x03W"), one) << "control bytes take no room";
}

// r, g and b are compared only when chip is true; the cases without a chip fill them with 0.
struct ChipCase {
    const char *item;
    bool chip;
    int r, g, b;
    const char *text;
};

class PanelServiceChip : public ::testing::TestWithParam<ChipCase> {};

// A well-formed code is cut from the text together with the space after it. A malformed one is not
// cut in part: the whole item comes back as it was, control byte included.
TEST_P(PanelServiceChip, ItemCodeBecomesAColourChip) {
    const ChipCase &k = GetParam();
    hostsim::ChoiceItemView view = hostsim::viewChoiceItem(k.item);
    EXPECT_EQ(view.hasChip, k.chip);
    EXPECT_EQ(view.text, k.text);
    if (k.chip) {
        EXPECT_EQ(view.rgb[0], k.r);
        EXPECT_EQ(view.rgb[1], k.g);
        EXPECT_EQ(view.rgb[2], k.b);
    }
}

// The last two cases are the malformed ones: a letter among the digits, and a code without its
// closing parenthesis.
INSTANTIATE_TEST_SUITE_P(
    Items, PanelServiceChip,
    ::testing::Values(ChipCase{"\x03(i:140,18903136) Dark Cyan", true, 32, 96, 112, "Dark Cyan"},
                      ChipCase{"\x03(i:140,32567536) White", true, 240, 240, 240, "White"},
                      ChipCase{"\x03(i:140,16777216) Black", true, 0, 0, 0, "Black"},
                      ChipCase{"Plain", false, 0, 0, 0, "Plain"},
                      ChipCase{"\x03(i:140,12x) Bad", false, 0, 0, 0, "\x03(i:140,12x) Bad"},
                      ChipCase{"\x03(i:140", false, 0, 0, 0, "\x03(i:140"}));

}  // namespace
