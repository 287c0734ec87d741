// The graph editor pane's model without a display or a module: curves over
// the scene's range sampled a pixel column each, keys as points where the
// plot puts their frame and value, the time line, which keys are on the
// plot, and which key a click takes.
#include "hostsim/view/view_graph_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hostsim/core/host.h"
#include "hostsim/world/scene.h"
#include "support/param_name.h"

namespace {

using hostsim::GraphHit;
using hostsim::GraphKey;
using hostsim::GraphModel;
using hostsim::GraphPlot;

class GraphModelTest : public ::testing::Test {
protected:
    GraphModelTest() : scene(host.scene()) {
        face = scene.addObject("Face");
        scene.addStandardChannels(face);
        x = envelope("Position.X");
        y = envelope("Position.Y");
        fps = scene.framesPerSecond();
    }
    HostEnvelope envelope(const char *channel) {
        return scene.channelEnvelope(scene.itemChannel(face, channel));
    }
    void key(HostEnvelope env, double frame, double value) {
        scene.setKey(env, frame / fps, value);
    }
    // The frames of the keys a curve shows.
    static std::vector<double> framesOf(const hostsim::GraphCurve &c) {
        std::vector<double> frames;
        for (const GraphKey &k : c.keys) frames.push_back(k.frame);
        return frames;
    }

    hostsim::Host host;
    hostsim::Scene &scene;
    HostItem face = nullptr;
    HostEnvelope x = nullptr, y = nullptr;
    double fps = 30;
};

constexpr GraphPlot PLOT{10, 20, 600, 200};

TEST_F(GraphModelTest, KeysAndSamplesLieWhereTheirFrameAndValueAre) {
    // The scene's range is 0 to 60 frames; values run from -1 to 2.
    key(x, 0, 0);
    key(x, 30, 2);
    key(x, 60, -1);
    key(y, 15, 1);
    const GraphModel m = hostsim::graphModel(scene, {x, y}, PLOT);
    ASSERT_EQ(m.curves.size(), 2u);
    EXPECT_EQ(m.curves[0].name, "Face/Position.X");
    EXPECT_EQ(m.curves[1].name, "Face/Position.Y");
    EXPECT_EQ(m.first, 0);
    EXPECT_EQ(m.last, 60);

    // Frames across: 0 at the left edge, 60 at the right, 30 in the middle.
    const std::vector<GraphKey> &keys = m.curves[0].keys;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].x, PLOT.x);
    EXPECT_FLOAT_EQ(keys[1].x, PLOT.x + PLOT.w / 2);
    EXPECT_FLOAT_EQ(keys[2].x, PLOT.x + PLOT.w);
    EXPECT_FLOAT_EQ(m.curves[1].keys[0].x, PLOT.x + PLOT.w / 4);
    // Values up: the highest key a margin below the top, the lowest a
    // margin above the bottom, 0 a third of the way up between them.
    const float margin = static_cast<float>(PLOT.h * hostsim::GRAPH_VALUE_MARGIN /
                                            (1 + 2 * hostsim::GRAPH_VALUE_MARGIN));
    EXPECT_NEAR(keys[1].y, PLOT.y + margin, 1e-3);
    EXPECT_NEAR(keys[2].y, PLOT.y + PLOT.h - margin, 1e-3);
    EXPECT_NEAR(keys[0].y, keys[2].y + (keys[1].y - keys[2].y) / 3, 1e-3);
    EXPECT_DOUBLE_EQ(keys[1].frame, 30);
    EXPECT_DOUBLE_EQ(keys[1].value, 2);

    // One sample a pixel column, both edges included; between two keys
    // the curve is the line through them.
    const std::vector<float> &ys = m.curves[0].ys;
    ASSERT_EQ(ys.size(), 601u);
    EXPECT_FLOAT_EQ(ys[0], keys[0].y);
    EXPECT_FLOAT_EQ(ys[300], keys[1].y);
    EXPECT_FLOAT_EQ(ys[600], keys[2].y);
    EXPECT_NEAR(ys[150], (keys[0].y + keys[1].y) / 2, 1e-3);
    // Before its one key and after it, a curve keeps the key's value.
    EXPECT_FLOAT_EQ(m.curves[1].ys[0], m.curves[1].keys[0].y);
    EXPECT_FLOAT_EQ(m.curves[1].ys[600], m.curves[1].keys[0].y);

    // The time line follows the clock.
    EXPECT_FLOAT_EQ(m.nowX, PLOT.x);
    scene.goToFrame(45);
    EXPECT_FLOAT_EQ(hostsim::graphModel(scene, {x, y}, PLOT).nowX, PLOT.x + PLOT.w * 3 / 4);
}

