// The bank's handle numbering as hostsim decodes and names it: three
// handles per slider, then the four title buttons, nothing below 0 or from
// the count on.
#include "hostsim/module_adapter/bank_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hostsim::HandleKind;

struct HandleCase {
    int index;
    int sliders;
    HandleKind kind;
    int slider;  // -1 for no slider
    const char *name;
};

void PrintTo(const HandleCase &c, std::ostream *os) {
    *os << "handle " << c.index << " of " << c.sliders << " sliders";
}

class BankHandleDecode : public ::testing::TestWithParam<HandleCase> {};

TEST_P(BankHandleDecode, KindSliderAndName) {
    const HandleCase &c = GetParam();
    const hostsim::BankHandle h = hostsim::decodeHandle(c.index, c.sliders);
    EXPECT_EQ(h.kind, c.kind);
    EXPECT_EQ(h.slider, c.slider);
    const bool onSlider = c.kind == HandleKind::Knob || c.kind == HandleKind::PreviousKey ||
                          c.kind == HandleKind::NextKey;
    EXPECT_EQ(h.onSlider(), onSlider);
    EXPECT_EQ(hostsim::handleKindName(c.index, c.sliders), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, BankHandleDecode,
    ::testing::Values(
        // Two sliders: 0..5 theirs, 6..9 the buttons, 10 the count.
        HandleCase{0, 2, HandleKind::Knob, 0, "knob of slider 0"},
        HandleCase{1, 2, HandleKind::PreviousKey, 0, "previous-key arrow of slider 0"},
        HandleCase{2, 2, HandleKind::NextKey, 0, "next-key arrow of slider 0"},
        HandleCase{3, 2, HandleKind::Knob, 1, "knob of slider 1"},
        HandleCase{4, 2, HandleKind::PreviousKey, 1, "previous-key arrow of slider 1"},
        HandleCase{5, 2, HandleKind::NextKey, 1, "next-key arrow of slider 1"},
        HandleCase{6, 2, HandleKind::Resize, -1, "resize button"},
        HandleCase{7, 2, HandleKind::Move, -1, "move button"},
        HandleCase{8, 2, HandleKind::Collapse, -1, "collapse button"},
        HandleCase{9, 2, HandleKind::GraphEditor, -1, "graph-editor button"},
        HandleCase{10, 2, HandleKind::None, -1, "handle past the last"},
        HandleCase{1000, 2, HandleKind::None, -1, "handle past the last"},
        HandleCase{-1, 2, HandleKind::None, -1, "no handle"},
        HandleCase{-3, 2, HandleKind::None, -1, "no handle"},
        // No sliders: the buttons alone.
        HandleCase{0, 0, HandleKind::Resize, -1, "resize button"},
        HandleCase{3, 0, HandleKind::GraphEditor, -1, "graph-editor button"},
        HandleCase{4, 0, HandleKind::None, -1, "handle past the last"},
        HandleCase{-1, 0, HandleKind::None, -1, "no handle"},
        // A full bank: the last slider's handles, then the buttons.
        HandleCase{189, hostsim::MAX_SLIDERS, HandleKind::Knob, 63, "knob of slider 63"},
        HandleCase{191, hostsim::MAX_SLIDERS, HandleKind::NextKey, 63,
                   "next-key arrow of slider 63"},
        HandleCase{192, hostsim::MAX_SLIDERS, HandleKind::Resize, -1, "resize button"},
        HandleCase{195, hostsim::MAX_SLIDERS, HandleKind::GraphEditor, -1, "graph-editor button"},
        HandleCase{196, hostsim::MAX_SLIDERS, HandleKind::None, -1, "handle past the last"},
        // A count that is no 3n + 4 read back (count 1: -1 sliders): the
        // index still counts from the slider handles' end.
        HandleCase{0, -1, HandleKind::GraphEditor, -1, "graph-editor button"},
        HandleCase{1, -1, HandleKind::None, -1, "handle past the last"}));

TEST(BankHandleDecode, PastTheLastCounted) {
    EXPECT_EQ(hostsim::handleKindName(10, 2, true), "handle 10 (there are 10)");
    EXPECT_EQ(hostsim::handleKindName(12, 2, true), "handle 12 (there are 10)");
    EXPECT_EQ(hostsim::handleKindName(4, 0, true), "handle 4 (there are 4)");
    // Handles and indexes below 0 read as without the count.
    EXPECT_EQ(hostsim::handleKindName(9, 2, true), "graph-editor button");
    EXPECT_EQ(hostsim::handleKindName(5, 2, true), "next-key arrow of slider 1");
    EXPECT_EQ(hostsim::handleKindName(-1, 2, true), "no handle");
}

TEST(BankHandleCount, CountAndSlidersGoBothWays) {
    for (int n = 0; n <= hostsim::MAX_SLIDERS; ++n) {
        EXPECT_EQ(hostsim::slidersOfHandleCount(hostsim::handleCount(n)), n) << n;
        // The count is the first index past the last.
        EXPECT_EQ(hostsim::decodeHandle(hostsim::handleCount(n) - 1, n).kind,
                  HandleKind::GraphEditor)
            << n;
        EXPECT_EQ(hostsim::decodeHandle(hostsim::handleCount(n), n).kind, HandleKind::None) << n;
    }
    EXPECT_EQ(hostsim::handleCount(0), 4);
    EXPECT_EQ(hostsim::handleCount(hostsim::MAX_SLIDERS), 196);
    // Counts a module might answer wrongly, read as the reports read them.
    EXPECT_EQ(hostsim::slidersOfHandleCount(5), 0);
    EXPECT_EQ(hostsim::slidersOfHandleCount(9), 1);
    EXPECT_EQ(hostsim::slidersOfHandleCount(1), -1);
}

TEST(BankHandleCount, ButtonsFollowTheSliderHandles) {
    const struct {
        HandleKind kind;
        int offset;
    } buttons[] = {{HandleKind::Resize, 0},
                   {HandleKind::Move, 1},
                   {HandleKind::Collapse, 2},
                   {HandleKind::GraphEditor, 3}};
    for (int n : {0, 1, 7, hostsim::MAX_SLIDERS})
        for (const auto &b : buttons) {
            const int index = hostsim::buttonHandle(b.kind, n);
            EXPECT_EQ(index, 3 * n + b.offset);
            EXPECT_EQ(hostsim::decodeHandle(index, n).kind, b.kind);
        }
    EXPECT_EQ(hostsim::buttonHandle(HandleKind::Knob, 2), -1);
    EXPECT_EQ(hostsim::buttonHandle(HandleKind::None, 2), -1);
}

}  // namespace
