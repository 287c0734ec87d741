#include "hostsim/view/view_scene_layer.h"

#include <cmath>
#include <string>

#include "host/gizmo.h"
#include "host/item_info.h"
#include "hostsim/core/host.h"
#include "hostsim/picture/rasterizer.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// Colours of the layer, components 0..1 and alpha.
constexpr float GRID_COLOUR[4] = {0.45f, 0.45f, 0.45f, 1.0f};
constexpr float AXIS_RIGHT_COLOUR[4] = {0.75f, 0.30f, 0.30f, 1.0f};
constexpr float AXIS_UP_COLOUR[4] = {0.30f, 0.70f, 0.30f, 1.0f};
constexpr float NAME_COLOUR[4] = {0.10f, 0.10f, 0.10f, 1.0f};

// The marker colour of each item type (object, light, camera, bone).
constexpr float MARKER_COLOUR[4][4] = {{0.95f, 0.80f, 0.20f, 1.0f},
                                       {0.95f, 0.95f, 0.60f, 1.0f},
                                       {0.40f, 0.75f, 0.95f, 1.0f},
                                       {0.25f, 0.40f, 0.90f, 1.0f}};

constexpr int MARKER_RADIUS = 5;     // pixels
constexpr int NAME_HEIGHT_PX = 12;   // a name's box, baseline at its bottom
constexpr int NAME_GAP_PX = 3;       // between two names one under the other
constexpr int GRID_LINES_MAX = 512;  // per direction: a tiny unit does not flood the layer

// Every element of the layer lies far behind the gizmos' depth.
constexpr double LAYER_DEPTH = 1.0;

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
        call.pos[0][2] = call.pos[1][2] = LAYER_DEPTH;
        call.csys = CSYS_VIEWPORT_PIXELS;
        calls->push_back(call);
    }
    void text(double x, double y, const char *s) {
        DrawCall call;
        call.kind = DrawKind::Text;
        call.pos[0][0] = x;
        call.pos[0][1] = y;
        call.pos[0][2] = LAYER_DEPTH;
        call.csys = CSYS_VIEWPORT_PIXELS;
        call.text = s;
        calls->push_back(call);
    }
};

double channelValue(Scene &scene, HostItem item, const char *name) {
    HostChannel c = scene.itemChannel(item, name);
    HostEnvelope env = c ? scene.channelEnvelope(c) : nullptr;
    double v = env ? scene.evaluate(env, scene.time()) : 0.0;
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

Vec3 itemPosition(Host &host, HostItem item) {
    Scene &scene = host.scene();
    Vec3 p{0, 0, 0};
    // A parent chain that goes round (a fixture can make one) is cut at
    // the number of items.
    int steps = scene.itemCount();
    for (HostItem i = item; i && steps-- >= 0; i = scene.itemParent(i)) {
        p.x += channelValue(scene, i, "Position.X");
        p.y += channelValue(scene, i, "Position.Y");
        p.z += channelValue(scene, i, "Position.Z");
    }
    return p;
}

void drawSceneLayer(Host &host, int view, std::vector<DrawCall> *calls) {
    const Viewport *vp = host.viewports().find(view);
    if (!vp) return;
    Layer layer{calls};
    const double origin[3] = {0, 0, 0};
    double ox = 0, oy = 0, depth = 0;
    host.viewports().project(view, origin, &ox, &oy, &depth);
    const double step = 1.0 / vp->unitsPerPixel;  // pixels per world unit
    const double w = vp->width, h = vp->height;

    // Grid lines one world unit apart, then the two axes over them.
    if (step >= 4) {
        layer.colour(GRID_COLOUR);
        const double firstX = ox - std::floor(ox / step) * step;
        for (int i = 0; i < GRID_LINES_MAX && firstX + i * step < w; ++i)
            layer.line(firstX + i * step, 0, firstX + i * step, h);
        const double firstY = oy - std::floor(oy / step) * step;
        for (int i = 0; i < GRID_LINES_MAX && firstY + i * step < h; ++i)
            layer.line(0, firstY + i * step, w, firstY + i * step);
    }
    layer.colour(AXIS_RIGHT_COLOUR);
    layer.line(0, oy, w, oy);
    layer.colour(AXIS_UP_COLOUR);
    layer.line(ox, 0, ox, h);

    Scene &scene = host.scene();
    // Items at one place (a rig at rest) get their names one under the
    // other: a name moves down until it overlaps none placed before it.
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> placed;
    for (HostItem item : scene.items()) {
        const Vec3 p = itemPosition(host, item);
        const double world[3] = {p.x, p.y, p.z};
        double px = 0, py = 0;
        if (!host.viewports().project(view, world, &px, &py, &depth)) continue;
        if (px < -200 || py < -50 || px > w + 50 || py > h + 50) continue;
        const int type = scene.itemType(item);
        layer.colour(MARKER_COLOUR[type >= 0 && type < 4 ? type : 0]);
        // A diamond with a cross in it.
        const double r = MARKER_RADIUS;
        layer.line(px - r, py, px, py - r);
        layer.line(px, py - r, px + r, py);
        layer.line(px + r, py, px, py + r);
        layer.line(px, py + r, px - r, py);
        layer.line(px - r, py, px + r, py);
        layer.line(px, py - r, px, py + r);
        layer.colour(NAME_COLOUR);
        const char *name = scene.itemName(item);
        const std::string text = name ? name : "(unnamed)";
        Box box{px + r + 4, py - 8, px + r + 4 + viewportTextWidth(text), py + 4};
        for (bool moved = true; moved;) {
            moved = false;
            for (const Box &o : placed)
                if (box.x0 < o.x1 && o.x0 < box.x1 && box.y0 < o.y1 && o.y0 < box.y1) {
                    box.y0 = o.y1 + NAME_GAP_PX;
                    box.y1 = box.y0 + NAME_HEIGHT_PX;
                    moved = true;
                }
        }
        placed.push_back(box);
        layer.text(box.x0, box.y1, text.c_str());
    }
}

}  // namespace hostsim
