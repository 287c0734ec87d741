/*
 * Maps between world positions and viewport pixels, and offers that mapping to modules through a
 * record of plain functions. Each entry point finds the current host's viewports and answers from
 * them; those that take a view index also check their pointers, record misuse for a null pointer
 * or an unknown index, and answer 0 then and 1 on success. The mapping itself takes its directions
 * from viewAxes() and its centre and scales from the viewport.
 */
#include "hostsim/services/viewports.h"

#include "hostsim/core/host.h"

namespace hostsim {

namespace {

double dot(const Vec3 &a, const Vec3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Viewports *currentViewports() {
    Host *host = Host::current();
    return host ? &host->viewports() : nullptr;
}

int numViewportsEntry() {
    Viewports *v = currentViewports();
    return v ? v->count() : 0;
}

int rectEntry(int view, int *left, int *top, int *width, int *height) {
    Viewports *v = currentViewports();
    // The contract gives all four outputs; a caller that passes null for
    // the ones it does not need leans on a host that checks for it.
    if (!left || !top || !width || !height) {
        Host::misuseOnCurrent("viewport rect: null output");
        return 0;
    }
    // A missing host and an unknown index end in the same null, so both take the failure path and
    // leave the outputs unwritten.
    const Viewport *vp = v ? v->find(view) : nullptr;
    if (!vp) {
        Host::misuseOnCurrent("viewport rect: unknown viewport " + std::to_string(view));
        return 0;
    }
    *left = vp->left;
    *top = vp->top;
    *width = vp->width;
    *height = vp->height;
    return 1;
}

int projectEntry(int view, const double world[3], double *px, double *py, double *depth) {
    Viewports *v = currentViewports();
    if (!world || !px || !py || !depth) {
        Host::misuseOnCurrent("viewport project: null argument");
        return 0;
    }
    if (!v || !v->project(view, world, px, py, depth)) {
        Host::misuseOnCurrent("viewport project: unknown viewport " + std::to_string(view));
        return 0;
    }
    return 1;
}

int unprojectEntry(int view, double px, double py, double depth, double world[3]) {
    Viewports *v = currentViewports();
    if (!world) {
        Host::misuseOnCurrent("viewport unproject: null world position");
        return 0;
    }
    if (!v || !v->unproject(view, px, py, depth, world)) {
        Host::misuseOnCurrent("viewport unproject: unknown viewport " + std::to_string(view));
        return 0;
    }
    return 1;
}

// The initialisers are positional and must follow the member order of ViewportInfo.
const ViewportInfo serviceRecord{numViewportsEntry, rectEntry, projectEntry, unprojectEntry};

}  // namespace

ViewAxes viewAxes(ViewKind kind) {
    switch (kind) {
        case ViewKind::Top:
            return {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
        case ViewKind::Right:
            return {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
        case ViewKind::Front:
        // A value outside the enumeration is treated as a front view.
        default:
            return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    }
}

Viewports::Viewports() {
    reset(640, 480);
}

// The pointer leads into the vector, so an add() or reset() can leave it dangling; keep the index
// instead.
const Viewport *Viewports::find(int view) const {
    if (view < 0 || view >= count()) return nullptr;
    return &views_[static_cast<size_t>(view)];
}

Viewport *Viewports::find(int view) {
    if (view < 0 || view >= count()) return nullptr;
    return &views_[static_cast<size_t>(view)];
}

int Viewports::add(const Viewport &viewport) {
    views_.push_back(viewport);
    return count() - 1;
}

// Index 0 is the new front view afterwards, and every higher index is unknown until add() is
// called again.
void Viewports::reset(int width, int height) {
    views_.clear();
    Viewport front;
    front.name = "Front";
    front.width = width;
    front.height = height;
    views_.push_back(front);
}

bool Viewports::project(int view, const double world[3], double *px, double *py,
                        double *depth) const {
    const Viewport *vp = find(view);
    if (!vp) return false;
    const ViewAxes a = viewAxes(vp->kind);
    // Offsets are taken from the centre, which lands in the middle of the rectangle. In the
    // default 640 x 480 view, world (1, 1, 0) gives px 320 + 64 = 384, py 240 - 64 = 176 and depth
    // 0; up is subtracted because pixel y grows downward.
    const Vec3 d{world[0] - vp->centre.x, world[1] - vp->centre.y, world[2] - vp->centre.z};
    *px = vp->width / 2.0 + dot(d, a.right) / vp->unitsPerPixel;
    *py = vp->height / 2.0 - dot(d, a.up) / vp->unitsPerPixel;
    *depth = dot(d, a.forward) / vp->unitsPerDepth;
    return true;
}

bool Viewports::unproject(int view, double px, double py, double depth, double world[3]) const {
    const Viewport *vp = find(view);
    if (!vp) return false;
    const ViewAxes a = viewAxes(vp->kind);
    // Undoes project() step by step: pixel (384, 176) at depth 0 gives r = 64 / 64 = 1 and u =
    // (240 - 176) / 64 = 1, and so world (1, 1, 0). Summing the axes scaled by r, u and f inverts
    // the dot products because the axes are orthonormal.
    const double r = (px - vp->width / 2.0) * vp->unitsPerPixel;
    const double u = (vp->height / 2.0 - py) * vp->unitsPerPixel;
    const double f = depth * vp->unitsPerDepth;
    world[0] = vp->centre.x + a.right.x * r + a.up.x * u + a.forward.x * f;
    world[1] = vp->centre.y + a.right.y * r + a.up.y * u + a.forward.y * f;
    world[2] = vp->centre.z + a.right.z * r + a.up.z * u + a.forward.z * f;
    return true;
}

const ViewportInfo *Viewports::service() const {
    return &serviceRecord;
}

}  // namespace hostsim
