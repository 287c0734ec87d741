// The host's rasteriser, and the bank as it appears in the rendered
// viewport: pixels at known places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gizmo_fixture.h"
#include "hostsim/picture/rasterizer.h"
#include "support/param_name.h"

namespace {

using gizmo_test::GizmoWorld;
using hostsim::DrawRecorder;
using hostsim::Image;
using hostsim::Rgba8;

const Rgba8 GREY = hostsim::VIEWPORT_BACKGROUND;

// ----------------------------------------------------------- rasteriser

class Rasterizer : public ::testing::Test {
protected:
    Image paint(int w = 64, int h = 48) {
        Image image(w, h, GREY);
        hostsim::rasterize(rec.calls(), image);
        return image;
    }
    void color(float r, float g, float b, float a) {
        const float c[4] = {r, g, b, a};
        rec.access()->setColor(rec.access()->dispData, c);
    }
    void quad(double x0, double y0, double x1, double y1, double depth) {
        const double p0[3] = {x0, y0, depth}, p1[3] = {x1, y0, depth}, p2[3] = {x1, y1, depth},
                     p3[3] = {x0, y1, depth};
        rec.access()->quad(rec.access()->dispData, p0, p1, p2, p3, 3);
    }
    void text(double x, double y, const char *t, int just) {
        const double pos[3] = {x, y, 0.5};
        rec.access()->text(rec.access()->dispData, pos, t, just, 3);
    }
    // Bounding box of the pixels that are not background: x0, y0, x1, y1 (inclusive).
    static std::vector<int> inked(const Image &img) {
        std::vector<int> box = {img.width(), img.height(), -1, -1};
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.at(x, y) != GREY) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
        return box;
    }
    hostsim::Host host;
    DrawRecorder rec;
};

TEST_F(Rasterizer, FilledQuadCoversPixelCentresInsideWithoutDoublePainting) {
    color(1, 0, 0, 0.5);
    quad(10.2, 5, 20.5, 10.4, 0.5);
    Image img = paint();
    EXPECT_EQ(inked(img), (std::vector<int>{10, 5, 19, 9}));
    // Half red over the grey, once: the diagonal seam of the two triangles
    // is not blended twice.
    const Rgba8 half = img.at(15, 7);
    EXPECT_EQ(half.r, (255 + GREY.r + 1) / 2);
    EXPECT_EQ(half.g, (GREY.g + 1) / 2);
    for (int y = 5; y <= 9; ++y)
        for (int x = 10; x <= 19; ++x) ASSERT_EQ(img.at(x, y), half) << x << "," << y;
}

TEST_F(Rasterizer, SmallerDepthIsOnTopWhateverTheOrder) {
    color(0, 0, 1, 1);
    quad(0, 0, 10, 10, 0.02);  // near, drawn first
    color(1, 0, 0, 1);
    quad(5, 5, 15, 15, 0.9);  // far, drawn later
    Image img = paint();
    EXPECT_EQ(img.at(7, 7), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(img.at(12, 12), (Rgba8{255, 0, 0, 255}));
}

TEST_F(Rasterizer, TexturedQuadTakesTheNearestTexelOfEachVariant) {
    // Texel (col, row) carries col * 16 in red and row * 16 in green.
    std::vector<unsigned char> tex(16 * 16 * 4);
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            unsigned char *t = &tex[(row * 16 + col) * 4];
            t[0] = static_cast<unsigned char>(col * 16);
            t[1] = static_cast<unsigned char>(row * 16);
            t[2] = 0;
            t[3] = 255;
        }
    struct Variant {
        double uv[4][2];
        bool flipRows, flipCols;
    };
    const Variant variants[] = {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, false},
                                {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}, true, false},
                                {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, false, true}};
    for (const Variant &v : variants) {
        rec.clear();
        color(1, 1, 1, 1);
        rec.access()->setTexture(rec.access()->dispData, 16, tex.data());
        rec.access()->setUVs(rec.access()->dispData, v.uv[0], v.uv[1], v.uv[2], v.uv[3]);
        quad(20, 10, 36, 26, 0.1);  // 16 x 16: one texel per pixel
        Image img = paint();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int col = v.flipCols ? 15 - x : x, row = v.flipRows ? 15 - y : y;
                ASSERT_EQ(img.at(20 + x, 10 + y), (Rgba8{static_cast<uint8_t>(col * 16),
                                                         static_cast<uint8_t>(row * 16), 0, 255}))
                    << x << "," << y;
            }
    }
}

