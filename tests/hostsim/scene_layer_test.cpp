// The posed rig as the viewport shows it: the scene layer's draw calls, and
// the picture `render` paints from them at two scene times.
#include "hostsim/picture/scene_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/item_info.h"
#include "hostsim/core/host.h"
#include "hostsim/picture/rasterizer.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/services/viewports.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/scene.h"
#include "keyed_items.h"
#include "support/param_name.h"

namespace {

using keyed_items::key;
using keyed_items::keyPosition;
using keyed_items::place;

using hostsim::DrawCall;
using hostsim::DrawKind;
using hostsim::Scene;
using hostsim::SceneLayerStyle;

const double QUARTER = std::acos(0.0);  // a quarter turn, radians

// An element of the layer with the colour it is drawn in.
struct Drawn {
    DrawCall call;
    float colour[4];
    bool in(const float c[4]) const { return std::equal(colour, colour + 4, c); }
};

std::vector<Drawn> drawnOf(const std::vector<DrawCall> &calls, DrawKind kind) {
    std::vector<Drawn> out;
    float colour[4] = {0, 0, 0, 0};
    for (const DrawCall &c : calls) {
        if (c.kind == DrawKind::SetColor) std::copy(c.color, c.color + 4, colour);
        if (c.kind != kind) continue;
        Drawn d{c, {}};
        std::copy(colour, colour + 4, d.colour);
        out.push_back(d);
    }
    return out;
}

struct Px {
    double x, y;
};

class SceneLayer : public ::testing::Test {
protected:
    hostsim::Host host;
    Scene &scene = host.scene();

