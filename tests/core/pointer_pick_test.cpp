// The host's pointer choices: which handle a press takes (only one within
// the pick radius, only what is drawn), and when a press is a click (one
// adjust without displacement at release) rather than a drag.
#include <gtest/gtest.h>
#include <math.h>

#include <memory>
#include <string>
#include <vector>

#include "gizmo/bank_gizmo.h"
#include "gizmo_fixture.h"
#include "hostsim/user/pointer_driver.h"
#include "support/param_name.h"

namespace {

using gizmo_test::GizmoWorld;

// The handles of a bank with one slider.
constexpr int KNOB = 0, PREVIOUS = 1, NEXT = 2;
constexpr int RESIZE = 3 + plinq::HANDLE_RESIZE, COLLAPSE = 3 + plinq::HANDLE_COLLAPSE,
              GRAPH = 3 + plinq::HANDLE_GRAPH_EDITOR;

// A bank at (100, 40), 256 wide, with one slider on a keyed channel, laid
// out by a draw; gizmo calls are counted through wrappers around the table.
class PointerPick : public GizmoWorld {
protected:
    PointerPick() {
        channel = keyedChannel("Position.X", {{0.0, 0.25}, {2.0, 0.75}});
        addSlider(channel, 0, 1, 0.25);
        bank->x = 100;
        bank->y = 40;
        layout();
        counted = funcs;
        counted.start = [](void *inst, ToolEvent *e) {
            ++calls().starts;
            return calls().real.start(inst, e);
        };
        counted.adjust = [](void *inst, ToolEvent *e, int h) {
            calls().adjusts.push_back({e->dx, e->dy});
            return calls().real.adjust(inst, e, h);
        };
        counted.move = [](void *inst, ToolEvent *e) {
            ++calls().moves;
            calls().real.move(inst, e);
        };
        calls() = Calls{};
        calls().real = funcs;
        gizmo.reset(new hostsim::GizmoProxy(counted, bank));
    }
    void layout() {
        hostsim::DrawRecorder recorder;
        draw(recorder);
    }
    // Where handle `index` lies in viewport pixels.
    void handlePoint(int index, double *px, double *py) {
        ToolEvent e{};
        double world[3];
        ASSERT_EQ(funcs.handle(bank, &e, index, world), index + 1);
        double depth;
        ASSERT_TRUE(viewports().project(0, world, px, py, &depth));
    }
    hostsim::PointerDriver pointer() {
        return hostsim::PointerDriver(*gizmo, 0, [this] { layout(); });
    }

    struct Calls {
        GizmoFuncs real{};
        int starts = 0, moves = 0;
        std::vector<std::pair<int, int>> adjusts;  // dx, dy of each adjust
    };
    static Calls &calls() {
        static Calls c;
        return c;
    }

