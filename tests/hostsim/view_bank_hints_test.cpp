// What the window adds over the banks, without a display or a module: a
// value in the units the bank shows, and the outline around a bank's
// drawing (the tooltips of a live bank are tested with the module, in
// tests/module/view_controller_test.cpp).
#include "hostsim/view/view_bank_hints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct ValueCase {
    double value;
    bool angle, percent;
    std::string want;
};

class ShownValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ShownValue, InTheUnitsTheBankShows) {
    const ValueCase &c = GetParam();
    EXPECT_EQ(hostsim::shownValueText(c.value, c.angle, c.percent), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Units, ShownValue,
    ::testing::Values(ValueCase{-0.35, true, false, "-20.05\xB0"},  // radians kept, degrees shown
                      ValueCase{M_PI, true, false, "180.00\xB0"},
                      ValueCase{0.85, false, true, "85.00%"},  // a fraction kept, percent shown
                      ValueCase{0.12, false, false, "0.120"},
                      ValueCase{0.5, true, true, "28.65\xB0"},  // both flags: the angle wins
                      ValueCase{-std::numeric_limits<double>::quiet_NaN(), false, true, "nan%"}));

// The pixels painted: those of the outline colour.
int paintedAt(const hostsim::Image &image, int x, int y) {
    return image.at(x, y) == hostsim::BANK_OUTLINE_COLOUR ? 1 : 0;
}

TEST(BankOutline, ARingClearOfTheDrawing) {
    hostsim::Image image(100, 80, hostsim::VIEWPORT_BACKGROUND);
    // A drawing covering pixels 20..59 across and 10..39 down.
    const double extent[4] = {20, 10, 60, 40};
    int box[4];
    hostsim::bankOutlineBox(extent, box);
    const int out = hostsim::BANK_OUTLINE_GAP + hostsim::BANK_OUTLINE_PX;
    EXPECT_EQ(box[0], 20 - out);
    EXPECT_EQ(box[1], 10 - out);
    EXPECT_EQ(box[2], 60 + out);
    EXPECT_EQ(box[3], 40 + out);
    hostsim::paintBankOutline(image, extent);

    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) painted += paintedAt(image, x, y);
    const int w = box[2] - box[0], h = box[3] - box[1], t = hostsim::BANK_OUTLINE_PX;
    EXPECT_EQ(painted, w * h - (w - 2 * t) * (h - 2 * t));  // the ring, every pixel once
    // Both sides of each edge: the outline's outer and inner pixels are
    // painted, the pixels just outside and just inside it are not.
    const int midY = 25, midX = 40;
    EXPECT_EQ(paintedAt(image, box[0] - 1, midY), 0);
    EXPECT_EQ(paintedAt(image, box[0], midY), 1);
    EXPECT_EQ(paintedAt(image, box[0] + t - 1, midY), 1);
    EXPECT_EQ(paintedAt(image, box[0] + t, midY), 0);
    EXPECT_EQ(paintedAt(image, box[2] - 1, midY), 1);
    EXPECT_EQ(paintedAt(image, box[2], midY), 0);
    EXPECT_EQ(paintedAt(image, box[2] - t - 1, midY), 0);
    EXPECT_EQ(paintedAt(image, midX, box[1] - 1), 0);
    EXPECT_EQ(paintedAt(image, midX, box[1]), 1);
    EXPECT_EQ(paintedAt(image, midX, box[1] + t), 0);
    EXPECT_EQ(paintedAt(image, midX, box[3] - 1), 1);
    EXPECT_EQ(paintedAt(image, midX, box[3] - t - 1), 0);
    EXPECT_EQ(paintedAt(image, midX, box[3]), 0);
    // The drawing itself and the gap around it are left alone.
    EXPECT_EQ(paintedAt(image, 20 - hostsim::BANK_OUTLINE_GAP, midY), 0);
    EXPECT_EQ(paintedAt(image, 20, 10), 0);
}

TEST(BankOutline, FractionalEdgesGoOutwardAndTheImageEdgeCutsIt) {
    // A drawing from 20.5 to 59.5 covers pixels 20 to 59: the outline
    // stays clear of both.
    const double fractional[4] = {20.5, 10.5, 59.5, 39.5};
    int box[4];
    hostsim::bankOutlineBox(fractional, box);
    const int out = hostsim::BANK_OUTLINE_GAP + hostsim::BANK_OUTLINE_PX;
    EXPECT_EQ(box[0], 20 - out);
    EXPECT_EQ(box[1], 10 - out);
    EXPECT_EQ(box[2], 60 + out);
    EXPECT_EQ(box[3], 40 + out);

    // A bank half off the image's top-left corner, and one far beyond it:
    // what lies in the image is painted, nothing else.
    hostsim::Image image(50, 50, hostsim::VIEWPORT_BACKGROUND);
    const double corner[4] = {-30, -30, 20, 20};
    hostsim::paintBankOutline(image, corner);
    hostsim::bankOutlineBox(corner, box);
    EXPECT_EQ(paintedAt(image, box[2] - 1, 0), 1);
    EXPECT_EQ(paintedAt(image, 0, box[3] - 1), 1);
    EXPECT_EQ(paintedAt(image, 0, 0), 0);
    const hostsim::Image before = image;
    const double far[4] = {1e12, 1e12, 2e12, 2e12};
    hostsim::paintBankOutline(image, far);
    const double nan[4] = {NAN, NAN, NAN, NAN};
    hostsim::paintBankOutline(image, nan);
    EXPECT_EQ(image.bytes(), before.bytes());
}

}  // namespace