    Px project(double x, double y, double z, int view = 0) {
        const double w[3] = {x, y, z};
        Px p{0, 0};
        double depth = 0;
        EXPECT_TRUE(host.viewports().project(view, w, &p.x, &p.y, &depth));
        return p;
    }
    std::vector<DrawCall> layer(int view = 0) {
        std::vector<DrawCall> calls;
        hostsim::drawSceneLayer(host, view, &calls);
        return calls;
    }
    // The arm: an object at (0.5, 0.5, 0), its upper bone one unit along
    // +X from it, the lower bone one further; the upper bone turns a
    // quarter about Z (bank) from time 0 to time 1.
    HostItem arm = nullptr, upper = nullptr, lower = nullptr;
    void buildArm() {
        arm = place(scene, scene.addObject("Arm"), 0.5, 0.5, 0);
        upper = place(scene, scene.addBone(arm, "Upper"), 1, 0, 0);
        lower = place(scene, scene.addBone(arm, "Lower", upper), 1, 0, 0);
        key(scene, upper, "Rotation.B", 0, 0.0);
        key(scene, upper, "Rotation.B", QUARTER, 1.0);
    }
};

// A line's ends as an unordered pair, near the two points.
// The lines and dots drawn in the bones' colour.
void boneMarks(const std::vector<DrawCall> &calls, std::vector<Drawn> *lines,
               std::vector<Drawn> *dots) {
    const float *boneColour = hostsim::SCENE_ITEM_COLOUR[ITEM_BONE];
    for (const Drawn &d : drawnOf(calls, DrawKind::Line))
        if (d.in(boneColour)) lines->push_back(d);
    for (const Drawn &d : drawnOf(calls, DrawKind::Quad))
        if (d.in(boneColour)) dots->push_back(d);
}

bool joins(const DrawCall &line, Px a, Px b) {
    auto near = [](const double *p, Px q) {
        return std::fabs(p[0] - q.x) < 1e-6 && std::fabs(p[1] - q.y) < 1e-6;
    };
    return (near(line.pos[0], a) && near(line.pos[1], b)) ||
           (near(line.pos[0], b) && near(line.pos[1], a));
}

bool dotAt(const DrawCall &quad, Px p) {
    const double cx = (quad.pos[0][0] + quad.pos[2][0]) / 2;
    const double cy = (quad.pos[0][1] + quad.pos[2][1]) / 2;
    return std::fabs(cx - p.x) < 1e-6 && std::fabs(cy - p.y) < 1e-6;
}

struct PoseCase {
    const char *name;
    double time;
    double lower[3];  // the lower bone's joint in the world
};

void PrintTo(const PoseCase &c, std::ostream *os) {
    *os << c.name;
}

class ArmPose : public SceneLayer, public ::testing::WithParamInterface<PoseCase> {};

// Each bone is a line from its joint to its parent's joint (the object at
// the root of the chain) with a dot at every joint, in the bone colour;
// after the upper bone's turn the lower joint moves with it.
TEST_P(ArmPose, BonesAreLinesBetweenTheProjectedJoints) {
    buildArm();
    scene.setTime(GetParam().time);
    const std::vector<DrawCall> calls = layer();
    std::vector<Drawn> lines, dots;
    boneMarks(calls, &lines, &dots);

    const Px armAt = project(0.5, 0.5, 0), upperAt = project(1.5, 0.5, 0);
    const double *l = GetParam().lower;
    const Px lowerAt = project(l[0], l[1], l[2]);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(joins(lines[0].call, upperAt, armAt));
    EXPECT_TRUE(joins(lines[1].call, lowerAt, upperAt))
        << lines[1].call.pos[0][0] << "," << lines[1].call.pos[0][1] << " to "
        << lines[1].call.pos[1][0] << "," << lines[1].call.pos[1][1];
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_TRUE(dotAt(dots[0].call, upperAt));
    EXPECT_TRUE(dotAt(dots[1].call, lowerAt));
    EXPECT_NEAR(dots[1].call.pos[2][0] - dots[1].call.pos[0][0], SceneLayerStyle::JOINT_PX, 1e-9);
    // Bones' names are not drawn; the object's is.
    std::vector<std::string> texts;
    for (const Drawn &d : drawnOf(calls, DrawKind::Text)) texts.push_back(d.call.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Arm"});
}

INSTANTIATE_TEST_SUITE_P(
    Times, ArmPose,
    ::testing::Values(PoseCase{"AtRest", 0.0, {2.5, 0.5, 0}},
                      PoseCase{"Turned", 1.0, {1.5, 1.5, 0}},
                      PoseCase{"HalfTurned", 0.5, {1.5 + std::sqrt(0.5), 0.5 + std::sqrt(0.5), 0}}),
    testsupport::CaseName());

struct AxesCase {
    const char *name;
    const char *channel;  // turned a quarter
    // Where each of the object's X, Y and Z axes points on the screen, in
    // units of the axis length: right, then down.
    double screen[3][2];
};

void PrintTo(const AxesCase &c, std::ostream *os) {
    *os << c.name;
}

class ObjectAxes : public SceneLayer, public ::testing::WithParamInterface<AxesCase> {};

// An object shows its own axes, X red, Y green, Z blue, a fixed length in
// pixels, turned with it (in the front view an axis along Z shows no
// length), and its name just right of it.
TEST_P(ObjectAxes, TurnWithTheObjectAndItsNameIsBesideIt) {
    HostItem cube = place(scene, scene.addObject("Cube"), 2, 1, 0);
    if (GetParam().channel) key(scene, cube, GetParam().channel, QUARTER);
    const std::vector<DrawCall> calls = layer();
    const Px at = project(2, 1, 0);
    const std::vector<Drawn> lines = drawnOf(calls, DrawKind::Line);
    for (int a = 0; a < 3; ++a) {
        const Px tip{at.x + GetParam().screen[a][0] * SceneLayerStyle::AXIS_PX,
                     at.y + GetParam().screen[a][1] * SceneLayerStyle::AXIS_PX};
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const Drawn &d) {
            return d.in(hostsim::SCENE_AXIS_COLOUR[a]) && joins(d.call, at, tip);
        });
        EXPECT_TRUE(found) << "axis "
                           << "XYZ"[a] << " from " << at.x << "," << at.y << " to " << tip.x << ","
                           << tip.y;
    }
    const std::vector<Drawn> texts = drawnOf(calls, DrawKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].call.text, "Cube");
    // Its baseline a name's height below and right of the object.
    EXPECT_GT(texts[0].call.pos[0][0], at.x);
    EXPECT_LT(texts[0].call.pos[0][0], at.x + 10);
    EXPECT_GT(texts[0].call.pos[0][1], at.y + SceneLayerStyle::NAME_HEIGHT_PX);
    EXPECT_LT(texts[0].call.pos[0][1], at.y + SceneLayerStyle::NAME_HEIGHT_PX + 10);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, ObjectAxes,
    ::testing::Values(AxesCase{"Unturned", nullptr, {{1, 0}, {0, -1}, {0, 0}}},
                      AxesCase{"HeadingQuarter", "Rotation.H", {{0, 0}, {0, -1}, {1, 0}}},
                      AxesCase{"PitchQuarter", "Rotation.P", {{1, 0}, {0, 0}, {0, 1}}},
                      AxesCase{"BankQuarter", "Rotation.B", {{0, -1}, {-1, 0}, {0, 0}}},
                      // Scale stretches the children, not the axes' length.
                      AxesCase{"Stretched", "Scale.X", {{1, 0}, {0, -1}, {0, 0}}}),
    testsupport::CaseName());