    HostChannel channel = nullptr;
    GizmoFuncs counted{};
    std::unique_ptr<hostsim::GizmoProxy> gizmo;  // the counted table as the host calls it
};

// ------------------------------------------------------------ pick radius

struct PickCase {
    const char *name;
    int near;       // the handle the press is placed relative to
    double dx, dy;  // the press's offset from that handle, pixels
    int want;       // the handle taken, -1 for none
};

void PrintTo(const PickCase &c, std::ostream *out) {
    *out << c.name;
}

class PointerPickRadius : public PointerPick, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PointerPickRadius, APressTakesOnlyAHandleWhoseControlItTouches) {
    const PickCase &c = GetParam();
    double hx, hy;
    handlePoint(c.near, &hx, &hy);
    const int px = static_cast<int>(lround(hx + c.dx)), py = static_cast<int>(lround(hy + c.dy));
    hostsim::PointerDriver p = pointer();
    p.press(px, py);
    EXPECT_EQ(p.report().downResult, 0);
    EXPECT_EQ(p.report().handle, c.want);
    EXPECT_EQ(calls().starts, c.want >= 0 ? 1 : 0);
    p.release(px, py);
    // A press that took no handle sends no step, not even a click's.
    EXPECT_EQ(calls().adjusts.size(), c.want >= 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PointerPickRadius,
    ::testing::Values(PickCase{"knob_handle_itself", KNOB, 0, 0, KNOB},
                      PickCase{"knob_groove_middle", KNOB, 4, -8, KNOB},
                      PickCase{"knob_far_corner", KNOB, 8, -13,
                               KNOB},  // 15.3 px: the quad's top right
                      PickCase{"below_the_knob_row", KNOB, 0, 17, -1},
                      PickCase{"next_arrow_centre", NEXT, 1, -6, NEXT},
                      PickCase{"previous_arrow_centre", PREVIOUS, 1, -6, PREVIOUS},
                      PickCase{"collapse_button_corner", COLLAPSE, -7, 7, COLLAPSE},
                      PickCase{"graph_button_centre", GRAPH, 0, 0, GRAPH},
                      PickCase{"resize_button_corner", RESIZE, 7, -7, RESIZE},
                      // The title buttons' handles lie on whole pixels, so
                      // these presses are exactly 16 px away, then 17.
                      PickCase{"exactly_the_radius", RESIZE, 16, 0, RESIZE},
                      PickCase{"just_outside_the_radius", RESIZE, 17, 0, -1},
                      PickCase{"exactly_the_radius_below", RESIZE, 0, 16, RESIZE},
                      PickCase{"just_outside_the_radius_below", RESIZE, 0, 17, -1},
                      PickCase{"two_hundred_px_below", KNOB, 0, 204, -1},
                      PickCase{"viewport_middle_far_left", KNOB, -90, 150, -1}),
    testsupport::CaseName());

TEST_F(PointerPick, ACollapsedBanksHiddenRowsTakeNoPress) {
    double kx, ky;
    handlePoint(KNOB, &kx, &ky);
    bank->collapsed = 1;
    layout();
    // Without a reach box the host would still find the knob handle, which
    // the collapsed bank no longer draws.
    hostsim::PointerDriver bare = pointer();
    EXPECT_EQ(bare.handleUnder(kx, ky), KNOB);
    hostsim::PointerDriver p = pointer();
    p.setReach(bank->x, bank->y, bank->x + bank->width, bank->y + 16);
    EXPECT_EQ(p.handleUnder(kx, ky), -1);
    double cx, cy;
    handlePoint(COLLAPSE, &cx, &cy);
    EXPECT_EQ(p.handleUnder(cx, cy), COLLAPSE);
}

// ------------------------------------------------------------------ ties

// A second slider with the same value puts its knob handle a row (20 px)
// straight below the first one's. A press exactly halfway is as near to
// both and takes the lower index; a pixel either way takes the nearer.
struct TieCase {
    const char *name;
    int dy;    // the press's offset from halfway between the knobs, pixels
    int want;  // the handle taken
};

void PrintTo(const TieCase &c, std::ostream *out) {
    *out << c.name;
}

class PointerPickTie : public PointerPick, public ::testing::WithParamInterface<TieCase> {};

TEST_P(PointerPickTie, APressEquallyNearTwoKnobsTakesTheLowerIndex) {
    const TieCase &c = GetParam();
    addSlider(keyedChannel("Position.Y", {{0.0, 0.25}, {2.0, 0.75}}), 0, 1, 0.25);
    layout();
    constexpr int KNOB_OF_SLIDER_1 = 3;
    double x0, y0, x1, y1;
    handlePoint(KNOB, &x0, &y0);
    handlePoint(KNOB_OF_SLIDER_1, &x1, &y1);
    ASSERT_EQ(x0, x1);
    ASSERT_EQ(y0, floor(y0));
    ASSERT_EQ(y1 - y0, 20.0);

    hostsim::PointerDriver p = pointer();
    p.press(static_cast<int>(x0), static_cast<int>(y0) + 10 + c.dy);
    EXPECT_EQ(p.report().handle, c.want);
    EXPECT_EQ(calls().starts, 1);
    p.release(static_cast<int>(x0), static_cast<int>(y0) + 10 + c.dy);
}

INSTANTIATE_TEST_SUITE_P(Rows, PointerPickTie,
                         ::testing::Values(TieCase{"a_pixel_nearer_the_first", -1, KNOB},
                                           TieCase{"exactly_halfway", 0, KNOB},
                                           TieCase{"a_pixel_nearer_the_second", 1, 3}),
                         testsupport::CaseName());

// --------------------------------------------------------- click or drag

struct ClickCase {
    const char *name;
    std::vector<std::pair<int, int>> path;  // motions, displacement from the press
    bool click;
    std::vector<std::pair<int, int>> adjusts;  // the adjusts the gizmo sees
};

void PrintTo(const ClickCase &c, std::ostream *out) {
    *out << c.name;
}

class PointerClick : public PointerPick, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PointerClick, TheCollapseButtonActsOnceWhateverTheHandDoes) {
    const ClickCase &c = GetParam();
    double hx, hy;
    handlePoint(COLLAPSE, &hx, &hy);
    const int px = static_cast<int>(hx), py = static_cast<int>(hy);
    hostsim::PointerDriver p = pointer();
    p.press(px, py);
    for (const auto &d : c.path) p.motion(px + d.first, py + d.second);
    p.release(px + (c.path.empty() ? 0 : c.path.back().first),
              py + (c.path.empty() ? 0 : c.path.back().second));
    EXPECT_EQ(p.report().click, c.click);
    EXPECT_EQ(calls().adjusts, c.adjusts);
    EXPECT_EQ(p.report().motions, static_cast<int>(c.adjusts.size()));
    EXPECT_EQ(bank->collapsed, 1);
    EXPECT_EQ(bank->dragLatch, 0);  // up came
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PointerClick,
    ::testing::Values(
        ClickCase{"no_motion", {}, true, {{0, 0}}},
        ClickCase{"jitter_within_3px", {{1, 0}, {2, 2}, {-3, 0}, {0, 1}}, true, {{0, 0}}},
        ClickCase{"exactly_3px", {{3, 0}}, true, {{0, 0}}},
        ClickCase{"4px_is_a_drag", {{4, 0}}, false, {{4, 0}}},
        ClickCase{
            "held_back_until_it_leaves", {{1, 0}, {2, 0}, {5, 1}, {6, 1}}, false, {{5, 1}, {6, 1}}},
        ClickCase{
            "a_drag_back_to_the_press_still_steps", {{0, 10}, {0, 0}}, false, {{0, 10}, {0, 0}}}),
    testsupport::CaseName());

