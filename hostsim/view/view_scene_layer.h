// What the window shows of the scene under the gizmos: a grid with the
// world axes, so the view reads as a 3-D view, and a marker and the name of
// every item at its position. The layer is stated as draw calls in viewport
// pixels, so the same rasteriser that paints the gizmos paints it.
#ifndef HOSTSIM_VIEW_VIEW_SCENE_LAYER_H
#define HOSTSIM_VIEW_VIEW_SCENE_LAYER_H

#include <vector>

#include "host/host_types.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/services/viewports.h"

namespace hostsim {

class Host;

// An item's position at the scene's current time: its "Position.X/Y/Z"
// channels added up along its parent chain (the host shows translations
// only; a missing channel counts 0).
Vec3 itemPosition(Host &host, HostItem item);

// The grid, the axes and the item markers of viewport `view`, appended to
// `calls`.
void drawSceneLayer(Host &host, int view, std::vector<DrawCall> *calls);

}  // namespace hostsim

#endif