// Every type keeps its colour: objects, lights and cameras a dot in theirs,
// bones' lines and joints in the bone colour.
TEST_F(SceneLayer, EachTypeKeepsItsColour) {
    HostItem items[4];
    items[ITEM_OBJECT] = place(scene, scene.addObject("Body"), -2, 0, 0);
    items[ITEM_LIGHT] = place(scene, scene.addLight("Sun"), 0, 2, 0);
    items[ITEM_CAMERA] = place(scene, scene.addCamera("Cam"), 2, 0, 0);
    items[ITEM_BONE] = place(scene, scene.addBone(items[ITEM_OBJECT], "Spine"), 0, -2, 0);
    const std::vector<Drawn> quads = drawnOf(layer(), DrawKind::Quad);
    const double where[4][2] = {{-2, 0}, {0, 2}, {2, 0}, {-2, -2}};
    for (int type = 0; type < 4; ++type) {
        const Px p = project(where[type][0], where[type][1], 0);
        const bool found = std::any_of(quads.begin(), quads.end(), [&](const Drawn &d) {
            return dotAt(d.call, p) && d.in(hostsim::SCENE_ITEM_COLOUR[type]);
        });
        EXPECT_TRUE(found) << "type " << type;
    }
}

// A bone whose parent is gone (a fixture) keeps its dot but draws no line;
// a joint at a place that is not a finite number (a scale of 1e300 twice
// over) draws nothing; an object far outside the view draws nothing of its
// own.
TEST_F(SceneLayer, JointsWithoutAPlaceOrAParentDrawNoLine) {
    HostItem body = place(scene, scene.addObject("Body"), 0, 0, 0);
    HostItem loose = place(scene, scene.addBone(body, "Loose"), 1, 1, 0);
    scene.setItemParent(loose, nullptr);
    HostItem big = place(scene, scene.addBone(body, "Big"), 0, 2, 0);
    key(scene, big, "Scale.X", 1e300);
    HostItem bigger = place(scene, scene.addBone(body, "Bigger", big), 0, 0, 0);
    key(scene, bigger, "Scale.X", 1e300);
    place(scene, scene.addBone(body, "Gone", bigger), 1, 0, 0);  // at x = infinity
    place(scene, scene.addBone(body, "Lost", bigger), 0, 1, 0);  // at x = 0 * infinity
    place(scene, scene.addObject("Away"), 100, 0, 0);
    const std::vector<DrawCall> calls = layer();
    std::vector<Drawn> lines, dots;
    boneMarks(calls, &lines, &dots);
    // Lines: Big to Body, and Bigger to Big (at Big's place).
    const Px bodyAt = project(0, 0, 0), bigAt = project(0, 2, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(joins(lines[0].call, bigAt, bodyAt));
    EXPECT_TRUE(joins(lines[1].call, bigAt, bigAt));
    // Dots: Loose, Big and Bigger.
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_TRUE(dotAt(dots[0].call, project(1, 1, 0)));
    EXPECT_TRUE(dotAt(dots[1].call, bigAt));
    for (const DrawCall &c : calls)
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(std::isfinite(c.pos[k][0]) && std::isfinite(c.pos[k][1]));
    // Only Body's name: Away lies 6400 pixels to the right.
    std::vector<std::string> texts;
    for (const Drawn &d : drawnOf(calls, DrawKind::Text)) texts.push_back(d.call.text);
    EXPECT_EQ(texts, std::vector<std::string>{"Body"});
}

// Items at one place get their names one under the other.
TEST_F(SceneLayer, NamesAtOnePlaceStandOneUnderAnother) {
    place(scene, scene.addObject("First"), 1, 1, 0);
    place(scene, scene.addLight("Second"), 1, 1, 0);
    place(scene, scene.addObject("Apart"), -3, -1, 0);
    place(scene, scene.addObject("Left"), -1, 1, 0);  // at the same height, clear of the others
    const std::vector<Drawn> texts = drawnOf(layer(), DrawKind::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].call.pos[0][0], texts[1].call.pos[0][0]);
    EXPECT_EQ(texts[1].call.pos[0][1] - texts[0].call.pos[0][1],
              SceneLayerStyle::NAME_HEIGHT_PX + SceneLayerStyle::NAME_GAP_PX);
    // One apart keeps its place.
    const Px apart = project(-3, -1, 0);
    EXPECT_EQ(texts[2].call.pos[0][1], texts[0].call.pos[0][1] - project(1, 1, 0).y + apart.y);
    EXPECT_EQ(texts[3].call.pos[0][1], texts[0].call.pos[0][1]);
}

