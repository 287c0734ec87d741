/*
 * Turns the items' world positions into a viewport's centre and scale, and maps views to words and
 * back. frameScene poses the scene, grows a box around the finite positions and hands it to
 * frameBox, which only computes. The viewport is written last, so a false return leaves it alone.
 */
#include "hostsim/picture/scene_framing.h"

#include <algorithm>
#include <cmath>

#include "hostsim/core/host.h"
#include "hostsim/world/scene.h"
#include "hostsim/world/transforms.h"

namespace hostsim {

const char *viewName(ViewKind kind) {
    switch (kind) {
        case ViewKind::Right:
            return "side";
        case ViewKind::Top:
            return "top";
        case ViewKind::Front:
        // A value outside the three named kinds also reads as "front".
        default:
            return "front";
    }
}

bool viewFromName(const std::string &name, ViewKind *kind) {
    // Compares against viewName itself, so the words are spelled in one place; viewNames has its
    // own copy to keep in step.
    for (ViewKind k : {ViewKind::Front, ViewKind::Right, ViewKind::Top})
        if (name == viewName(k)) {
            *kind = k;
            return true;
        }
    return false;
}

const char *viewNames() {
    return "front|side|top";
}

namespace {

double dot(const Vec3 &a, const Vec3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The smallest power of two at or above `need`, at most 2^MAX_EXPONENT.
double powerOfTwoAtLeast(double need) {
    using R = FramingRules;
    // The negated test also sends NaN here: a size that overflowed to infinity gives NaN when
    // multiplied by a zero axis component. frexp below then sees finite values only.
    if (!(need <= std::ldexp(1.0, R::MAX_EXPONENT))) return std::ldexp(1.0, R::MAX_EXPONENT);
    int exponent = 0;
    const double fraction = std::frexp(need, &exponent);  // need = fraction * 2^exponent
    if (fraction == 0.5) --exponent;                      // need is a power of two itself
    return std::ldexp(1.0, exponent);
}

// `v` rounded to a whole multiple of `unit`.
double snapped(double v, double unit) {
    // With a unit of 0.25, 0.3 becomes round(1.2) * 0.25 = 0.25.
    return std::round(v / unit) * unit;
}

}  // namespace

ViewFraming frameBox(ViewKind kind, int width, int height, const Vec3 &lo, const Vec3 &hi) {
    using R = FramingRules;
    const ViewAxes axes = viewAxes(kind);
    const Vec3 size{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    // The absolute value is taken because an axis may point towards negative world coordinates.
    const double across = std::max(std::fabs(dot(size, axes.right)), R::MIN_EXTENT);
    const double upDown = std::max(std::fabs(dot(size, axes.up)), R::MIN_EXTENT);
    // At least one pixel, so the divisions below never meet a zero room.
    const double roomX = std::max(1, width) * (1 - 2 * R::MARGIN);
    const double roomY = std::max(1, height) * (1 - 2 * R::MARGIN);
    ViewFraming f;
    // The tighter direction decides. A box 10 across and 4 high in 640 x 480 has room for 512 x
    // 384 pixels; 10 / 512 is about 0.0195, so the scale becomes 1/32 and the box spans 320
    // pixels.
    f.unitsPerPixel = powerOfTwoAtLeast(std::max(across / roomX, upDown / roomY));
    // Halves added, not the size halved: a box from -1e308 to 1e308 has
    // no finite size but a centre.
    f.centre = {snapped(lo.x / 2 + hi.x / 2, f.unitsPerPixel),
                snapped(lo.y / 2 + hi.y / 2, f.unitsPerPixel),
                snapped(lo.z / 2 + hi.z / 2, f.unitsPerPixel)};
    return f;
}

bool frameScene(Host &host, int view) {
    Viewport *vp = host.viewports().find(view);
    if (!vp) return false;
    Scene &scene = host.scene();
    WorldPose pose;
    pose.compute(scene, scene.time());
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    bool any = false;
    for (size_t i = 0; i < pose.size(); ++i) {
        const double *t = pose.at(i).t;
        if (!std::isfinite(t[0]) || !std::isfinite(t[1]) || !std::isfinite(t[2])) continue;
        if (!any) {
            // The first finite position seeds both corners; starting from the zeros above would
            // pull the world origin into every box.
            lo = hi = Vec3{t[0], t[1], t[2]};
            any = true;
            continue;
        }
        lo = {std::min(lo.x, t[0]), std::min(lo.y, t[1]), std::min(lo.z, t[2])};
        hi = {std::max(hi.x, t[0]), std::max(hi.y, t[1]), std::max(hi.z, t[2])};
    }
    if (!any) return false;
    const ViewFraming f = frameBox(vp->kind, vp->width, vp->height, lo, hi);
    // Centre and scale belong together: the centre is rounded to this very scale.
    vp->centre = f.centre;
    vp->unitsPerPixel = f.unitsPerPixel;
    return true;
}

}  // namespace hostsim