struct RangeCase {
    const char *name;
    int start, end, frame;      // the scene's range and the current frame
    std::vector<double> keys;   // key frames on one curve
    int first, last;            // the plot's span
    std::vector<double> shown;  // the key frames on the plot
};

class GraphModelRange : public GraphModelTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(GraphModelRange, ThePlotSpansTheSceneRangeAndThePlayhead) {
    const RangeCase &c = GetParam();
    scene.sceneInfo()->frameStart = c.start;
    scene.sceneInfo()->frameEnd = c.end;
    scene.goToFrame(c.frame);
    for (double f : c.keys) key(x, f, f);
    const GraphModel m = hostsim::graphModel(scene, {x}, PLOT);
    EXPECT_EQ(m.first, c.first);
    EXPECT_EQ(m.last, c.last);
    ASSERT_EQ(m.curves.size(), 1u);
    const std::vector<double> shown = framesOf(m.curves[0]);
    ASSERT_EQ(shown.size(), c.shown.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], c.shown[i], 1e-6);
    // The time line lies on the plot, whatever the frame.
    EXPECT_GE(m.nowX, PLOT.x);
    EXPECT_LE(m.nowX, PLOT.x + PLOT.w);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, GraphModelRange,
    ::testing::Values(
        // Keys on the ends are shown; a key one frame beyond either end is not.
        RangeCase{"EndsIncluded", 10, 40, 20, {9, 10, 25, 40, 41}, 10, 40, {10, 25, 40}},
        // A time read back from a file may miss the end by a rounding error.
        RangeCase{"RoundingAtTheEnds",
                  10,
                  40,
                  20,
                  {10 - 5e-7, 40 + 5e-7},
                  10,
                  40,
                  {10 - 5e-7, 40 + 5e-7}},
        RangeCase{"JustBeyondTheEnds", 10, 40, 20, {10 - 1e-5, 40 + 1e-5}, 10, 40, {}},
        // The playhead widens the span on either side.
        RangeCase{"PlayheadAfter", 10, 40, 50, {45, 50, 51}, 10, 50, {45, 50}},
        RangeCase{"PlayheadBefore", 10, 40, 5, {4, 5, 6}, 5, 40, {5, 6}},
        // A range of one frame still spans one frame.
        RangeCase{"OneFrame", 7, 7, 7, {7, 8}, 7, 8, {7, 8}}),
    testsupport::CaseName());

TEST_F(GraphModelTest, AFlatCurveSitsInTheMiddleAndANoCurveListKeepsAnAxis) {
    key(x, 20, 0.2);  // one key: the value range is the key's value alone
    GraphModel m = hostsim::graphModel(scene, {x, y}, PLOT);  // y has no keys: 0
    ASSERT_EQ(m.curves.size(), 2u);
    EXPECT_LT(m.low, 0);
    EXPECT_GT(m.high, 0.2);
    ASSERT_EQ(m.curves[0].keys.size(), 1u);
    EXPECT_TRUE(m.curves[1].keys.empty());
    for (float v : m.curves[1].ys) EXPECT_FLOAT_EQ(v, m.yOf(0));

    m = hostsim::graphModel(scene, {y}, PLOT);
    EXPECT_FLOAT_EQ(m.curves[0].ys[0], PLOT.y + PLOT.h / 2);
    m = hostsim::graphModel(scene, {x}, PLOT);
    EXPECT_FLOAT_EQ(m.curves[0].keys[0].y, PLOT.y + PLOT.h / 2);

    m = hostsim::graphModel(scene, {}, PLOT);
    EXPECT_TRUE(m.curves.empty());
    EXPECT_LT(m.low, m.high);
}

