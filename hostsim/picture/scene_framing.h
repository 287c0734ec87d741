// Framing a viewport on the scene, and the names of the views the verbs and
// the window offer.
//
// Framing centres the viewport on the box around every item's world
// position at the scene's current time and picks the scale that fits the
// box with a margin. The scale is a power of two and the centre a whole
// number of pixels from the world origin, so that a pixel position taken to
// the world and back is still exactly the same pixel (services/viewports.h):
// the module's banks are drawn in viewport pixels and their handles go
// through project and unproject, so framing moves the scene, never a bank.
#ifndef HOSTSIM_PICTURE_SCENE_FRAMING_H
#define HOSTSIM_PICTURE_SCENE_FRAMING_H

#include <string>

#include "hostsim/services/viewports.h"

namespace hostsim {

class Host;

// "front" (looking along +z), "side" (ViewKind::Right, looking along -x),
// "top" (looking along -y).
const char *viewName(ViewKind kind);
// False (kind untouched) for any other word.
bool viewFromName(const std::string &name, ViewKind *kind);
// "front|side|top", for usage texts.
const char *viewNames();

struct ViewFraming {
    Vec3 centre;           // world position at the viewport's centre
    double unitsPerPixel;  // a power of two
};

struct FramingRules {
    // Of the viewport's width and of its height, on each side, left free.
    static constexpr double MARGIN = 0.1;
    // A box narrower than this (one item, a rig at one point) is framed as
    // this wide, world units.
    static constexpr double MIN_EXTENT = 1.0;
    // The scale stays at most 2^MAX_EXPONENT units a pixel (a box of
    // 1e300 units). MIN_EXTENT keeps it above 2^-32 in any viewport.
    static constexpr int MAX_EXPONENT = 60;
};

// The framing of the world box [lo, hi] in a `width` x `height` viewport
// looking as `kind`: the smallest power-of-two scale at which the box's
// extent across the view fits inside the margins, and the box's centre
// rounded to a whole pixel of that scale.
ViewFraming frameBox(ViewKind kind, int width, int height, const Vec3 &lo, const Vec3 &hi);

// Frames viewport `view` on the scene at its current time: every item's
// world position (transforms.h) that is a finite number goes into the box.
// False, the viewport left as it was, for an unknown viewport or a scene
// with no such item.
bool frameScene(Host &host, int view);

}  // namespace hostsim

#endif
