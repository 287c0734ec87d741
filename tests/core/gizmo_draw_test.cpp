// The gizmo's draw, read back from the recorded drawing calls: order,
// positions, depths, colours, textures, mapping variants and value texts.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "gizmo/bank_gizmo.h"
#include "gizmo_fixture.h"

namespace {

using gizmo_test::GizmoWorld;
using hostsim::DrawCall;
using hostsim::DrawKind;
using hostsim::DrawRecorder;

// Icons are told apart by the address of their pixels, so a byte-for-byte copy of a table entry
// would still read as "foreign". The number in the name is the index in iconTable.
std::string iconName(const unsigned char *pixels) {
    if (!pixels) return "off";
    for (int i = 0; i < plinq::ICON_COUNT; ++i)
        if (plinq::iconTable[i].pixels == pixels) return "icon" + std::to_string(i);
    return "foreign";
}

// Names the corner mapping by comparing all eight coordinates exactly. That works because the
// known variants hold only 0 and 1; a slightly inset mapping would come back as "other".
std::string variantName(const double uv[4][2]) {
    struct Variant {
        const char *name;
        double uv[4][2];
    };
    // Each row lists (u, v) for P0..P3 in the same corner order as a quad's positions. Against
    // "upright", "flipped" exchanges the two v values and "mirrored" the two u values.
    static const Variant variants[] = {
        {"upright", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"flipped", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
        {"mirrored", {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
    };
    for (const Variant &v : variants) {
        bool same = true;
        for (int i = 0; i < 4; ++i) same = same && v.uv[i][0] == uv[i][0] && v.uv[i][1] == uv[i][1];
        if (same) return v.name;
    }
    return "other";
}

// One line per call; a quad is written as its top-left and bottom-right
// corners after checking that its corners run P0..P3 around a rectangle.
std::string describe(const DrawCall &c) {
    // %g prints six significant digits, which hides float and sum rounding: a colour stored as
    // 0.1f reads "0.1" and 100.7 + 256 reads "356.7". A difference beyond the sixth digit does not
    // show in these strings.
    char buf[300];
    switch (c.kind) {
        case DrawKind::SetColor:
            snprintf(buf, sizeof buf, "color %g %g %g %g", c.color[0], c.color[1], c.color[2],
                     c.color[3]);
            break;
        case DrawKind::SetPattern:
            snprintf(buf, sizeof buf, "pattern %d", c.pattern);
            break;
        case DrawKind::SetTexture:
            snprintf(buf, sizeof buf, "texture %d %s", c.textureSize, iconName(c.texture).c_str());
            break;
        case DrawKind::SetUVs:
            snprintf(buf, sizeof buf, "uvs %s", variantName(c.uv).c_str());
            break;
        case DrawKind::Line:
            // The depth written is that of the first end; the second end's depth is not part of
            // the string.
            snprintf(buf, sizeof buf, "line %g,%g %g,%g %g csys %d", c.pos[0][0], c.pos[0][1],
                     c.pos[1][0], c.pos[1][1], c.pos[0][2], c.csys);
            break;
        case DrawKind::Quad: {
            const auto &p = c.pos;
            // P0 and P1 must share the top edge, P1 and P2 the right one, P2 and P3 the bottom
            // one, P3 and P0 the left one, all at one depth. The comparison is exact, and a
            // failure changes the string, so every text comparison of a quad checks its shape too.
            const bool rect = p[1][0] == p[2][0] && p[1][1] == p[0][1] && p[3][0] == p[0][0] &&
                              p[3][1] == p[2][1] && p[0][2] == p[1][2] && p[1][2] == p[2][2] &&
                              p[2][2] == p[3][2];
            snprintf(buf, sizeof buf, "quad %g,%g %g,%g %g csys %d%s", p[0][0], p[0][1], p[2][0],
                     p[2][1], p[0][2], c.csys, rect ? "" : " NOT-A-RECTANGLE");
            break;
        }
        case DrawKind::Text:
            snprintf(buf, sizeof buf, "text %g,%g %g just %d csys %d [%s]", c.pos[0][0],
                     c.pos[0][1], c.pos[0][2], c.just, c.csys, c.text.c_str());
            break;
    }
    return buf;
}

// Keeps the calls in recorded order, so comparing two of these lists checks the sequence as well
// as the content.
std::vector<std::string> describeAll(const DrawRecorder &r) {
    std::vector<std::string> out;
    for (const DrawCall &c : r.calls()) out.push_back(describe(c));
    return out;
}

class GizmoDraw : public GizmoWorld {
protected:
    void SetUp() override {
        // The fractions tell the two corners apart: what is placed from the truncated corner
        // starts at 100, 50, what is placed from the stored one at 100.7, 50.2.
        bank->x = 100.7;
        bank->y = 50.2;
        // Three different values that a float holds exactly, so a swapped channel shows up in the
        // expected strings.
        bank->panelColor[0] = 0.25f;
        bank->panelColor[1] = 0.5f;
        bank->panelColor[2] = 0.75f;
        plinq::copyText(bank->bankName, plinq::BANK_NAME_SIZE, "Face");
    }
    // The title part of every draw: buttons at the truncated corner, then
    // the bar, the body and the name at the stored one.
    std::vector<std::string> titleCalls(const char *collapseIcon, const char *bodyBottom) {
        // The bank is 256 wide, so the right-hand buttons start 48, 32 and 16 before 100 + 256: at
        // 308, 324 and 340. The two arguments are what differs between the tests: the collapse
        // button's icon and the body's bottom edge, which is 50.2 plus the bank's height.
        return {
            "color 1 1 1 1",
            "texture 16 icon0",
            "uvs upright",
            "quad 100,50 116,66 0.03 csys 3",
            "texture 16 icon4",
            "uvs flipped",
            "quad 308,50 324,66 0.03 csys 3",
            std::string("texture 16 ") + collapseIcon,
            "uvs flipped",
            "quad 324,50 340,66 0.03 csys 3",
            "texture 16 icon1",
            "uvs flipped",
            "quad 340,50 356,66 0.03 csys 3",
            "texture 0 off",
            "color 0.25 0.5 0.75 0.1",
            "quad 100.7,50.2 356.7,66.2 0.95 csys 3",
            "color 0.1 0.1 0.1 0.1",
            std::string("quad 100.7,50.2 356.7,") + bodyBottom + " 0.09 csys 3",
            "color 0.25 0.5 0.75 1",
            "text 200.7,62.2 0.02 just 1 csys 3 [Face]",
        };
    }
    // Both values lie in the middle of their ranges, 0.5 in 0..1 and 0 in -1..1, so the two knobs
    // share one x. The red and blue colours show which row a call belongs to.
    void addTwoSliders() {
        HostChannel heading = scene().itemChannel(object, "Rotation.H");
        int a = addSlider(heading, 0, 1, 0.5, "Jaw", plinq::SLIDER_ANGLE);
        bank->sliders[a].color[0] = 1;
        int b = addSlider(nullptr, -1, 1, 0, "Smile");  // unbound: no value text
        bank->sliders[b].color[2] = 1;
    }
};

TEST_F(GizmoDraw, ExpandedBankInExactOrder) {
    addTwoSliders();
    DrawRecorder r;
    draw(r);

    // Labels and values come before the title. A label starts 10 right of the truncated corner, at
    // 110, while a value text is placed 10 left of the stored right edge, at 356.7 - 10 = 346.7.
    // 0.5 radians is 28.65 degrees.
    std::vector<std::string> want = {
        "color 1 0 0 1",
        "text 110,86 0.05 just 0 csys 3 [Jaw]",
        "text 346.7,86 0.05 just 2 csys 3 [28.65\xB0]",
        "color 0 0 1 1",
        "text 110,106 0.05 just 0 csys 3 [Smile]",
    };
    // Two rows make the bank 36 + 2 * 20 = 76 high, which puts the body's bottom at 50.2 + 76 =
    // 126.2.
    for (const std::string &s : titleCalls("icon2", "126.2")) want.push_back(s);
    // The track runs from 120.7 to 246.7, 5 above the baseline. A centred knob, 8 wide, starts at
    // 120.7 + 63 - 4 = 179.7. The arrows start 8 and 22 past the track's end, at 254.7 and 268.7.
    const std::vector<std::string> rows = {
        "texture 0 off",
        // Row 0: baseline 50 + 36; track 126 long from x + 20.
        "color 1 0 0 1",
        "pattern 3",
        "line 120.7,81 246.7,81 0.03 csys 3",
        "texture 16 icon5",
        "uvs upright",
        "quad 179.7,73 187.7,89 0.03 csys 3",
        "color 1 1 1 1",
        "texture 16 icon3",
        "uvs mirrored",
        "quad 254.7,73 268.7,87 0.03 csys 3",
        "texture 16 icon3",
        "uvs upright",
        "quad 268.7,73 282.7,87 0.03 csys 3",
        // Row 1: no texture switch-off before its track line.
        "color 0 0 1 1",
        "pattern 3",
        "line 120.7,101 246.7,101 0.03 csys 3",
        "texture 16 icon5",
        "uvs upright",
        "quad 179.7,93 187.7,109 0.03 csys 3",
        "color 1 1 1 1",
        "texture 16 icon3",
        "uvs mirrored",
        "quad 254.7,93 268.7,107 0.03 csys 3",
        "texture 16 icon3",
        "uvs upright",
        "quad 268.7,93 282.7,107 0.03 csys 3",
    };
    want.insert(want.end(), rows.begin(), rows.end());
    EXPECT_EQ(describeAll(r), want);
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(GizmoDraw, CollapsedBankDrawsOnlyItsTitle) {
    addTwoSliders();
    bank->collapsed = 1;
    DrawRecorder r;
    draw(r);
    // The list ends with the name: even the texture switch-off that opens the rows is absent.
    EXPECT_EQ(describeAll(r), titleCalls("icon3", "66.2"));
    EXPECT_EQ(bank->height, 16);
}

// A collapsed value other than 0 and 1 (only a scene file can store one):
// collapsed height, no labels, but the expanded icon and every track row.
TEST_F(GizmoDraw, StoredCollapsedTwoDrawsRowsButNoLabels) {
    addTwoSliders();
    bank->collapsed = 2;
    DrawRecorder r;
    draw(r);
    std::vector<std::string> calls = describeAll(r);
    std::vector<std::string> title = titleCalls("icon2", "66.2");
    // Guards the iterator range below, which would run past the end if fewer calls were recorded.
    // With no labels drawn, the title calls come first.
    ASSERT_GE(calls.size(), title.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + title.size()), title);
    EXPECT_EQ(r.callsOf(DrawKind::Text).size(), 1u);  // the name only
    EXPECT_EQ(r.callsOf(DrawKind::Line).size(), 2u);
    EXPECT_EQ(r.callsOf(DrawKind::Quad).size(), 4u + 2u + 2u * 3u);
}

TEST_F(GizmoDraw, BankWithoutSlidersDrawsButtonsBarBodyAndName) {
    DrawRecorder r;
    draw(r);
    std::vector<std::string> want = titleCalls("icon2", "86.2");  // body 36 high
    want.push_back("texture 0 off");
    EXPECT_EQ(describeAll(r), want);
}

TEST_F(GizmoDraw, EmptyRangeHasNoKnobButTrackAndArrows) {
    // One range with equal ends and one reversed, 0.3 to -1; both count as empty.
    for (double max : {0.3, -1.0}) addSlider(nullptr, 0.3, max, 0.3, "flat");
    DrawRecorder r;
    draw(r);
    for (const DrawCall *c : r.callsOf(DrawKind::SetTexture))
        EXPECT_NE(iconName(c->texture), "icon5");
    EXPECT_EQ(r.callsOf(DrawKind::Line).size(), 2u);
    EXPECT_EQ(r.callsOf(DrawKind::Quad).size(), 6u + 2u * 2u);
}

TEST_F(GizmoDraw, ValueOutsideTheRangePutsTheKnobAtTheNearerEndAndShowsTheValue) {
    // Both sliders need a channel, since an unbound one draws no value text. The texts show the
    // values stored in the sliders, 5 and -5.
    HostChannel channel = scene().itemChannel(object, "Scale.X");
    addSlider(channel, -1, 1, 5);
    addSlider(channel, -1, 1, -5);
    DrawRecorder r;
    draw(r);
    // Read after the draw, because the draw's layout is what sets trackX and trackLength.
    const double trackEnd = bank->trackX + bank->trackLength;
    std::vector<const DrawCall *> quads = r.callsOf(DrawKind::Quad);
    // 4 buttons, bar, body, then per row knob and two arrows.
    ASSERT_EQ(quads.size(), 6u + 2u * 3u);
    // Quads 0 to 5 are the title's, so each row's knob is at 6 + 3 * row. The drawn knob is
    // centred on the track's end and may reach 4 pixels beyond it.
    EXPECT_DOUBLE_EQ(quads[6]->pos[0][0], trackEnd - 4);
    EXPECT_DOUBLE_EQ(quads[9]->pos[0][0], bank->trackX - 4);
    std::vector<const DrawCall *> texts = r.callsOf(DrawKind::Text);
    // The order is label, value, label, value, name, so the values are at 1 and 3. The empty
    // default labels still count as text calls.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1]->text, "5.000");
    EXPECT_EQ(texts[3]->text, "-5.000");
}

// An envelope whose keys overflow evaluates to NaN. Its knob sits at the
// track's start, every position drawn is a number, and the value text is
// what the number format makes of the value.
TEST_F(GizmoDraw, ValueThatIsNoNumberDrawsTheKnobAtTheTrackStart) {
    HostChannel channel = scene().itemChannel(object, "Scale.Y");
    addSlider(channel, -1, 1, NAN, "nan", plinq::SLIDER_PERCENT);
    addSlider(channel, -1, 1, 0.5, "half");
    DrawRecorder r;
    draw(r);
    std::vector<const DrawCall *> quads = r.callsOf(DrawKind::Quad);
    ASSERT_EQ(quads.size(), 6u + 2u * 3u);
    EXPECT_DOUBLE_EQ(quads[6]->pos[0][0], bank->trackX - 4);
    // 0.5 lies three quarters of the way through -1..1. The row after the NaN one is placed as
    // usual.
    EXPECT_DOUBLE_EQ(quads[9]->pos[0][0], bank->trackX + bank->trackLength * 0.75 - 4);
    for (const DrawCall &c : r.calls())
        for (const auto &p : c.pos)
            for (double v : p) EXPECT_TRUE(std::isfinite(v)) << "a drawn position is no number";
    std::vector<const DrawCall *> texts = r.callsOf(DrawKind::Text);
    ASSERT_EQ(texts.size(), 5u);
    char expected[plinq::VALUE_TEXT_SIZE];
    snprintf(expected, sizeof expected, "%.2f%%", static_cast<double>(NAN) * 100);
    EXPECT_EQ(texts[1]->text, expected);
    EXPECT_NE(texts[1]->text.find("nan"), std::string::npos) << texts[1]->text;
}

struct ValueTextCase {
    uint32_t flags;
    double value;
    const char *text;
};

class GizmoValueText : public ::testing::TestWithParam<ValueTextCase> {};

TEST_P(GizmoValueText, FormatsByFlag) {
    // Zero-initialised, so the flags and the value set below are the only input that differs from
    // zero.
    plinq::SliderEntry s{};
    s.flags = GetParam().flags;
    s.value = GetParam().value;
    char buf[plinq::VALUE_TEXT_SIZE];
    plinq::formatValueText(&s, buf, sizeof buf);
    EXPECT_STREQ(buf, GetParam().text);
}

// The angle flag wins when percent is set too. Plain values get three decimals, the other two
// forms two: 1.23456 as percent is 123.456, printed as 123.46%. A small negative value keeps its
// sign when it rounds to zero.
INSTANTIATE_TEST_SUITE_P(
    Flags, GizmoValueText,
    ::testing::Values(ValueTextCase{plinq::SLIDER_ANGLE, 0.5, "28.65\xB0"},
                      ValueTextCase{plinq::SLIDER_PERCENT, 0.5, "50.00%"},
                      ValueTextCase{0, 0.5, "0.500"},
                      ValueTextCase{plinq::SLIDER_ANGLE | plinq::SLIDER_PERCENT, 0.5, "28.65\xB0"},
                      ValueTextCase{plinq::SLIDER_ANGLE, -3.14159265358979, "-180.00\xB0"},
                      ValueTextCase{plinq::SLIDER_CUSTOM_LABEL, -0.0004, "-0.000"},
                      ValueTextCase{plinq::SLIDER_PERCENT, 1.23456, "123.46%"},
                      // A NaN prints without its sign bit, as every C runtime
                      // spells a positive one.
                      ValueTextCase{0, copysign(NAN, -1.0), "nan"},
                      ValueTextCase{plinq::SLIDER_PERCENT, copysign(NAN, -1.0), "nan%"},
                      ValueTextCase{plinq::SLIDER_ANGLE, copysign(NAN, -1.0), "nan\xB0"}));

TEST(GizmoValueTextLimits, HugeValueIsCutToTheBuffer) {
    plinq::SliderEntry s{};
    s.value = 1e300;
    // Eight spare bytes filled with a marker make a write past the given size visible. 1e300 with
    // three decimals needs over 300 characters, so the text has to be cut and still be terminated.
    char buf[plinq::VALUE_TEXT_SIZE + 8];
    memset(buf, 'x', sizeof buf);
    plinq::formatValueText(&s, buf, plinq::VALUE_TEXT_SIZE);
    EXPECT_EQ(strlen(buf), static_cast<size_t>(plinq::VALUE_TEXT_SIZE - 1));
    EXPECT_EQ(buf[plinq::VALUE_TEXT_SIZE], 'x');  // nothing written past the buffer
}

// The three icon-quad routines: quad size and the variant bit 0 selects.
struct QuadRoutineCase {
    void (*routine)(const CustomObjAccess *, int, double, double, double, int);
    int flag;
    double w, h;
    const char *variant;
};

class GizmoIconQuad : public ::testing::TestWithParam<QuadRoutineCase> {};

TEST_P(GizmoIconQuad, SizeAndVariant) {
    const QuadRoutineCase &c = GetParam();
    hostsim::Host host;
    DrawRecorder r;
    c.routine(r.access(), 3, 10, 20, 0.5, c.flag);
    // Texture, mapping and quad are the whole output; the routine sets no colour, so the quad
    // takes whatever colour the caller set before.
    ASSERT_EQ(r.calls().size(), 3u);
    EXPECT_EQ(describe(r.calls()[0]), "texture 16 icon3");
    EXPECT_EQ(describe(r.calls()[1]), std::string("uvs ") + c.variant);
    char want[100];
    snprintf(want, sizeof want, "quad 10,20 %g,%g 0.5 csys 3", 10 + c.w, 20 + c.h);
    EXPECT_EQ(describe(r.calls()[2]), want);

    DrawRecorder none;
    // The bad index has to be caught before the first call, or a texture change without its quad
    // would be recorded.
    c.routine(none.access(), 6, 10, 20, 0.5, c.flag);  // no such icon
    EXPECT_TRUE(none.calls().empty());
}

// The same flag means opposite things: 1 gives an upright button but a flipped knob. The button
// case with flag 2 shows that only bit 0 is looked at.
INSTANTIATE_TEST_SUITE_P(
    Routines, GizmoIconQuad,
    ::testing::Values(QuadRoutineCase{plinq::drawButtonQuad, 1, 16, 16, "upright"},
                      QuadRoutineCase{plinq::drawButtonQuad, 0, 16, 16, "flipped"},
                      QuadRoutineCase{plinq::drawButtonQuad, 2, 16, 16, "flipped"},
                      QuadRoutineCase{plinq::drawKnobQuad, 1, 8, 16, "flipped"},
                      QuadRoutineCase{plinq::drawKnobQuad, 0, 8, 16, "upright"},
                      QuadRoutineCase{plinq::drawArrowQuad, 1, 14, 14, "mirrored"},
                      QuadRoutineCase{plinq::drawArrowQuad, 0, 14, 14, "upright"}));

// A host that leaves drawing members empty gets the rest of the draw.
TEST_F(GizmoDraw, EmptyDrawingMembersAreSkipped) {
    addTwoSliders();
    DrawRecorder r;
    // A copy, so clearing members leaves the recorder's own table intact; the members that remain
    // still record into r.
    CustomObjAccess partial = *r.access();
    partial.setTexture = nullptr;
    partial.setUVs = nullptr;
    partial.text = nullptr;
    funcs.draw(bank, &partial);
    EXPECT_EQ(r.callsOf(DrawKind::Text).size(), 0u);
    // The full count of 12 quads, title and two rows: a quad is drawn even when its texture and
    // mapping could not be set.
    EXPECT_EQ(r.callsOf(DrawKind::Quad).size(), 6u + 2u * 3u);
    funcs.draw(bank, nullptr);  // no access at all: nothing happens
    funcs.draw(nullptr, r.access());
}

}  // namespace