struct ViewAxesCase {
    hostsim::ViewKind kind;
    int across, upDown;  // the world axes drawn along the screen's x and y
};

void PrintTo(const ViewAxesCase &c, std::ostream *os) {
    *os << hostsim::viewName(c.kind);
}

class WorldAxes : public SceneLayer, public ::testing::WithParamInterface<ViewAxesCase> {};

// The two world axes that lie across the view run through the origin, each
// in its axis's colour; the one the view looks along is not drawn.
TEST_P(WorldAxes, RunThroughTheOriginInTheirColours) {
    hostsim::Viewport *vp = host.viewports().find(0);
    vp->kind = GetParam().kind;
    vp->centre = {3, -2, 5};
    const Px origin = project(0, 0, 0);
    int across = 0, upDown = 0, others = 0;
    for (const Drawn &d : drawnOf(layer(), DrawKind::Line)) {
        const bool horizontal = d.call.pos[0][0] == 0 && d.call.pos[1][0] == vp->width &&
                                d.call.pos[0][1] == origin.y && d.call.pos[1][1] == origin.y;
        const bool vertical = d.call.pos[0][1] == 0 && d.call.pos[1][1] == vp->height &&
                              d.call.pos[0][0] == origin.x && d.call.pos[1][0] == origin.x;
        for (int a = 0; a < 3; ++a) {
            if (!d.in(hostsim::SCENE_AXIS_COLOUR[a])) continue;
            if (horizontal && a == GetParam().across)
                ++across;
            else if (vertical && a == GetParam().upDown)
                ++upDown;
            else
                ++others;
        }
    }
    EXPECT_EQ(across, 1);
    EXPECT_EQ(upDown, 1);
    EXPECT_EQ(others, 0);
}

INSTANTIATE_TEST_SUITE_P(Views, WorldAxes,
                         ::testing::Values(ViewAxesCase{hostsim::ViewKind::Front, 0, 1},
                                           ViewAxesCase{hostsim::ViewKind::Right, 2, 1},
                                           ViewAxesCase{hostsim::ViewKind::Top, 0, 2}),
                         [](const ::testing::TestParamInfo<ViewAxesCase> &info) {
                             return std::string(hostsim::viewName(info.param.kind));
                         });

struct GridCase {
    double unitsPerPixel;
    double pixelsApart;  // 1, 2 or 5 times a power of ten of units, at least 48 pixels
};

class Grid : public SceneLayer, public ::testing::WithParamInterface<GridCase> {};

TEST_P(Grid, LinesAreOneTwoOrFiveTimesAPowerOfTenApart) {
    hostsim::Viewport *vp = host.viewports().find(0);
    vp->unitsPerPixel = GetParam().unitsPerPixel;
    std::vector<double> xs;
    for (const Drawn &d : drawnOf(layer(), DrawKind::Line))
        if (d.in(hostsim::SCENE_GRID_COLOUR) && d.call.pos[0][0] == d.call.pos[1][0])
            xs.push_back(d.call.pos[0][0]);
    ASSERT_GE(xs.size(), 2u);
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i] - xs[i - 1], GetParam().pixelsApart, 1e-6);
    // One of them passes through the origin.
    const Px origin = project(0, 0, 0);
    EXPECT_TRUE(std::any_of(xs.begin(), xs.end(),
                            [&](double x) { return std::fabs(x - origin.x) < 1e-6; }));
}

