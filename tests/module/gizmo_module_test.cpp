// The gizmo of the module file as a host sees it: the demonstration bank
// drawn, rendered and driven with the pointer.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostsim/core/host.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/picture/scene_layer.h"
#include "hostsim/services/viewports.h"
#include "hostsim/user/demo_scene.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/scene.h"

namespace {

using hostsim::DrawCall;
using hostsim::DrawKind;
using hostsim::DrawRecorder;
using hostsim::Rgba8;

class GizmoModule : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
        ASSERT_TRUE(user.loadDemo(&error)) << error;
        ASSERT_EQ(user.banks().size(), 1u);
        bank = user.banks()[0];
    }
    void TearDown() override { EXPECT_TRUE(host.misuseLog().empty()) << host.misuseLog().front(); }
    std::vector<std::string> texts() {
        DrawRecorder r;
        user.drawAll(r);
        std::vector<std::string> out;
        for (const DrawCall *c : r.callsOf(DrawKind::Text)) out.push_back(c->text);
        return out;
    }
    // The handle's pixel position, as the host places it.
    void handleAt(int index, double *px, double *py) {
        hostsim::GizmoProxy *gizmo = user.gizmo(bank);
        ToolEvent e{};
        double world[3], depth;
        ASSERT_EQ(gizmo->handle(&e, index, world), index + 1);
        ASSERT_TRUE(host.viewports().project(0, world, px, py, &depth));
    }
    HostEnvelope envelope(const char *bone, const char *channel) {
        hostsim::Scene &s = host.scene();
        HostItem item = s.findItem(bone);
        return s.channelEnvelope(s.itemChannel(item, channel));
    }

    hostsim::ModuleSession session;
    hostsim::Host &host = session.host();
    hostsim::ViewportUser user{session};
    void *bank = nullptr;
};

TEST_F(GizmoModule, DemoBankShowsItsValuesAtTheSceneTime) {
    std::vector<std::string> at0 = texts();
    ASSERT_EQ(at0.size(), 15u);  // 7 labels, 7 values, the name
    EXPECT_EQ(at0[0], "Smile");
    EXPECT_EQ(at0[1], "10.00%");
    EXPECT_EQ(at0[9], "-20.05\xB0");  // Head Turn: -0.35 rad
    EXPECT_EQ(at0[13], "0.000");      // Head Lift
    EXPECT_EQ(at0[14], "Face Rig");

    host.scene().setTime(1.0);
    std::vector<std::string> at1 = texts();
    EXPECT_EQ(at1[1], "85.00%");
    EXPECT_EQ(at1[3], "66.67%");  // Blink_L halfway to its key at 1.5 s
}

TEST_F(GizmoModule, KnobDragCreatesAKeyAndTheKnobFollowsInThePicture) {
    host.scene().setTime(1.5);
    HostEnvelope jaw = envelope("Jaw", "Rotation.P");
    ASSERT_EQ(host.scene().keys(jaw).size(), 2u);  // keys at 0 and 1 s
    const int knob = 3 * 5;                        // slider 5: Jaw Pitch, 0 .. 0.5 rad
    double px, py;
    handleAt(knob, &px, &py);

    DrawRecorder redraws;
    hostsim::DragReport r =
        user.drag(0, static_cast<int>(px) + 2, static_cast<int>(py) - 6,
                  static_cast<int>(px) + 2 + 40, static_cast<int>(py) - 6, 4, redraws);
    EXPECT_EQ(r.downResult, 0);
    EXPECT_EQ(r.handle, knob);
    EXPECT_EQ(r.motions, 4);
    EXPECT_EQ(r.redraws, 6);

    std::vector<hostsim::KeyValue> keys = host.scene().keys(jaw);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[2].time, 1.5);
    EXPECT_GT(keys[2].value, 0.3);  // from 0.3 (after the last key) towards 0.5

    // The picture: the knob's groove (light then dark column) moved right
    // by about 40 pixels on its row.
    double after, unusedY;
    handleAt(knob, &after, &unusedY);
    EXPECT_NEAR(after - px, 40, 1.5);
    hostsim::Image image = user.render(0);
    // The knob's 8 pixels take every other texel column: the pixel whose
    // centre lies 3 to 4 pixels into the knob shows the groove's light half,
    // the next one its dark half, on the groove's rows.
    const int groove = static_cast<int>(ceil(after + 2.5)), row = static_cast<int>(py) - 5;
    for (int y = row - 3; y <= row + 3; ++y)
        EXPECT_GT(image.at(groove, y).g, image.at(groove + 1, y).g + 30) << y;
}