TEST_F(GraphModelTest, AnEnvelopeGoneIsLeftOutAndAPlotWithoutWidthHasNoSamples) {
    key(x, 0, 1);
    key(y, 30, 2);
    scene.destroyChannel(scene.itemChannel(face, "Position.X"));
    GraphModel m = hostsim::graphModel(scene, {x, y}, PLOT);
    ASSERT_EQ(m.curves.size(), 1u);
    EXPECT_EQ(m.curves[0].name, "Face/Position.Y");

    m = hostsim::graphModel(scene, {y}, GraphPlot{10, 20, 0, 200});
    EXPECT_TRUE(m.curves[0].ys.empty());
    ASSERT_EQ(m.curves[0].keys.size(), 1u);
    EXPECT_FLOAT_EQ(m.curves[0].keys[0].x, 10);
    EXPECT_FLOAT_EQ(m.curves[0].keys[0].y, 120);  // the value axis from the keys alone
    m = hostsim::graphModel(scene, {y}, GraphPlot{10, 20, 1, 200});
    EXPECT_EQ(m.curves[0].ys.size(), 2u);  // a pixel wide: both its edges
}

// A click on a key: the nearest key within the pick radius, the earlier
// curve on a tie; none beyond the radius.
struct HitCase {
    const char *name;
    float dx, dy;  // from the key at frame 30 of the first curve
    int curve, key;
};

class GraphModelHit : public GraphModelTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(GraphModelHit, AClickTakesTheNearestKeyWithinTheRadius) {
    // Two curves with a key each at frame 30, the second 4 pixels lower
    // on the plot than the first, and a key at frame 31 (10 pixels on).
    key(x, 0, 0);
    key(x, 30, 1);
    key(x, 31, 1);
    key(x, 60, 0);
    GraphModel m = hostsim::graphModel(scene, {x, y}, PLOT);
    // The second curve's key (y has none) put by hand, so the distances
    // are exact.
    m.curves[1].keys.push_back(GraphKey{30, 1, m.curves[0].keys[1].x, m.curves[0].keys[1].y + 4});
    const GraphHit hit = hostsim::graphKeyAt(m, m.curves[0].keys[1].x + GetParam().dx,
                                             m.curves[0].keys[1].y + GetParam().dy);
    EXPECT_EQ(hit.curve, GetParam().curve);
    EXPECT_EQ(hit.key, GetParam().key);
    EXPECT_EQ(hit.found(), GetParam().curve >= 0);
}

constexpr float R = hostsim::GRAPH_PICK_RADIUS_PX;

INSTANTIATE_TEST_SUITE_P(Clicks, GraphModelHit,
                         ::testing::Values(HitCase{"OnTheKey", 0, 0, 0, 1},
                                           HitCase{"AtTheRadiusAbove", 0, -R, 0, 1},
                                           HitCase{"JustBeyondTheRadius", 0, -(R + 0.01f), -1, -1},
                                           HitCase{"NearerTheLowerKey", 0, 3, 1, 0},
                                           HitCase{"HalfWayIsTheEarlierCurve", 0, 2, 0, 1},
                                           HitCase{"NearerTheNextKey", 6, 0, 0, 2},
                                           HitCase{"FarFromAll", 200, 0, -1, -1}),
                         testsupport::CaseName());

TEST(GraphKeyFrame, AKeyBetweenFramesGoesToTheNearest) {
    struct {
        double frame;
        int want;
    } cases[] = {{30, 30}, {44.4, 44}, {44.5, 45}, {44.6, 45}, {-2.4, -2}, {-2.5, -3}};
    for (const auto &c : cases) {
        GraphKey k;
        k.frame = c.frame;
        EXPECT_EQ(hostsim::graphKeyFrame(k), c.want) << c.frame;
    }
}

}  // namespace
