#include "hostsim/picture/scene_layer.h"

#include <cmath>
#include <string>

#include "host/gizmo.h"
#include "host/item_info.h"
#include "hostsim/core/host.h"
#include "hostsim/picture/rasterizer.h"
#include "hostsim/services/viewports.h"
#include "hostsim/world/scene.h"

namespace hostsim {

const float SCENE_GRID_COLOUR[4] = {0.45f, 0.45f, 0.45f, 1.0f};

const float SCENE_AXIS_COLOUR[3][4] = {
    {0.85f, 0.25f, 0.25f, 1.0f}, {0.25f, 0.75f, 0.25f, 1.0f}, {0.25f, 0.40f, 0.95f, 1.0f}};

const float SCENE_ITEM_COLOUR[4][4] = {{0.95f, 0.80f, 0.20f, 1.0f},
                                       {0.95f, 0.95f, 0.60f, 1.0f},
                                       {0.40f, 0.75f, 0.95f, 1.0f},
                                       {0.20f, 0.30f, 0.75f, 1.0f}};

namespace {

constexpr float NAME_COLOUR[4] = {0.10f, 0.10f, 0.10f, 1.0f};
constexpr int GRID_LINES_MAX = 512;  // per direction: a tiny unit does not flood the layer

using Style = SceneLayerStyle;

struct Layer {
    std::vector<DrawCall> *calls;

