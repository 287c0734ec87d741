// The module file's gizmo through the session's proxy: a strict session
// sees the same presses, keys, commands and drawing as a plain one and
// records nothing against this module; it fails a call the host itself
// makes out of turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/core/host.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/services/viewports.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/scene.h"
#include "support/param_name.h"

namespace {

using hostsim::Checking;

// A press relative to one of the demo bank's handles (or its move
// button's, for the title strip), then a move to `dx` pixels right.
struct DragCase {
    const char *name;
    int handle;
    int offsetX, offsetY;  // the press, from the handle's pixel
    int dx;
    int steps;
    int took;  // the handle the press takes (-1: none)
};

void PrintTo(const DragCase &c, std::ostream *out) {
    *out << c.name;
}

// What a drag left behind, as a host sees it.
struct Outcome {
    hostsim::DragReport report;
    std::vector<std::vector<hostsim::KeyValue>> keys;  // every channel's
    std::vector<std::string> commands;
    size_t edits = 0;
    double time = 0;
    std::string drawn;  // the bank's drawing afterwards
    std::vector<std::string> misuse;
};

Outcome dragOnDemo(Checking checking, const DragCase &c) {
    hostsim::ModuleSession module(checking);
    hostsim::ViewportUser user(module);
    Outcome out;
    std::string error;
    if (!module.open(PLINQ_MODULE_PATH, &error) || !user.loadDemo(&error)) {
        ADD_FAILURE() << error;
        return out;
    }
    hostsim::Scene &scene = module.scene();
    scene.setTime(0.5);
    void *bank = user.banks().at(0);
    hostsim::GizmoProxy *gizmo = user.gizmo(bank);
    EXPECT_EQ(gizmo->checking(), checking);
    ToolEvent e{};
    double world[3], px = 0, py = 0, depth = 0;
    EXPECT_EQ(gizmo->handle(&e, c.handle, world), c.handle + 1);
    module.host().viewports().project(0, world, &px, &py, &depth);
    const int x = static_cast<int>(px) + c.offsetX, y = static_cast<int>(py) + c.offsetY;
    hostsim::DrawRecorder redraws;
    out.report = user.drag(0, x, y, x + c.dx, y, c.steps, redraws);
    for (HostChannel channel : scene.channelsBelow(scene.rootGroup()))
        out.keys.push_back(scene.keys(scene.channelEnvelope(channel)));
    for (const hostsim::CommandRecord &r : scene.commandLog()) out.commands.push_back(r.line);
    out.edits = scene.editCalls().size();
    out.time = scene.time();
    hostsim::DrawRecorder after;
    user.drawAll(after);
    out.drawn = after.listing();
    out.misuse = module.host().misuseLog();
    return out;
}

class GizmoProxyDrags : public ::testing::TestWithParam<DragCase> {};

TEST_P(GizmoProxyDrags, StrictSeesWhatPlainSeesAndRecordsNothing) {
    const Outcome plain = dragOnDemo(Checking::Plain, GetParam());
    const Outcome strict = dragOnDemo(Checking::Strict, GetParam());
    EXPECT_TRUE(strict.misuse.empty()) << strict.misuse.front();
    EXPECT_TRUE(plain.misuse.empty()) << plain.misuse.front();
    EXPECT_EQ(strict.report.downResult, plain.report.downResult);
    EXPECT_EQ(strict.report.handle, plain.report.handle);
    EXPECT_EQ(strict.report.handleCount, plain.report.handleCount);
    EXPECT_EQ(strict.report.motions, plain.report.motions);
    EXPECT_EQ(strict.report.click, plain.report.click);
    EXPECT_EQ(strict.keys.size(), plain.keys.size());
    for (size_t i = 0; i < plain.keys.size() && i < strict.keys.size(); ++i) {
        ASSERT_EQ(strict.keys[i].size(), plain.keys[i].size()) << "channel " << i;
        for (size_t k = 0; k < plain.keys[i].size(); ++k) {
            EXPECT_EQ(strict.keys[i][k].time, plain.keys[i][k].time);
            EXPECT_EQ(strict.keys[i][k].value, plain.keys[i][k].value);
        }
    }
    EXPECT_EQ(strict.commands, plain.commands);
    EXPECT_EQ(strict.edits, plain.edits);
    EXPECT_EQ(strict.time, plain.time);
    EXPECT_EQ(strict.drawn, plain.drawn);
    EXPECT_TRUE(plain.report.reached);
    EXPECT_EQ(plain.report.handle, GetParam().took);
}

// The demo bank has 7 sliders: handles 0..20 are theirs, then resize (21),
// move (22), collapse (23) and the graph editor (24).
INSTANTIATE_TEST_SUITE_P(
    Demo, GizmoProxyDrags,
    ::testing::Values(DragCase{"knob_drag_keys", 3 * 5, 2, -6, 40, 4, 3 * 5},
                      DragCase{"next_key_arrow_click", 3 * 0 + 2, 0, 0, 0, 1, 3 * 0 + 2},
                      DragCase{"previous_key_arrow_click", 3 * 0 + 1, 0, 0, 1, 2, 3 * 0 + 1},
                      DragCase{"collapse_click", 3 * 7 + 2, 0, 0, 0, 1, 3 * 7 + 2},
                      DragCase{"graph_editor_click", 3 * 7 + 3, 0, 0, 0, 1, 3 * 7 + 3},
                      DragCase{"resize_drag", 3 * 7, 0, 0, 30, 3, 3 * 7},
                      DragCase{"title_strip_drag", 3 * 7 + 1, 60, 0, 100, 5, -1},
                      DragCase{"body_press_takes_no_handle", 3 * 7 + 1, 60, 70, 5, 2, -1}),
    testsupport::CaseName());

// The host's own call out of turn, on the module file's gizmo: the strict
// proxy fails it by name and the module never sees it (the knob keys
// nothing); a plain one passes it on.
TEST(GizmoProxyModule, AnAdjustWithNoStartIsRefusedOnlyWhenStrict) {
    for (Checking checking : {Checking::Strict, Checking::Plain}) {
        hostsim::ModuleSession module(checking);
        hostsim::ViewportUser user(module);
        std::string error;
        ASSERT_TRUE(module.open(PLINQ_MODULE_PATH, &error)) << error;
        ASSERT_TRUE(user.loadDemo(&error)) << error;
        hostsim::Scene &scene = module.scene();
        scene.setTime(1.0);  // Smile has a key here
        hostsim::DrawRecorder recorder;
        user.drawAll(recorder);
        hostsim::GizmoProxy *gizmo = user.gizmo(user.banks().at(0));
        const uint64_t before = scene.keyEdits();
        ToolEvent e{};
        e.dx = 30;
        gizmo->down(&e);
        gizmo->adjust(&e, 0);  // the knob of slider 0, no start
        gizmo->up(&e);
        if (checking == Checking::Strict) {
            ASSERT_EQ(module.host().misuseLog().size(), 1u);
            EXPECT_EQ(module.host().misuseLog()[0],
                      "MasterGizmo adjust: no drag was started (no start since down)");
            EXPECT_EQ(scene.keyEdits(), before);
        } else {
            EXPECT_TRUE(module.host().misuseLog().empty()) << module.host().misuseLog().front();
            EXPECT_EQ(scene.keyEdits(), before + 1);
        }
    }
}

}  // namespace
