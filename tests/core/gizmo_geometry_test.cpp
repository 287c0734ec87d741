// The bank's layout in viewport pixels and its handles.
#include <gtest/gtest.h>
#include <math.h>

#include "gizmo/bank_gizmo.h"
#include "gizmo_fixture.h"
#include "runtime/host_services.h"

namespace {

using gizmo_test::GizmoWorld;
using plinq::SliderBank;

class GizmoGeometry : public GizmoWorld {
protected:
    // Pixel position and depth of handle `index` as the host sees it: the
    // world position `handle` gave, projected back into the viewport.
    struct Pixel {
        double x, y, depth;
    };
    Pixel handlePixel(int index) {
        ToolEvent e{};
        double world[3] = {0, 0, 0};
        EXPECT_EQ(funcs.handle(bank, &e, index, world), index + 1) << "handle " << index;
        Pixel p{};
        EXPECT_TRUE(viewports().project(0, world, &p.x, &p.y, &p.depth));
        return p;
    }
    void layout() {
        hostsim::DrawRecorder recorder;
        draw(recorder);
    }
};

TEST_F(GizmoGeometry, CountAndHeightFollowTheSliders) {
    for (int n : {0, 1, 64}) {
        bank->sliderCount = 0;
        for (int i = 0; i < n; ++i) addSlider(nullptr, 0, 1, 0);
        layout();
        ToolEvent e{};
        EXPECT_EQ(funcs.count(bank, &e), 3 * n + 4);
        EXPECT_EQ(bank->expandedHeight, 36 + 20 * n);
        EXPECT_EQ(bank->height, 36 + 20 * n);
    }
    bank->collapsed = 1;
    layout();
    EXPECT_EQ(bank->height, 16);
    EXPECT_EQ(bank->expandedHeight, 36 + 20 * 64);  // kept from the last expanded layout
}

TEST_F(GizmoGeometry, HandlePastTheLastAnswersMinusOneAndLeavesPosAlone) {
    addSlider(nullptr, 0, 1, 0.5);
    ToolEvent e{};
    const int count = funcs.count(bank, &e);
    ASSERT_EQ(count, 7);
    for (int index : {count, count + 1, -1}) {
        double pos[3] = {11, 22, 33};
        EXPECT_EQ(funcs.handle(bank, &e, index, pos), -1) << index;
        EXPECT_EQ(pos[0], 11);
        EXPECT_EQ(pos[1], 22);
        EXPECT_EQ(pos[2], 33);
    }
}

TEST_F(GizmoGeometry, HandlesOfABankWithWidth300AndLabelWidth60) {
    bank->x = 40;
    bank->y = 30;
    bank->width = 300;
    bank->labelWidth = 60;
    addSlider(nullptr, 0, 10, 5);  // knob centred on the track
    addSlider(nullptr, 0, 10, 0);
    layout();
    EXPECT_EQ(bank->trackX, 40 + 80);
    EXPECT_EQ(bank->trackLength, 110);
    const double trackEnd = 40 + 190;

    struct Expected {
        int index;
        double x, y, depth;
    };
    const Expected table[] = {
        {0, 120 + 55 - 4, 30 + 36, 0.03},   // knob 0: value in the middle, left edge
        {1, trackEnd + 14, 30 + 36, 0.03},  // previous-key arrow
        {2, trackEnd + 29, 30 + 36, 0.03},  // next-key arrow
        {3, 120, 30 + 56, 0.03},            // knob 1 at the range's start: k = trackX - 4, raised
        {4, trackEnd + 14, 30 + 56, 0.03},
        {5, trackEnd + 29, 30 + 56, 0.03},
        {6, 40 + 300 - 8, 30 + 8, 0},   // resize
        {7, 40 + 8, 30 + 8, 0},         // move
        {8, 40 + 300 - 24, 30 + 8, 0},  // collapse
        {9, 40 + 300 - 40, 30 + 8, 0},  // graph editor
    };
    for (const Expected &want : table) {
        Pixel got = handlePixel(want.index);
        EXPECT_NEAR(got.x, want.x, 1e-9) << "handle " << want.index;
        EXPECT_NEAR(got.y, want.y, 1e-9) << "handle " << want.index;
        EXPECT_NEAR(got.depth, want.depth, 1e-12) << "handle " << want.index;
    }
}

TEST_F(GizmoGeometry, KnobHandleOfAValueOutsideTheRangeSitsAtTheNearerEnd) {
    addSlider(nullptr, -1, 1, -7);
    addSlider(nullptr, -1, 1, 7);
    layout();
    const double trackEnd = bank->trackX + bank->trackLength;
    // The handle is the knob's left edge: half a knob before the track's
    // end, and at the start (raised from half a knob before it).
    EXPECT_DOUBLE_EQ(handlePixel(0).x, bank->trackX);
    EXPECT_DOUBLE_EQ(handlePixel(3).x, trackEnd - 4);
}

// A range so thin that track pixels per unit overflow (0 to 3e-310): a
// value above it still puts the knob at the track's end, below it at the
// start.
TEST_F(GizmoGeometry, KnobOfAHairThinRangeSitsAtTheNearerEnd) {
    addSlider(nullptr, 0, 3e-310, 7);
    addSlider(nullptr, 0, 3e-310, -7);
    layout();
    EXPECT_DOUBLE_EQ(handlePixel(0).x, bank->trackX + bank->trackLength - 4);
    EXPECT_DOUBLE_EQ(handlePixel(3).x, bank->trackX);
}

// A value that is no number, from an envelope whose keys overflow: the
// knob's handle has a place, the track's start, on its row.
TEST_F(GizmoGeometry, KnobHandleOfAValueThatIsNoNumberSitsAtTheTrackStart) {
    bank->x = 30;
    bank->y = 40;
    addSlider(nullptr, -1, 1, NAN);
    addSlider(nullptr, -1, 1, -NAN);
    layout();
    for (int i : {0, 1}) {
        Pixel knob = handlePixel(3 * i);
        EXPECT_DOUBLE_EQ(knob.x, bank->trackX);
        EXPECT_NEAR(knob.y, 40 + 36 + 20 * i, 1e-9);
        EXPECT_NEAR(knob.depth, plinq::HANDLE_DEPTH, 1e-12);
    }
}

TEST_F(GizmoGeometry, KnobHandleOfAnEmptyRangeLiesAtTrackStartOnRowZeroDepthZero) {
    bank->x = 50;
    bank->y = 60;
    for (double max : {2.0, 1.0}) addSlider(nullptr, 2, max, 2);  // equal, then reversed
    layout();
    const double trackEnd = bank->trackX + bank->trackLength;
    for (int i : {0, 1}) {
        Pixel knob = handlePixel(3 * i);
        EXPECT_DOUBLE_EQ(knob.x, bank->trackX);
        EXPECT_NEAR(knob.y, 0, 1e-9);
        EXPECT_NEAR(knob.depth, 0, 1e-12);
        // The arrows keep their places.
        EXPECT_NEAR(handlePixel(3 * i + 1).x, trackEnd + 14, 1e-9);
        EXPECT_NEAR(handlePixel(3 * i + 2).y, 60 + 36 + 20 * i, 1e-9);
    }
}

TEST_F(GizmoGeometry, NarrowBankHasATrackOfOneTenthAndKnobsAtItsStart) {
    bank->labelWidth = 20;
    bank->width = 150;  // 130 + labelWidth: nothing left for the track
    addSlider(nullptr, 0, 1, 1);
    layout();
    EXPECT_DOUBLE_EQ(bank->trackLength, 0.1);
    EXPECT_NEAR(handlePixel(0).x, bank->trackX, 1e-9);  // trackEnd - 4 raised to the start
    EXPECT_NEAR(handlePixel(1).x, bank->trackX + 0.1 + 14, 1e-9);
}

struct ClampCase {
    double x, y;          // stored corner
    int viewW, viewH;     // viewport size
    double wantX, wantY;  // after the next draw
};

void PrintTo(const ClampCase &c, std::ostream *out) {
    *out << "(" << c.x << ", " << c.y << ") in " << c.viewW << " x " << c.viewH;
}

class GizmoLayoutClamp : public GizmoGeometry, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(GizmoLayoutClamp, NextDrawHoldsTheCornerInTheViewport) {
    const ClampCase &c = GetParam();
    viewports().reset(c.viewW, c.viewH);
    bank->x = c.x;
    bank->y = c.y;
    layout();
    EXPECT_EQ(bank->viewW, c.viewW);
    EXPECT_EQ(bank->viewH, c.viewH);
    EXPECT_EQ(bank->x, c.wantX);
    EXPECT_EQ(bank->y, c.wantY);
    EXPECT_EQ(bank->trackX, c.wantX + 20 + bank->labelWidth);
}

INSTANTIATE_TEST_SUITE_P(Corners, GizmoLayoutClamp,
                         ::testing::Values(ClampCase{-5, -5, 640, 480, 0, 0},
                                           ClampCase{700, 500, 640, 480, 624, 464},
                                           ClampCase{100.5, 50.25, 640, 480, 100.5, 50.25},
                                           ClampCase{624, 464, 640, 480, 624, 464},
                                           // Narrower than a button: the corner goes negative.
                                           ClampCase{-5, 3, 10, 12, -6, -4}));

TEST_F(GizmoGeometry, LayoutUsesTheViewportBeingDrawn) {
    hostsim::Viewport side;
    side.width = 300;
    side.height = 200;
    side.kind = hostsim::ViewKind::Right;
    const int view = viewports().add(side);
    bank->x = 500;
    bank->y = 10;
    hostsim::DrawRecorder recorder(view);
    draw(recorder);
    EXPECT_EQ(bank->viewW, 300);
    EXPECT_EQ(bank->viewH, 200);
    EXPECT_EQ(bank->x, 284);
}

// The viewport service's rect, wrapped to count calls that give a null
// output: the contract allows none.
const ViewportInfo *wrappedViewports = nullptr;
int rectCalls = 0, rectNullOutputs = 0;
int countingRect(int view, int *left, int *top, int *width, int *height) {
    ++rectCalls;
    if (!left || !top || !width || !height) {
        ++rectNullOutputs;
        return 0;
    }
    return wrappedViewports->rect(view, left, top, width, height);
}

TEST_F(GizmoGeometry, LayoutGivesTheViewportRectAllFourOutputs) {
    wrappedViewports = plinq::hostServices.viewportInfo;
    ViewportInfo checked = *wrappedViewports;
    checked.rect = countingRect;
    plinq::hostServices.viewportInfo = &checked;
    rectCalls = rectNullOutputs = 0;
    bank->x = 700;
    layout();
    EXPECT_EQ(rectCalls, 1);
    EXPECT_EQ(rectNullOutputs, 0);
    EXPECT_EQ(bank->viewW, 640);
    EXPECT_EQ(bank->x, 624);
}

// The host holds callers to it: a null output of rect is misuse, answered
// with 0 and nothing written.
TEST_F(GizmoGeometry, TheHostRecordsANullRectOutputAsMisuse) {
    const ViewportInfo *vi = plinq::hostServices.viewportInfo;
    int left = -1, top = -1, w = -1, h = -1;
    EXPECT_EQ(vi->rect(0, nullptr, nullptr, &w, &h), 0);
    EXPECT_EQ(w, -1);
    ASSERT_EQ(host.misuseLog().size(), 1u);
    EXPECT_EQ(host.misuseLog()[0], "viewport rect: null output");
    EXPECT_EQ(vi->rect(0, &left, &top, &w, &h), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(host.misuseLog().size(), 1u);
}

TEST_F(GizmoGeometry, HandlePositionsGoThroughTheEventsViewport) {
    hostsim::Viewport top;
    top.kind = hostsim::ViewKind::Top;
    top.unitsPerPixel = 0.5;
    const int view = viewports().add(top);
    bank->x = 10;
    bank->y = 20;
    layout();
    ToolEvent e{};
    e.view = view;
    double world[3];
    ASSERT_EQ(funcs.handle(bank, &e, 1, world), 2);  // move button
    double px, py, depth;
    ASSERT_TRUE(viewports().project(view, world, &px, &py, &depth));
    EXPECT_NEAR(px, 18, 1e-9);
    EXPECT_NEAR(py, 28, 1e-9);
    // The same world position means another pixel in viewport 0.
    ASSERT_TRUE(viewports().project(0, world, &px, &py, &depth));
    EXPECT_GT(std::abs(px - 18) + std::abs(py - 28), 1.0);
}

// Without the viewport service the layout still holds the corner at 0 and
// handles have no place; nothing breaks.
TEST_F(GizmoGeometry, WithoutTheViewportServiceHandlesHaveNoPlace) {
    plinq::hostServices.viewportInfo = nullptr;
    bank->x = -3;
    bank->y = 9000;
    layout();
    EXPECT_EQ(bank->x, 0);
    EXPECT_EQ(bank->y, 9000);  // no viewport size known: no upper bound
    ToolEvent e{};
    double pos[3] = {1, 2, 3};
    EXPECT_EQ(funcs.handle(bank, &e, 0, pos), -1);
    EXPECT_EQ(pos[0], 1);
    ToolEvent press{};
    EXPECT_EQ(funcs.down(bank, &press), 0);
}

TEST_F(GizmoGeometry, UnknownViewportKeepsTheLastSize) {
    layout();
    ASSERT_EQ(bank->viewW, 640);
    bank->x = 1000;
    hostsim::DrawRecorder recorder(7);  // no such viewport
    draw(recorder);
    EXPECT_EQ(bank->viewW, 640);
    EXPECT_EQ(bank->x, 624);
}

}  // namespace