    void colour(const float c[4]) {
        DrawCall call;
        call.kind = DrawKind::SetColor;
        for (int k = 0; k < 4; ++k) call.color[k] = c[k];
        calls->push_back(call);
    }
    void line(double x0, double y0, double x1, double y1) {
        DrawCall call;
        call.kind = DrawKind::Line;
        call.pos[0][0] = x0;
        call.pos[0][1] = y0;
        call.pos[1][0] = x1;
        call.pos[1][1] = y1;
        call.pos[0][2] = call.pos[1][2] = Style::DEPTH;
        call.csys = CSYS_VIEWPORT_PIXELS;
        calls->push_back(call);
    }
    // A square of side `side` centred on (x, y).
    void dot(double x, double y, double side) {
        DrawCall call;
        call.kind = DrawKind::Quad;
        const double h = side / 2;
        const double corner[4][2] = {
            {x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
        for (int k = 0; k < 4; ++k) {
            call.pos[k][0] = corner[k][0];
            call.pos[k][1] = corner[k][1];
            call.pos[k][2] = Style::DEPTH;
        }
        call.csys = CSYS_VIEWPORT_PIXELS;
        calls->push_back(call);
    }
    void text(double x, double y, const char *s) {
        DrawCall call;
        call.kind = DrawKind::Text;
        call.pos[0][0] = x;
        call.pos[0][1] = y;
        call.pos[0][2] = Style::DEPTH;
        call.csys = CSYS_VIEWPORT_PIXELS;
        call.text = s;
        calls->push_back(call);
    }
};

struct Pixel {
    double x = 0, y = 0;
    bool ok = false;  // projected, and finite
};

Pixel projectPoint(const Viewports &viewports, int view, const double world[3]) {
    Pixel p;
    double depth = 0;
    p.ok = viewports.project(view, world, &p.x, &p.y, &depth) && std::isfinite(p.x) &&
           std::isfinite(p.y);
    return p;
}

// 1, 2 or 5 times a power of ten of world units, the least that leaves
// GRID_MIN_PX between two lines at `unitsPerPixel`.
double gridSpacing(double unitsPerPixel) {
    const double least = Style::GRID_MIN_PX * unitsPerPixel;
    const double decade = std::pow(10.0, std::floor(std::log10(least)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * decade >= least) return m * decade;
    return 10 * decade;
}

// The grid, then the two world axes that lie across the view, each in its
// axis's colour.
void drawGrid(const Viewports &viewports, int view, const Viewport &vp, Layer &layer) {
    const double origin[3] = {0, 0, 0};
    const Pixel o = projectPoint(viewports, view, origin);
    if (!o.ok) return;
    const double w = vp.width, h = vp.height;
    const double step = gridSpacing(vp.unitsPerPixel) / vp.unitsPerPixel;  // pixels apart
    if (std::isfinite(step) && step > 0) {
        layer.colour(SCENE_GRID_COLOUR);
        const double firstX = o.x - std::floor(o.x / step) * step;
        for (int i = 0; i < GRID_LINES_MAX && firstX + i * step < w; ++i)
            layer.line(firstX + i * step, 0, firstX + i * step, h);
        const double firstY = o.y - std::floor(o.y / step) * step;
        for (int i = 0; i < GRID_LINES_MAX && firstY + i * step < h; ++i)
            layer.line(0, firstY + i * step, w, firstY + i * step);
    }
    // Which world axis runs along the screen's x and which along its y:
    // the one whose unit step moves the projection that way.
    for (int a = 0; a < 3; ++a) {
        double unit[3] = {0, 0, 0};
        unit[a] = 1;
        const Pixel e = projectPoint(viewports, view, unit);
        if (!e.ok) continue;
        const bool across = std::fabs(e.x - o.x) > 0.5, upDown = std::fabs(e.y - o.y) > 0.5;
        if (across == upDown) continue;  // the axis the view looks along
        layer.colour(SCENE_AXIS_COLOUR[a]);
        if (across)
            layer.line(0, o.y, w, o.y);
        else
            layer.line(o.x, 0, o.x, h);
    }
}

// Whether a point's name and axes could show: generous, since a name
// reaches far to the right of its point.
bool nearView(const Pixel &p, const Viewport &vp) {
    return p.ok && p.x >= -200 && p.y >= -50 && p.x <= vp.width + 50 && p.y <= vp.height + 50;
}

}  // namespace

void drawSceneLayer(Host &host, int view, WorldPose &pose, std::vector<DrawCall> *calls) {
    const Viewports &viewports = host.viewports();
    const Viewport *vp = viewports.find(view);
    if (!vp) return;
    Layer layer{calls};
    drawGrid(viewports, view, *vp, layer);

    Scene &scene = host.scene();
    pose.compute(scene, scene.time());
    const size_t n = pose.size();

    // Bones first, every line and then every joint over the lines: a
    // bone's line runs from its joint (its origin) to its parent's, the
    // parent bone or, at the root of its object, the object.
    layer.colour(SCENE_ITEM_COLOUR[ITEM_BONE]);
    for (size_t i = 0; i < n; ++i) {
        const HostItem item = pose.item(i);
        if (scene.itemType(item) != ITEM_BONE) continue;
        const HostItem parent = pose.parentUsed(item);
        if (!parent) continue;
        const Pixel a = projectPoint(viewports, view, pose.at(i).t);
        const Pixel b = projectPoint(viewports, view, pose.find(parent)->t);
        if (a.ok && b.ok) layer.line(a.x, a.y, b.x, b.y);
    }
    for (size_t i = 0; i < n; ++i) {
        if (scene.itemType(pose.item(i)) != ITEM_BONE) continue;
        const Pixel a = projectPoint(viewports, view, pose.at(i).t);
        if (a.ok) layer.dot(a.x, a.y, Style::JOINT_PX);
    }

    // Objects, lights and cameras: a dot in the type's colour, the item's
    // own axes (a fixed length in pixels along its rotated axes, so one
    // that points at the viewer shows short) and its name. Items at one
    // place (a rig at rest) get their names one under the other: a name
    // moves down until it overlaps none placed before it.
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> placed;
    for (size_t i = 0; i < n; ++i) {
        const HostItem item = pose.item(i);
        const int type = scene.itemType(item);
        if (type == ITEM_BONE) continue;
        const Transform &x = pose.at(i);
        const Pixel p = projectPoint(viewports, view, x.t);
        if (!nearView(p, *vp)) continue;
        layer.colour(SCENE_ITEM_COLOUR[type >= 0 && type < 4 ? type : 0]);
        layer.dot(p.x, p.y, Style::MARKER_PX);
        for (int a = 0; a < 3; ++a) {
            const double dir[3] = {x.m[0][a], x.m[1][a], x.m[2][a]};
            const double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
            if (!(len > 0) || !std::isfinite(len)) continue;  // a scale of 0 leaves no direction
            const double reach = Style::AXIS_PX * vp->unitsPerPixel / len;
            const double tip[3] = {x.t[0] + dir[0] * reach, x.t[1] + dir[1] * reach,
                                   x.t[2] + dir[2] * reach};
            const Pixel e = projectPoint(viewports, view, tip);
            if (!e.ok) continue;
            layer.colour(SCENE_AXIS_COLOUR[a]);
            layer.line(p.x, p.y, e.x, e.y);
        }
        layer.colour(NAME_COLOUR);
        const char *name = scene.itemName(item);
        const std::string text = name ? name : "(unnamed)";
        // Below and right of the point, clear of the X and Y axes of an
        // item at rest.
        const double left = p.x + 4, top = p.y + 4;
        Box box{left, top, left + viewportTextWidth(text), top + Style::NAME_HEIGHT_PX};
        for (bool moved = true; moved;) {
            moved = false;
            for (const Box &o : placed)
                if (box.x0 < o.x1 && o.x0 < box.x1 && box.y0 < o.y1 && o.y0 < box.y1) {
                    box.y0 = o.y1 + Style::NAME_GAP_PX;
                    box.y1 = box.y0 + Style::NAME_HEIGHT_PX;
                    moved = true;
                }
        }
        placed.push_back(box);
        layer.text(box.x0, box.y1, text.c_str());
    }
}

void drawSceneLayer(Host &host, int view, std::vector<DrawCall> *calls) {
    WorldPose pose;
    drawSceneLayer(host, view, pose, calls);
}

}  // namespace hostsim