// Units apart, by scale: 1 (64 px), 0.2 (51.2 px), 10 (80 px), 0.05 (51.2
// px), 200 (50 px), 5 (80 px), 2 (64 px), and 1 at 48 px a unit, just
// enough; 0.5 would be 32 px at 1/64.
INSTANTIATE_TEST_SUITE_P(Scales, Grid,
                         ::testing::Values(GridCase{1.0 / 64, 64}, GridCase{1.0 / 256, 51.2},
                                           GridCase{1.0 / 8, 80}, GridCase{1.0 / 1024, 51.2},
                                           GridCase{4, 50}, GridCase{1.0 / 16, 80},
                                           GridCase{1.0 / 32, 64}, GridCase{1.0 / 48, 48}));

// `render` paints the layer under the banks: two times of a hand-made arm
// differ where the limb moved, and nowhere else.
TEST(RenderedRig, DiffersAtTwoTimesWhereTheLimbMoved) {
    hostsim::ModuleSession session;  // no module: the scene alone
    Scene &scene = session.host().scene();
    HostItem body = place(scene, scene.addObject("Body"), 10, 20, 30);
    HostItem shoulder = place(scene, scene.addBone(body, "Shoulder"), 0, 1, 0);
    HostItem elbow = place(scene, scene.addBone(body, "Elbow", shoulder), 1, 0, 0);
    place(scene, scene.addBone(body, "Wrist", elbow), 1, 0, 0);
    // The elbow bends a quarter down between 0 and 1 s (framed at 0 s,
    // the forearm stays in the picture).
    key(scene, elbow, "Rotation.B", 0, 0.0);
    key(scene, elbow, "Rotation.B", -QUARTER, 1.0);
    hostsim::ViewportUser user(session);
    ASSERT_TRUE(user.frameView(0));
    const hostsim::Image before = user.render(0);
    scene.setTime(1.0);
    const hostsim::Image after = user.render(0);

    auto at = [&](double x, double y) {
        const double w[3] = {x, y, 30};
        Px p{0, 0};
        double depth;
        EXPECT_TRUE(session.host().viewports().project(0, w, &p.x, &p.y, &depth));
        return p;
    };
    // The forearm (elbow to wrist) lay along +X from (11, 21) and hangs
    // along -Y after the bend; the upper arm stays.
    const Px elbowAt = at(11, 21), wristBefore = at(12, 21), wristAfter = at(11, 20);
    const hostsim::Rgba8 bone{
        static_cast<uint8_t>(std::lround(hostsim::SCENE_ITEM_COLOUR[ITEM_BONE][0] * 255)),
        static_cast<uint8_t>(std::lround(hostsim::SCENE_ITEM_COLOUR[ITEM_BONE][1] * 255)),
        static_cast<uint8_t>(std::lround(hostsim::SCENE_ITEM_COLOUR[ITEM_BONE][2] * 255)), 255};
    auto boneNear = [&](const hostsim::Image &image, Px p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const hostsim::Rgba8 c =
                    image.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                if (std::abs(c.r - bone.r) <= 2 && std::abs(c.g - bone.g) <= 2 &&
                    std::abs(c.b - bone.b) <= 2)
                    return true;
            }
        return false;
    };
    const Px midBefore{(elbowAt.x + wristBefore.x) / 2, (elbowAt.y + wristBefore.y) / 2};
    const Px midAfter{(elbowAt.x + wristAfter.x) / 2, (elbowAt.y + wristAfter.y) / 2};
    EXPECT_TRUE(boneNear(before, midBefore));
    EXPECT_FALSE(boneNear(after, midBefore));
    EXPECT_TRUE(boneNear(after, midAfter));
    EXPECT_FALSE(boneNear(before, midAfter));

    // Every pixel that changed lies within the box of the forearm's two
    // places (and the joint dots around them).
    const double pad = SceneLayerStyle::JOINT_PX;
    const double x0 = std::min({elbowAt.x, wristBefore.x, wristAfter.x}) - pad;
    const double x1 = std::max({elbowAt.x, wristBefore.x, wristAfter.x}) + pad;
    const double y0 = std::min({elbowAt.y, wristBefore.y, wristAfter.y}) - pad;
    const double y1 = std::max({elbowAt.y, wristBefore.y, wristAfter.y}) + pad;
    int changed = 0, outside = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            ++changed;
            if (x < x0 || x > x1 || y < y0 || y > y1) ++outside;
        }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(outside, 0);
}

}  // namespace
