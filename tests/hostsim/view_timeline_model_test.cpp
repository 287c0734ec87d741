// The timeline's arithmetic: the step between the labels of its ticks and
// the frame typed in its field.
#include "hostsim/view/view_timeline_model.h"

#include <gtest/gtest.h>

namespace {

struct TickCase {
    int span;
    float barWidth, labelWidth;
    int want;
};

// The float widths make the step a question of pixels: a step fits when its frames times barWidth
// / span cover labelWidth.
class TimelineTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(TimelineTicks, LabelsNeverTouch) {
    const TickCase &c = GetParam();
    EXPECT_EQ(hostsim::tickStep(c.span, c.barWidth, c.labelWidth), c.want);
}

// At 10 px a frame a 30 px label covers 3 frames, and 5 is the next step in the series 1, 2, 5,
// 10; at 0.003 px a frame 40 px covers over 13333 frames, giving 20000. A span of 0 has no pixels
// per frame to divide by and still expects 1.
INSTANTIATE_TEST_SUITE_P(Spans, TimelineTicks,
                         ::testing::Values(TickCase{60, 1200, 10, 1},   // 20 px a frame
                                           TickCase{60, 600, 30, 5},    // 10 px a frame
                                           TickCase{600, 800, 30, 50},  // 1.33 px a frame
                                           TickCase{100000, 300, 40, 20000},
                                           TickCase{0, 300, 40, 1}));

// -------------------------------------------------------- the frame field

struct FrameTextCase {
    const char *text;
    bool good;
    int frame;
};

class ViewFrameText : public ::testing::TestWithParam<FrameTextCase> {};

TEST_P(ViewFrameText, TakesWholeFramesOnly) {
    // No row expects 12345, so it shows whether a refused text wrote to the frame anyway.
    int frame = 12345;
    EXPECT_EQ(hostsim::parseFrameText(GetParam().text, &frame), GetParam().good) << GetParam().text;
    EXPECT_EQ(frame, GetParam().good ? GetParam().frame : 12345) << GetParam().text;
}

// Blanks around the number and a leading plus are taken. The limit of 10000000 either way is
// itself accepted and one more is refused, as are twenty digits, too many for a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Texts, ViewFrameText,
    ::testing::Values(
        FrameTextCase{"42", true, 42}, FrameTextCase{" -7 ", true, -7},
        FrameTextCase{"+3", true, 3}, FrameTextCase{"0", true, 0},
        FrameTextCase{"10000000", true, 10000000}, FrameTextCase{"-10000000", true, -10000000},
        FrameTextCase{"10000001", false, 0}, FrameTextCase{"99999999999999999999", false, 0},
        FrameTextCase{"", false, 0}, FrameTextCase{"   ", false, 0}, FrameTextCase{"-", false, 0},
        FrameTextCase{"1.5", false, 0}, FrameTextCase{"12x", false, 0},
        FrameTextCase{"--3", false, 0}, FrameTextCase{"4-", false, 0},
        FrameTextCase{"1:2", false, 0}, FrameTextCase{"1 2", false, 0},
        FrameTextCase{"1:", false, 0}, FrameTextCase{":", false, 0}, FrameTextCase{"/", false, 0}));

}  // namespace