TEST_F(Rasterizer, PatternThreeDrawsADashedLine) {
    color(0, 0, 0, 1);
    const double a[3] = {5, 20.5, 0.1}, b[3] = {55, 20.5, 0.1};
    rec.access()->line(rec.access()->dispData, a, b, 3);  // pattern 0: solid
    rec.access()->setPattern(rec.access()->dispData, 3);
    const double c[3] = {5, 30.5, 0.1}, d[3] = {55, 30.5, 0.1};
    rec.access()->line(rec.access()->dispData, c, d, 3);
    Image img = paint();
    int solid = 0, dashed = 0, gaps = 0;
    bool wasOn = true;
    for (int x = 5; x < 55; ++x) {
        solid += img.at(x, 20).r == 0;
        const bool on = img.at(x, 30).r == 0;
        dashed += on;
        if (wasOn && !on) ++gaps;
        wasOn = on;
    }
    EXPECT_EQ(solid, 50);
    EXPECT_EQ(dashed, 30);  // 3 on, 2 off
    EXPECT_EQ(gaps, 10);
}

TEST_F(Rasterizer, TextIsJustifiedAroundItsAnchor) {
    const char *word = "Smile";
    const int width = hostsim::viewportTextWidth(word);
    ASSERT_TRUE(hostsim::viewportFontError().empty()) << hostsim::viewportFontError();
    ASSERT_GT(width, 20);
    color(0, 0, 0, 1);
    struct Case {
        int just;
        int left, right;  // where the ink may start and end
    };
    const Case cases[] = {
        {0, 100, 100 + width}, {1, 100 - width / 2, 100 + width / 2 + 1}, {2, 100 - width, 100}};
    for (const Case &c : cases) {
        rec.clear();
        text(100, 30, word, c.just);
        Image img = paint(200, 48);
        std::vector<int> box = inked(img);
        EXPECT_GE(box[0], c.left - 1) << "just " << c.just;
        EXPECT_LE(box[0], c.left + 2) << "just " << c.just;
        EXPECT_LE(box[2], c.right) << "just " << c.just;
        EXPECT_GE(box[2], c.right - 3) << "just " << c.just;
        EXPECT_LE(box[3], 30) << "nothing below the baseline for " << word;
        EXPECT_GE(box[3], 28);
    }
}

TEST_F(Rasterizer, DegreeSignIsARingAboveTheBaseline) {
    color(0, 0, 0, 1);
    text(10, 30, "\xB0", 0);
    std::vector<int> ring = inked(paint());
    ASSERT_GE(ring[2], ring[0]) << "nothing drawn";
    EXPECT_LE(ring[3], 30 - 4);  // a ring high up, not a box down to the baseline
    EXPECT_GE(ring[2] - ring[0], 2);
    EXPECT_GE(ring[3] - ring[1], 2);
}

// ---------------------------------------------------- far outside the picture
//
// Coordinates a scene file can lead to (a bank 2e9 pixels wide, a position
// of 1e30) are cut to the picture before any becomes an int: what lies in
// the picture is painted as for any element, the rest costs nothing. Under
// the sanitizer preset a conversion out of int's range would be reported.

struct FarQuad {
    const char *name;
    double x0, y0, x1, y1;
    std::vector<int> box;  // inked x0, y0, x1, y1; {w, h, -1, -1} for none
};

class RasterizerFarQuad : public Rasterizer, public ::testing::WithParamInterface<FarQuad> {};