TEST_F(PointerPick, AClickOnTheKnobKeysItsCurrentValue) {
    scene().setTime(1.0);
    HostEnvelope env = envelopeOf(channel);
    ASSERT_EQ(scene().keys(env).size(), 2u);
    const double before = scene().evaluate(env, 1.0);
    layout();
    double kx, ky;
    handlePoint(KNOB, &kx, &ky);
    hostsim::DragReport r = pointer().drag(static_cast<int>(kx) + 2, static_cast<int>(ky) - 5,
                                           static_cast<int>(kx) + 3, static_cast<int>(ky) - 5, 1);
    EXPECT_TRUE(r.click);
    EXPECT_EQ(r.handle, KNOB);
    std::vector<hostsim::KeyValue> keys = scene().keys(env);
    ASSERT_EQ(keys.size(), 3u);  // auto-key: the value at 1 s is keyed there
    EXPECT_EQ(keys[1].time, 1.0);
    EXPECT_NEAR(keys[1].value, before, 1e-12);
    EXPECT_GT(before, 0.25);
}

TEST_F(PointerPick, AClickOnTheTitleStripMovesNothing) {
    const double x = bank->x, y = bank->y;
    hostsim::DragReport r = pointer().drag(160, 48, 162, 49, 2);
    EXPECT_EQ(r.downResult, 1);
    EXPECT_TRUE(r.click);
    EXPECT_EQ(calls().moves, 0);
    EXPECT_EQ(calls().starts, 0);
    EXPECT_EQ(bank->x, x);
    EXPECT_EQ(bank->y, y);
}

}  // namespace
