// Framing a viewport on the scene: the rig ends up inside it, at a
// power-of-two scale, with pixels still going to the world and back
// unchanged, in each of the three views.
#include "hostsim/picture/scene_framing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "hostsim/core/host.h"
#include "hostsim/world/scene.h"
#include "hostsim/world/transforms.h"
#include "keyed_items.h"
#include "support/param_name.h"

namespace {

using keyed_items::key;
using keyed_items::keyPosition;
using keyed_items::place;

using hostsim::Scene;
using hostsim::ViewKind;

bool powerOfTwo(double v) {
    int e = 0;
    return std::frexp(v, &e) == 0.5;
}

struct FarCase {
    ViewKind kind;
    int width, height;
};

void PrintTo(const FarCase &c, std::ostream *os) {
    *os << hostsim::viewName(c.kind) << " " << c.width << "x" << c.height;
}

class FramedFarScene : public ::testing::TestWithParam<FarCase> {
protected:
    hostsim::Host host;
    Scene &scene = host.scene();
    // A rig far from the origin: an object and a chain of bones spreading
    // 40 units along X, 12 along Y and 25 along Z.
    std::vector<HostItem> items;
    void SetUp() override {
        HostItem body = place(scene, scene.addObject("Body"), 5000, -1200, 3000);
        items.push_back(body);
        HostItem above = nullptr;
        const double steps[4][3] = {{10, 3, 0}, {10, 3, 5}, {10, 3, 10}, {10, 3, 10}};
        for (int i = 0; i < 4; ++i) {
            above = place(scene, scene.addBone(body, ("Bone" + std::to_string(i)).c_str(), above),
                          steps[i][0], steps[i][1], steps[i][2]);
            items.push_back(above);
        }
        items.push_back(place(scene, scene.addLight("Lamp"), 5000, -1200, 3000));
    }
};

// Every item lands inside the viewport's margins, at the smallest
// power-of-two scale that holds them: at half that scale they would not fit.
TEST_P(FramedFarScene, EndsUpInsideAtAPowerOfTwoScale) {
    hostsim::Viewport *vp = host.viewports().find(0);
    vp->kind = GetParam().kind;
    vp->width = GetParam().width;
    vp->height = GetParam().height;
    ASSERT_TRUE(hostsim::frameScene(host, 0));
    EXPECT_TRUE(powerOfTwo(vp->unitsPerPixel)) << vp->unitsPerPixel;

    const double margin = hostsim::FramingRules::MARGIN;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (HostItem item : items) {
        const hostsim::Transform x = hostsim::worldTransform(scene, item, 0);
        double px, py, depth;
        ASSERT_TRUE(host.viewports().project(0, x.t, &px, &py, &depth));
        EXPECT_GE(px, margin * vp->width - 0.5) << scene.itemName(item);
        EXPECT_LE(px, (1 - margin) * vp->width + 0.5) << scene.itemName(item);
        EXPECT_GE(py, margin * vp->height - 0.5) << scene.itemName(item);
        EXPECT_LE(py, (1 - margin) * vp->height + 0.5) << scene.itemName(item);
        lo[0] = std::min(lo[0], px), hi[0] = std::max(hi[0], px);
        lo[1] = std::min(lo[1], py), hi[1] = std::max(hi[1], py);
    }
    // Twice as large (half the units a pixel) would overflow the room.
    const double roomX = (1 - 2 * margin) * vp->width, roomY = (1 - 2 * margin) * vp->height;
    EXPECT_TRUE(2 * (hi[0] - lo[0]) > roomX || 2 * (hi[1] - lo[1]) > roomY)
        << hi[0] - lo[0] << " x " << hi[1] - lo[1] << " pixels";

    // A pixel goes to the world and back unchanged, as before framing: the
    // banks' handles are where the banks drew them.
    for (double px : {0.0, 0.5, 17.0, 100.25, vp->width / 2.0, vp->width - 1.0})
        for (double py : {0.0, 3.5, vp->height - 1.0})
            for (double depth : {0.0, 0.03}) {
                double w[3], bx, by, bd;
                ASSERT_TRUE(host.viewports().unproject(0, px, py, depth, w));
                ASSERT_TRUE(host.viewports().project(0, w, &bx, &by, &bd));
                EXPECT_EQ(bx, px);
                EXPECT_EQ(by, py);
            }
}

INSTANTIATE_TEST_SUITE_P(
    Views, FramedFarScene,
    ::testing::Values(FarCase{ViewKind::Front, 640, 480}, FarCase{ViewKind::Right, 640, 480},
                      FarCase{ViewKind::Top, 640, 480}, FarCase{ViewKind::Front, 1920, 1080},
                      FarCase{ViewKind::Right, 300, 900}, FarCase{ViewKind::Top, 64, 64}));

struct AxisCase {
    ViewKind kind;
    double world[3];   // a step from the origin
    double screen[2];  // its direction on the screen: right, down
};

void PrintTo(const AxisCase &c, std::ostream *os) {
    *os << hostsim::viewName(c.kind) << " (" << c.world[0] << "," << c.world[1] << "," << c.world[2]
        << ")";
}

class FramedView : public ::testing::TestWithParam<AxisCase> {};

// Front looks along +Z (X right, Y up), side along -X (Z right, Y up), top
// along -Y (X right, Z up); the axis looked along shows no length.
TEST_P(FramedView, MapsTheExpectedAxes) {
    hostsim::Host host;
    Scene &scene = host.scene();
    place(scene, scene.addObject("Origin"), 0, 0, 0);
    const double *d = GetParam().world;
    place(scene, scene.addObject("Step"), d[0], d[1], d[2]);
    hostsim::Viewport *vp = host.viewports().find(0);
    vp->kind = GetParam().kind;
    ASSERT_TRUE(hostsim::frameScene(host, 0));
    const double origin[3] = {0, 0, 0};
    double ox, oy, sx, sy, depth;
    ASSERT_TRUE(host.viewports().project(0, origin, &ox, &oy, &depth));
    ASSERT_TRUE(host.viewports().project(0, d, &sx, &sy, &depth));
    const double pixels = 1 / vp->unitsPerPixel;  // a unit step, on the screen
    EXPECT_DOUBLE_EQ(sx - ox, GetParam().screen[0] * pixels);
    EXPECT_DOUBLE_EQ(sy - oy, GetParam().screen[1] * pixels);
}

INSTANTIATE_TEST_SUITE_P(Views, FramedView,
                         ::testing::Values(AxisCase{ViewKind::Front, {1, 0, 0}, {1, 0}},
                                           AxisCase{ViewKind::Front, {0, 1, 0}, {0, -1}},
                                           AxisCase{ViewKind::Front, {0, 0, 1}, {0, 0}},
                                           AxisCase{ViewKind::Right, {0, 0, 1}, {1, 0}},
                                           AxisCase{ViewKind::Right, {0, 1, 0}, {0, -1}},
                                           AxisCase{ViewKind::Right, {1, 0, 0}, {0, 0}},
                                           AxisCase{ViewKind::Top, {1, 0, 0}, {1, 0}},
                                           AxisCase{ViewKind::Top, {0, 0, 1}, {0, -1}},
                                           AxisCase{ViewKind::Top, {0, 1, 0}, {0, 0}}));

struct BoxCase {
    const char *name;
    ViewKind kind;
    int width, height;
    double lo[3], hi[3];
    double unitsPerPixel;
};

void PrintTo(const BoxCase &c, std::ostream *os) {
    *os << c.name;
}

class FrameBox : public ::testing::TestWithParam<BoxCase> {};

// The scale on both sides of its boundaries: a 640 x 480 viewport has
// 512 x 384 pixels of room inside its margins.
TEST_P(FrameBox, PicksTheSmallestPowerOfTwoThatFits) {
    const BoxCase &c = GetParam();
    const hostsim::Vec3 lo{c.lo[0], c.lo[1], c.lo[2]}, hi{c.hi[0], c.hi[1], c.hi[2]};
    const hostsim::ViewFraming f = hostsim::frameBox(c.kind, c.width, c.height, lo, hi);
    EXPECT_EQ(f.unitsPerPixel, c.unitsPerPixel);
    EXPECT_TRUE(std::isfinite(f.centre.x) && std::isfinite(f.centre.y) &&
                std::isfinite(f.centre.z));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FrameBox,
    ::testing::Values(
        BoxCase{"WidthFillsTheRoom", ViewKind::Front, 640, 480, {0, 0, 0}, {512, 0, 0}, 1},
        BoxCase{"WidthJustOver", ViewKind::Front, 640, 480, {0, 0, 0}, {512.001, 0, 0}, 2},
        BoxCase{"WidthJustUnder", ViewKind::Front, 640, 480, {0, 0, 0}, {511.999, 0, 0}, 1},
        BoxCase{"HeightFillsTheRoom", ViewKind::Front, 640, 480, {0, 0, 0}, {0, 384, 0}, 1},
        BoxCase{"HeightJustOver", ViewKind::Front, 640, 480, {0, 0, 0}, {0, 384.001, 0}, 2},
        BoxCase{"DepthDoesNotCount", ViewKind::Front, 640, 480, {0, 0, -1e6}, {512, 0, 1e6}, 1},
        BoxCase{"SideMeasuresZAcross", ViewKind::Right, 640, 480, {0, 0, 0}, {0, 0, 512.001}, 2},
        BoxCase{"TopMeasuresZUp", ViewKind::Top, 640, 480, {0, 0, 0}, {0, 0, 384.001}, 2},
        BoxCase{
            "OnePointIsOneUnitWide", ViewKind::Front, 640, 480, {3, 4, 5}, {3, 4, 5}, 1.0 / 256},
        BoxCase{"AUnitJustOverTheRoom", ViewKind::Front, 100, 100, {0, 0, 0}, {0, 0, 0}, 1.0 / 64},
        BoxCase{"OnePointInANarrowViewport",
                ViewKind::Front,
                100,
                1000,
                {0, 0, 0},
                {0, 0, 0},
                1.0 / 64},
        BoxCase{
            "OnePointInAFlatViewport", ViewKind::Front, 1000, 100, {0, 0, 0}, {0, 0, 0}, 1.0 / 64},
        BoxCase{"FarOutBeyondTheDoubles",
                ViewKind::Front,
                640,
                480,
                {1e308, 0, 0},
                {1.7e308, 0, 0},
                std::ldexp(1.0, hostsim::FramingRules::MAX_EXPONENT)},
        BoxCase{"Huge",
                ViewKind::Front,
                640,
                480,
                {-1e308, 0, 0},
                {1e308, 0, 0},
                std::ldexp(1.0, hostsim::FramingRules::MAX_EXPONENT)},
        BoxCase{"TinyViewport", ViewKind::Front, 1, 1, {0, 0, 0}, {0, 0, 0}, 2},
        BoxCase{"NoViewport", ViewKind::Front, 0, -5, {0, 0, 0}, {0, 0, 0}, 2},
        BoxCase{"NoHeight", ViewKind::Front, 640, 0, {0, 0, 0}, {0, 0, 0}, 2}),
    testsupport::CaseName());

// The centre is the box's middle, rounded to a whole pixel of the scale.
TEST(FrameBoxCentre, IsTheMiddleOnAWholePixel) {
    const hostsim::ViewFraming f =
        hostsim::frameBox(ViewKind::Front, 640, 480, {10.001, -3, 7}, {12.001, -2, 9.5});
    ASSERT_EQ(f.unitsPerPixel, 1.0 / 256);
    EXPECT_EQ(f.centre.x, std::round(11.001 * 256) / 256);
    EXPECT_EQ(f.centre.y, -2.5);
    EXPECT_EQ(f.centre.z, 8.25);
    EXPECT_NE(f.centre.x, 11.001);
}

// Nothing to frame: an empty scene or an unknown viewport leaves the view
// as it was; items whose place is not a number are left out.
TEST(FrameScene, LeavesTheViewAloneWithNothingToFrame) {
    hostsim::Host host;
    Scene &scene = host.scene();
    hostsim::Viewport *vp = host.viewports().find(0);
    vp->centre = {1, 2, 3};
    EXPECT_FALSE(hostsim::frameScene(host, 0));
    EXPECT_FALSE(hostsim::frameScene(host, 1));
    EXPECT_EQ(vp->centre.x, 1);
    EXPECT_EQ(vp->unitsPerPixel, 1.0 / 64);

    // Scale 1e300 twice over puts the child at an infinite place.
    HostItem big = place(scene, scene.addObject("Big"), 0, 0, 0);
    key(scene, big, "Scale.X", 1e300);
    HostItem bigger = place(scene, scene.addBone(big, "Bigger"), 0, 0, 0);
    key(scene, bigger, "Scale.X", 1e300);
    place(scene, scene.addBone(big, "Far", bigger), 1, 0, 0);
    place(scene, scene.addObject("Here"), 40, 50, 60);
    place(scene, scene.addObject("Behind"), 10, 10, -20);
    ASSERT_TRUE(hostsim::frameScene(host, 0));
    EXPECT_EQ(vp->centre.x, 20);
    EXPECT_EQ(vp->centre.y, 25);
    EXPECT_EQ(vp->centre.z, 20);
}

TEST(ViewNames, AreFrontSideAndTop) {
    struct {
        const char *word;
        bool known;
        ViewKind kind;
    } const cases[] = {{"front", true, ViewKind::Front}, {"side", true, ViewKind::Right},
                       {"top", true, ViewKind::Top},     {"right", false, ViewKind::Top},
                       {"Front", false, ViewKind::Top},  {"", false, ViewKind::Top}};
    for (const auto &c : cases) {
        ViewKind kind = ViewKind::Top;
        EXPECT_EQ(hostsim::viewFromName(c.word, &kind), c.known) << c.word;
        EXPECT_EQ(kind, c.kind) << c.word;
        if (c.known) {
            EXPECT_EQ(std::string(hostsim::viewName(c.kind)), c.word);
        }
    }
}

}  // namespace