TEST_P(RasterizerFarQuad, PaintsOnlyWhatLiesInThePicture) {
    const FarQuad &q = GetParam();
    color(0, 0.5f, 1, 1);
    quad(q.x0, q.y0, q.x1, q.y1, 0.5);
    Image img = paint();
    EXPECT_EQ(inked(img), q.box);
    if (q.box[2] >= 0) {
        for (int y = q.box[1]; y <= q.box[3]; ++y)
            for (int x = q.box[0]; x <= q.box[2]; ++x)
                ASSERT_EQ(img.at(x, y), (Rgba8{0, 128, 255, 255})) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RasterizerFarQuad,
    ::testing::Values(FarQuad{"band_2e9_wide", -1e9, 10, 1e9, 20, {0, 10, 63, 19}},
                      FarQuad{"beyond_int_both_ways", -1e300, -1e300, 1e300, 1e300, {0, 0, 63, 47}},
                      FarQuad{"column_1e30_tall", 5, -1e30, 15, 1e30, {5, 0, 14, 47}},
                      FarQuad{"wholly_right_of_the_picture", 1e12, 0, 2e12, 10, {64, 48, -1, -1}},
                      FarQuad{"wholly_above_the_picture", 0, -5e9, 10, -4e9, {64, 48, -1, -1}},
                      FarQuad{"infinite_corner", 0, 0, INFINITY, 10, {64, 48, -1, -1}},
                      FarQuad{"nan_corner", 0, 0, NAN, 10, {64, 48, -1, -1}}),
    testsupport::CaseName());

TEST_F(Rasterizer, LinesReachingFarOutsideArePaintedWhereTheyCrossThePicture) {
    color(0, 0, 0, 1);
    auto line = [&](double ax, double ay, double bx, double by) {
        const double a[3] = {ax, ay, 0.1}, b[3] = {bx, by, 0.1};
        rec.access()->line(rec.access()->dispData, a, b, 3);
    };
    line(-3e9, 7.5, 3e9, 7.5);       // across, far beyond int both ways
    line(-1e12, -1e12, 1e12, 1e12);  // the diagonal
    line(1e30, 1e30, 2e30, 2e30);    // nowhere near
    line(NAN, 3, 10, 3);             // no position at all
    line(-INFINITY, 40.5, INFINITY, 40.5);
    Image img = paint();
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool ink = img.at(x, y).r == 0;
            painted += ink;
            if (y == 7 || x == y) {
                EXPECT_TRUE(ink) << x << "," << y;
            }
        }
    EXPECT_EQ(painted, 64 + 48 - 1);  // row 7 and the diagonal, which share (7, 7)
}

TEST_F(Rasterizer, DashesCountFromTheLinesFirstEndWhereverItStarts) {
    color(0, 0, 0, 1);
    rec.access()->setPattern(rec.access()->dispData, 3);
    // Step k of these lines lands on column first + k: a column is inked
    // when (column - first) mod 5 is 0, 1 or 2.
    const double firsts[] = {-1000, -1e9, -2e9 - 5};
    double y = 5.5;
    for (double first : firsts) {
        const double a[3] = {first, y, 0.1}, b[3] = {-first + 100, y, 0.1};
        rec.access()->line(rec.access()->dispData, a, b, 3);
        y += 10;
    }
    Image img = paint();
    y = 5;
    for (double first : firsts) {
        for (int x = 0; x < img.width(); ++x) {
            const long phase = static_cast<long>(std::fmod(x - first, 5.0));
            EXPECT_EQ(img.at(x, static_cast<int>(y)).r == 0, phase < 3)
                << "line from " << first << ", column " << x;
        }
        y += 10;
    }
}

TEST_F(Rasterizer, TextAnchoredFarOutsideOrNowhereIsNotPainted) {
    color(0, 0, 0, 1);
    text(-3e9, 30, "Smile", 0);
    text(3e9, 30, "Smile", 2);
    text(10, 1e30, "Smile", 0);
    text(NAN, 30, "Smile", 1);
    text(1e300, 30, "Smile", 1);
    EXPECT_EQ(inked(paint()), (std::vector<int>{64, 48, -1, -1}));
    // Text that starts left of the picture shows its part inside it.
    rec.clear();
    text(-hostsim::viewportTextWidth("Smile") / 2.0, 30, "Smile", 0);
    std::vector<int> box = inked(paint());
    EXPECT_EQ(box[0], 0);
    EXPECT_LT(box[2], hostsim::viewportTextWidth("Smile") / 2 + 2);
}