TEST_F(GizmoModule, CollapseButtonLeavesOnlyTheTitle) {
    double px, py;
    handleAt(3 * 7 + 2, &px, &py);
    DrawRecorder redraws;
    hostsim::DragReport r = user.drag(0, static_cast<int>(px), static_cast<int>(py),
                                      static_cast<int>(px) + 3, static_cast<int>(py), 3, redraws);
    EXPECT_EQ(r.handle, 3 * 7 + 2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Face Rig"}));
    // The body is one title high now: nothing of the bank below it.
    hostsim::Image image = user.render(0);
    EXPECT_EQ(image.at(static_cast<int>(px), static_cast<int>(py) + 30),
              hostsim::VIEWPORT_BACKGROUND);
    EXPECT_NE(image.at(static_cast<int>(px) - 100, static_cast<int>(py)),
              hostsim::VIEWPORT_BACKGROUND);
}

TEST_F(GizmoModule, TitleStripDragMovesTheBank) {
    double mx, my;
    handleAt(3 * 7 + 1, &mx, &my);  // move button centre: the corner + 8
    DrawRecorder redraws;
    hostsim::DragReport r =
        user.drag(0, static_cast<int>(mx) + 60, static_cast<int>(my), static_cast<int>(mx) + 160,
                  static_cast<int>(my) + 70, 5, redraws);
    EXPECT_EQ(r.downResult, 1);
    EXPECT_EQ(r.handle, -1);
    double nx, ny;
    handleAt(3 * 7 + 1, &nx, &ny);
    EXPECT_DOUBLE_EQ(nx - mx, 100);
    EXPECT_DOUBLE_EQ(ny - my, 70);
}

TEST_F(GizmoModule, GraphEditorButtonOpensEverySlidersEnvelope) {
    double px, py;
    handleAt(3 * 7 + 3, &px, &py);
    host.scene().clearCommandLog();
    DrawRecorder redraws;
    user.drag(0, static_cast<int>(px), static_cast<int>(py), static_cast<int>(px),
              static_cast<int>(py), 1, redraws);
    ASSERT_EQ(host.scene().editCalls().size(), 1u);
    EXPECT_EQ(host.scene().editCalls()[0].data, bank);
    ASSERT_EQ(host.scene().commandLog().size(), 6u);  // sliders 1 to 6
    for (const hostsim::CommandRecord &c : host.scene().commandLog()) {
        EXPECT_EQ(c.line.rfind("GE_SetEnvID ", 0), 0u) << c.line;
        EXPECT_EQ(c.status, "ok") << c.line;  // the host found each envelope
    }
    EXPECT_EQ(host.scene().graphEditorList().size(), 7u);
}

// Two banks where they overlap: the one drawn last lies on top and takes
// the press; a pixel beside it the one below takes it.
TEST_F(GizmoModule, WhereTwoBanksOverlapThePressGoesToTheOneOnTop) {
    hostsim::BankRecordDesc desc;
    desc.name = "Over";
    desc.x = 200;
    desc.y = 100;
    std::string error;
    void *over = user.addBank(hostsim::bankRecord(desc), &error);
    ASSERT_NE(over, nullptr) << error;
    ASSERT_EQ(user.banks().back(), over);  // drawn last
    DrawRecorder recorder;
    user.drawAll(recorder);
    double below[4], top[4];
    ASSERT_TRUE(user.extent(bank, below));
    ASSERT_TRUE(user.extent(over, top));
    // A point of the top bank's title strip that the bank below covers too.
    const int x = static_cast<int>(top[0]) + 60, y = static_cast<int>(top[1]) + 8;
    ASSERT_LT(x, below[2]);
    ASSERT_LT(y, below[3]);
    ASSERT_GT(top[0], below[0]);

    EXPECT_EQ(user.bankAt(top[0], y), over);
    EXPECT_EQ(user.bankAt(top[0] - 1, y), bank);
    EXPECT_EQ(user.bankAt(x, y), over);

    void *pressed = nullptr;
    hostsim::DragReport r = user.drag(0, x, y, x + 30, y + 20, 2, recorder, &pressed);
    EXPECT_EQ(pressed, over);
    EXPECT_EQ(r.downResult, 1);
    double belowAfter[4], topAfter[4];
    ASSERT_TRUE(user.extent(bank, belowAfter));
    ASSERT_TRUE(user.extent(over, topAfter));
    EXPECT_EQ(topAfter[0], top[0] + 30);
    EXPECT_EQ(topAfter[1], top[1] + 20);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(belowAfter[k], below[k]) << k;
}

TEST_F(GizmoModule, NextKeyArrowMovesTheSceneClock) {
    double px, py;
    handleAt(3 * 0 + 2, &px, &py);  // Smile: keys at 0, 1 and 2 s
    DrawRecorder redraws;
    user.drag(0, static_cast<int>(px), static_cast<int>(py), static_cast<int>(px),
              static_cast<int>(py), 1, redraws);
    EXPECT_EQ(host.scene().time(), 1.0);
    EXPECT_EQ(texts()[1], "85.00%");
}

// The bank lies over the scene: where the scene layer's grid runs under
// the bank's translucent body, the picture shows the bank's colour over
// the grid's, not the grid's own.
TEST_F(GizmoModule, TheBankLiesOverTheScene) {
    DrawRecorder recorder;
    user.drawAll(recorder);
    double box[4];
    ASSERT_TRUE(user.extent(bank, box));
    std::vector<DrawCall> layer;
    hostsim::drawSceneLayer(host, 0, &layer);
    const hostsim::Image image = user.render(0);
    auto byte = [](float v) { return static_cast<uint8_t>(lround(v * 255)); };
    const hostsim::Rgba8 grid{byte(hostsim::SCENE_GRID_COLOUR[0]),
                              byte(hostsim::SCENE_GRID_COLOUR[1]),
                              byte(hostsim::SCENE_GRID_COLOUR[2]), 255};
    // The vertical grid lines that cross the bank, checked on each row of it.
    int checked = 0, gridOnTop = 0;
    bool inGridColour = false;
    for (const DrawCall &c : layer) {
        if (c.kind == DrawKind::SetColor)
            inGridColour = std::equal(c.color, c.color + 4, hostsim::SCENE_GRID_COLOUR);
        if (c.kind != DrawKind::Line || !inGridColour) continue;
        if (c.pos[0][0] != c.pos[1][0] || c.pos[0][0] < box[0] || c.pos[0][0] >= box[2]) continue;
        const int x = static_cast<int>(c.pos[0][0]);
        for (int y = static_cast<int>(box[1]) + 1; y < static_cast<int>(box[3]) - 1; ++y) {
            ++checked;
            gridOnTop += image.at(x, y) == grid;
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(gridOnTop, 0);
}

// Framing moves the scene under the banks, never a bank: with a rig far
// from the origin added and the view framed on it, in each view, every
// handle is at the pixel it was and a knob drag keys what the same drag
// keyed before the framing.
class GizmoFramed : public GizmoModule, public ::testing::WithParamInterface<hostsim::ViewKind> {
protected:
    std::vector<std::pair<double, double>> handlePixels() {
        hostsim::GizmoProxy *gizmo = user.gizmo(bank);
        ToolEvent e{};
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < gizmo->count(&e); ++i) {
            double px = 0, py = 0;
            handleAt(i, &px, &py);
            out.emplace_back(px, py);
        }
        return out;
    }
    // The knob of slider 5 (Jaw Pitch) dragged 40 pixels: the key it makes.
    hostsim::KeyValue dragJawKnob() {
        const int knob = 3 * 5;
        double px, py;
        handleAt(knob, &px, &py);
        DrawRecorder redraws;
        hostsim::DragReport r =
            user.drag(0, static_cast<int>(px) + 2, static_cast<int>(py) - 6,
                      static_cast<int>(px) + 2 + 40, static_cast<int>(py) - 6, 4, redraws);
        EXPECT_EQ(r.handle, knob);
        const std::vector<hostsim::KeyValue> keys =
            host.scene().keys(envelope("Jaw", "Rotation.P"));
        EXPECT_EQ(keys.size(), 3u);  // keys at 0 and 1 s, and the new one
        return keys.empty() ? hostsim::KeyValue{0, 0} : keys.back();
    }
};

TEST_P(GizmoFramed, HandlesStayAndAKnobDragKeysAsBefore) {
    hostsim::Scene &scene = host.scene();
    HostItem far = scene.addObjectAsUser("Far");
    const double at[3] = {1234.5, -678.25, 4321};
    const char *axes[3] = {"Position.X", "Position.Y", "Position.Z"};
    for (int k = 0; k < 3; ++k)
        scene.setKey(scene.channelEnvelope(scene.itemChannel(far, axes[k])), 0, at[k]);
    scene.setTime(1.5);
    const std::vector<std::pair<double, double>> before = handlePixels();
    const hostsim::KeyValue unframed = dragJawKnob();
    ASSERT_EQ(unframed.time, 1.5);
    // Taken back, as an undo takes it back, and the bank told the time again.
    HostEnvelope jaw = envelope("Jaw", "Rotation.P");
    ASSERT_TRUE(scene.removeKey(jaw, scene.findKey(jaw, 1.5)));
    scene.setTime(1.5);

    ASSERT_TRUE(user.frameView(0, GetParam()));
    const hostsim::Viewport *vp = host.viewports().find(0);
    EXPECT_EQ(vp->kind, GetParam());
    EXPECT_GT(vp->unitsPerPixel, 1.0 / 64);  // the scene spans thousands of units
    EXPECT_EQ(handlePixels(), before);
    const hostsim::KeyValue framed = dragJawKnob();
    EXPECT_EQ(framed.time, unframed.time);
    EXPECT_EQ(framed.value, unframed.value);
}

INSTANTIATE_TEST_SUITE_P(Views, GizmoFramed,
                         ::testing::Values(hostsim::ViewKind::Front, hostsim::ViewKind::Right,
                                           hostsim::ViewKind::Top));

}  // namespace
