// What a viewport shows of the scene under the gizmos: the posed rig at the
// scene's current time. A grid and the world axes, so the view reads as a
// 3-D view; each bone as a line from its joint to its parent's joint with a
// dot at every joint; each object, light and camera with its own axes and
// its name. The layer is stated as draw calls in viewport pixels, so the
// rasteriser that paints the gizmos paints it; `hostsim render`, `drag -o`
// and the window all draw it through ViewportUser.
#ifndef HOSTSIM_PICTURE_SCENE_LAYER_H
#define HOSTSIM_PICTURE_SCENE_LAYER_H

#include <vector>

#include "hostsim/picture/draw_recorder.h"
#include "hostsim/world/transforms.h"

namespace hostsim {

class Host;

// Sizes and colours of the layer, so tests can find what it drew.
struct SceneLayerStyle {
    static constexpr double AXIS_PX = 24;   // an item's own axes, pixels
    static constexpr double JOINT_PX = 5;   // the side of a joint's dot, pixels
    static constexpr double MARKER_PX = 5;  // an object's, light's or camera's dot
    static constexpr double NAME_GAP_PX = 3;
    static constexpr double NAME_HEIGHT_PX = 12;
    // Grid lines are 1, 2 or 5 times a power of ten of world units apart,
    // the least that leaves this many pixels between two lines (1 unit at
    // 64 px a unit, 0.2 at 256).
    static constexpr double GRID_MIN_PX = 48;
    // Every element of the layer lies far behind the gizmos' depth.
    static constexpr double DEPTH = 1.0;
};

// The grid's colour; components 0..1 and alpha.
extern const float SCENE_GRID_COLOUR[4];
// The colour of each world axis as the layer draws it (the world axes and
// every item's own): X red, Y green, Z blue; components 0..1 and alpha.
extern const float SCENE_AXIS_COLOUR[3][4];
// The colour of each item type (object, light, camera, bone): an object's,
// light's or camera's dot, a bone's line and joints.
extern const float SCENE_ITEM_COLOUR[4][4];

// The layer of viewport `view` at the scene's current time, appended to
// `calls`. `pose` is computed anew (one pass over the items) and kept by
// the caller, so a window drawing every frame keeps its tables.
void drawSceneLayer(Host &host, int view, WorldPose &pose, std::vector<DrawCall> *calls);
// The same with a pose of its own.
void drawSceneLayer(Host &host, int view, std::vector<DrawCall> *calls);

}  // namespace hostsim

#endif