TEST_F(Rasterizer, ADepthThatIsNotANumberLeavesTheOthersInOrder) {
    color(0, 0, 1, 1);
    quad(0, 0, 10, 10, 0.02);
    color(0, 1, 0, 1);
    quad(2, 2, 8, 8, NAN);
    color(1, 0, 0, 1);
    quad(5, 5, 15, 15, 0.9);
    Image img = paint();
    EXPECT_EQ(img.at(1, 1), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(img.at(12, 12), (Rgba8{255, 0, 0, 255}));
}

// ------------------------------------------------------------ the bank

class GizmoRender : public GizmoWorld {
protected:
    Image render() {
        DrawRecorder r;
        draw(r);
        Image image(640, 480, GREY);
        hostsim::rasterize(r.calls(), image);
        return image;
    }
};

TEST_F(GizmoRender, KnobTexelsSitWhereTheValuePutsIt) {
    bank->x = 40;
    bank->y = 100;
    addSlider(scene().itemChannel(object, "Position.X"), 0, 126, 63);
    // The knob's texels are tinted with the slider's colour: white shows them as stored.
    for (float &c : bank->sliders[0].color) c = 1;
    for (double value : {63.0, 100.0, 0.0}) {
        bank->sliders[0].value = value;
        Image img = render();
        // Knob left edge k = trackX + value - 4 on a 126-pixel track; its
        // 8 pixels take every other texel column, so the groove's light
        // half shows at k + 3 and its dark half at k + 4, rows 3..12.
        const int k = static_cast<int>(60 + value - 4);
        const int top = 100 + 36 - 13;
        for (int row = 3; row <= 12; ++row) {
            ASSERT_EQ(img.at(k + 3, top + row), (Rgba8{0xD0, 0xD0, 0xD0, 0xFF})) << value;
            ASSERT_EQ(img.at(k + 4, top + row), (Rgba8{0x86, 0x86, 0x86, 0xFF})) << value;
        }
        EXPECT_EQ(img.at(k, top - 1), img.at(k + 30, top - 1)) << "nothing above the knob";
    }
}

struct TitleColourCase {
    float rgb[3];
    int strongest;  // 0 red, 1 green, 2 blue
};

class GizmoTitleColour : public GizmoRender,
                         public ::testing::WithParamInterface<TitleColourCase> {};

TEST_P(GizmoTitleColour, TitleBarShowsTheBanksColour) {
    bank->x = 50;
    bank->y = 60;
    for (int i = 0; i < 3; ++i) bank->panelColor[i] = GetParam().rgb[i];
    plinq::copyText(bank->bankName, plinq::BANK_NAME_SIZE, "");
    Image img = render();
    const Rgba8 title = img.at(50 + 30, 60 + 3), body = img.at(50 + 30, 60 + 25);
    const int c[3] = {title.r, title.g, title.b};
    for (int i = 0; i < 3; ++i) {
        if (i != GetParam().strongest) {
            EXPECT_GT(c[GetParam().strongest], c[i] + 15) << i;
        }
    }
    // The body below the title is a neutral darkening of the background.
    EXPECT_EQ(body.r, body.g);
    EXPECT_EQ(body.g, body.b);
    EXPECT_LT(body.r, GREY.r);
}

INSTANTIATE_TEST_SUITE_P(Colours, GizmoTitleColour,
                         ::testing::Values(TitleColourCase{{1, 0, 0}, 0},
                                           TitleColourCase{{0, 1, 0}, 1},
                                           TitleColourCase{{0.1f, 0.2f, 1}, 2}));

TEST_F(GizmoRender, DegreeSignEndsTheAngleValueText) {
    bank->x = 10;
    bank->y = 10;
    int i =
        addSlider(scene().itemChannel(object, "Rotation.H"), 0, 1, 0.5, "", plinq::SLIDER_ANGLE);
    bank->sliders[i].color[1] = 1;  // green text
    Image img = render();
    const int anchor = 10 + 256 - 10, baseline = 10 + 36;
    const int sign = hostsim::viewportTextWidth("\xB0");
    auto greenIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgba8 p = img.at(x, y);
                n += p.g > p.r + 40;
            }
        return n;
    };
    // The ring: in the last glyph's cell, high above the baseline only.
    EXPECT_GE(greenIn(anchor - sign, anchor, baseline - 11, baseline - 4), 4);
    EXPECT_EQ(greenIn(anchor - sign, anchor, baseline - 2, baseline + 2), 0);
    // The digits before it reach down to the baseline.
    EXPECT_GT(greenIn(anchor - sign - 10, anchor - sign, baseline - 2, baseline), 0);
}

}  // namespace
