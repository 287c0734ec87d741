/*
 * Everything here turns on drawAll, which has each bank draw into a recorder and rebuilds
 * extents_, the boxes of what the banks drew. Placement, hit testing and the pointer's reach read
 * those boxes instead of asking the banks, so they hold for the viewport drawn last and only until
 * something moves. placeBank and drag therefore draw before they read a box, while bankAt, extent
 * and reachOf rely on a drawing the caller has already made. Loading goes from module to viewport
 * size to scene to gizmos, and framing comes last.
 */
#include "hostsim/user/viewport_user.h"

#include <math.h>

#include <algorithm>

#include "hostsim/core/host.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/picture/scene_layer.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/services/viewports.h"
#include "hostsim/user/demo_scene.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

ViewportUser::ViewportUser(ModuleSession &session) : session_(session), host_(session.host()) {}

bool ViewportUser::activateGizmos(std::string *error) {
    return session_.activateGizmos(error);
}

void *ViewportUser::addBank(const InstanceRecord &record, std::string *error) {
    if (!session_.module()) {
        if (error) *error = "no module";
        return nullptr;
    }
    void *bank = session_.createLoaded(record, error);
    if (!bank) return nullptr;
    if (!activateGizmos(error)) return nullptr;
    return bank;
}

bool ViewportUser::removeBank(void *bank) {
    if (!gizmo(bank)) return false;
    // The box goes before the instance does, so a bankAt before the next drawing cannot return the
    // destroyed bank.
    for (auto it = extents_.begin(); it != extents_.end(); ++it)
        if (it->bank == bank) {
            extents_.erase(it);
            break;
        }
    return session_.destroy(bank);
}

namespace {

// The top-left corner of `bank` in pixels, from its move button's handle
// (the button's centre, 8 pixels in from the corner).
bool bankCorner(Host &host, GizmoProxy &gizmo, int view, double *x, double *y) {
    if (!gizmo.funcs().count || !gizmo.funcs().handle) return false;
    ToolEvent e{};
    e.view = view;
    const int n = gizmo.count(&e);
    if (n < 4) return false;
    double world[3] = {0, 0, 0}, depth = 0;
    // The last four handles belong to the title and the move button is the second of them: with n
    // = 10 they are 6 to 9 and move is 7. The handle call must then answer 8, the index plus one;
    // any other answer counts as no such handle.
    const int move = n - 4 + 1;  // the title handles follow the sliders' ones
    if (gizmo.handle(&e, move, world) != move + 1) return false;
    if (!host.viewports().project(view, world, x, y, &depth)) return false;
    *x -= 8;
    *y -= 8;
    return true;
}

}  // namespace

void ViewportUser::placeBank(void *bank, int view) {
    GizmoProxy *proxy = gizmo(bank);
    const Viewport *vp = host_.viewports().find(view);
    if (!proxy || !vp) return;
    DrawRecorder recorder(view);
    drawAll(recorder);  // lays every bank out in this viewport
    double own[4], x0, y0;
    if (!extent(bank, own) || !bankCorner(host_, *proxy, view, &x0, &y0)) return;
    const double w = own[2] - own[0], h = own[3] - own[1];
    auto free = [&](double x, double y) {
        for (const Extent &e : extents_) {
            if (e.bank == bank || !e.drew) continue;
            // Two boxes clash only when they overlap on both axes after being widened by the gap.
            // The comparisons are strict, so a gap of exactly PLACE_GAP is free: next to a box
            // ending at x1 = 100, x = 108 passes.
            if (x < e.x1 + PLACE_GAP && e.x0 < x + w + PLACE_GAP && y < e.y1 + PLACE_GAP &&
                e.y0 < y + h + PLACE_GAP)
                return false;
        }
        return true;
    };
    // The first free place row by row; when the viewport is full, a step
    // down and right of the corner for each bank there is.
    double tx = -1, ty = -1;
    // A negative tx means nothing has been found yet; the break leaves only the inner loop, and
    // this test then ends the outer one. Candidates lie at 8, 24, 40 and so on, and a bank may
    // touch the far edge exactly.
    for (double y = PLACE_GAP; tx < 0 && y + h <= vp->height; y += 2 * PLACE_GAP)
        for (double x = PLACE_GAP; x + w <= vp->width; x += 2 * PLACE_GAP)
            if (free(x, y)) {
                tx = x;
                ty = y;
                break;
            }
    if (tx < 0) {
        // With three banks the step is 48, so in a viewport 800 wide tx is 8 + 48 = 56. The
        // remainder wraps the cascade within the first half of each side, and the lower bound of 1
        // keeps fmod from dividing by zero.
        const double step = 3 * PLACE_GAP * static_cast<double>(banks().size() - 1);
        tx = PLACE_GAP + fmod(step, std::max(1.0, vp->width / 2.0));
        ty = PLACE_GAP + fmod(step, std::max(1.0, vp->height / 2.0));
    }
    // A press 50 pixels into the title bar lies in its drag strip.
    const int px = static_cast<int>(x0) + 50, py = static_cast<int>(y0) + 8;
    PointerDriver pointer(*proxy, view);
    // Only the distance matters: press and release are offset alike from the old and new corner,
    // so a corner at x0 = 20 bound for 56 is dragged from 70 to 106. Fractions of a pixel are cut
    // off.
    pointer.drag(px, py, px + static_cast<int>(tx - x0), py + static_cast<int>(ty - y0), 1);
    // The bank has moved, so its box is taken again for whoever reads extents_ next.
    drawAll(recorder);
}

bool ViewportUser::loadDemo(std::string *error) {
    buildFaceRig(host_.scene());
    if (!addBank(bankRecord(faceRigBank()), error)) return false;
    // As after a scene load: the bank binds and reads its values.
    host_.scene().notifyItemsChanged();
    return true;
}

bool ViewportUser::open(const std::string &module, const std::string &scene, int width, int height,
                        std::string *error, SceneEncoding *encoding) {
    if (!session_.open(module, error)) return false;
    host_.viewports().reset(width, height);
    if (scene == "demo") {
        if (!loadDemo(error)) return false;
        frameView(0);
        return true;
    }
    if (scene.empty()) return true;
    SceneDocument doc;
    if (!readSceneOrRig(scene, &doc, error, encoding)) return false;
    if (!session_.loadScene(doc, error)) {
        *error = scene + ": " + *error;
        return false;
    }
    if (!activateGizmos(error)) return false;
    frameView(0);
    return true;
}

bool ViewportUser::frameView(int view) {
    return frameScene(host_, view);
}

bool ViewportUser::frameView(int view, ViewKind kind) {
    Viewport *vp = host_.viewports().find(view);
    if (!vp) return false;
    vp->kind = kind;
    return frameView(view);
}

void ViewportUser::drawAll(DrawRecorder &recorder) {
    recorder.clear();
    extents_.clear();
    for (void *bank : banks()) {
        // The recorder is shared by all banks, so the calls from this index on are the ones this
        // bank adds.
        const size_t first = recorder.calls().size();
        gizmo(bank)->draw(recorder.access());
        // The box starts inside out, so the first corner sets both its minimum and its maximum.
        // Without a quad it stays that way and drew stays false, which readers must check first.
        Extent e{bank, 1e300, 1e300, -1e300, -1e300, false};
        for (size_t k = first; k < recorder.calls().size(); ++k) {
            const DrawCall &c = recorder.calls()[k];
            if (c.kind != DrawKind::Quad) continue;
            for (int p = 0; p < 4; ++p) {
                e.x0 = std::min(e.x0, c.pos[p][0]);
                e.y0 = std::min(e.y0, c.pos[p][1]);
                e.x1 = std::max(e.x1, c.pos[p][0]);
                e.y1 = std::max(e.y1, c.pos[p][1]);
            }
            e.drew = true;
        }
        // Added even when nothing was drawn, and in drawing order, which bankAt needs to find the
        // topmost bank.
        extents_.push_back(e);
    }
}

void ViewportUser::paint(int view, DrawRecorder &recorder, Image &image) {
    image.fill(VIEWPORT_BACKGROUND);
    // The layer is painted on its own first, so that it lies under every
    // bank whatever depths the banks draw at.
    layer_.clear();
    drawSceneLayer(host_, view, pose_, &layer_);
    rasterize(layer_, image);
    recorder.setView(view);
    drawAll(recorder);
    rasterize(recorder.calls(), image);
}

Image ViewportUser::render(int view) {
    DrawRecorder recorder(view);
    const Viewport *vp = host_.viewports().find(view);
    // An unknown viewport gives an empty picture of 0 x 0.
    Image image(vp ? vp->width : 0, vp ? vp->height : 0, VIEWPORT_BACKGROUND);
    paint(view, recorder, image);
    return image;
}

void *ViewportUser::bankAt(double px, double py) const {
    // Backwards, because later banks lie over earlier ones. The right and bottom edges are
    // excluded: a box from 8 to 108 takes pixels 8 to 107.
    for (auto it = extents_.rbegin(); it != extents_.rend(); ++it)
        if (it->drew && px >= it->x0 && px < it->x1 && py >= it->y0 && py < it->y1) return it->bank;
    return nullptr;
}

bool ViewportUser::extent(void *bank, double box[4]) const {
    for (const Extent &e : extents_) {
        if (e.bank != bank || !e.drew) continue;
        box[0] = e.x0;
        box[1] = e.y0;
        box[2] = e.x1;
        box[3] = e.y1;
        return true;
    }
    return false;
}

void ViewportUser::reachOf(void *bank, PointerDriver &pointer) const {
    double box[4];
    // A bank that drew nothing leaves the pointer's reach as it was.
    if (extent(bank, box)) pointer.setReach(box[0], box[1], box[2], box[3]);
}

DragReport ViewportUser::drag(int view, int fromX, int fromY, int toX, int toY, int steps,
                              DrawRecorder &recorder, void **bankOut) {
    recorder.setView(view);
    drawAll(recorder);  // what the user sees when pressing
    void *bank = bankAt(fromX, fromY);
    if (bankOut) *bankOut = bank;
    GizmoProxy *proxy = gizmo(bank);
    if (!proxy) return DragReport{};
    PointerDriver pointer(*proxy, view, [this, &recorder] { drawAll(recorder); });
    // The reach is set once, from the drawing at the press; the redraws after each step renew
    // extents_ but not this limit.
    reachOf(bank, pointer);
    return pointer.drag(fromX, fromY, toX, toY, steps);
}

}  // namespace hostsim
