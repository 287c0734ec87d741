// The host's viewports and the "LW Viewport Info 5" service over them.
//
// Each viewport is an orthographic view: a pixel rectangle on the host's
// window and a mapping between (pixel x, pixel y, depth) and world
// positions. Pixel x grows to the right and pixel y downward from the
// viewport's top-left corner; depth 0 lies on the view's near plane and
// grows away from the viewer. The mapping is affine with orthonormal axes,
// so project and unproject are exact inverses (up to rounding).
#ifndef HOSTSIM_VIEWPORTS_H
#define HOSTSIM_VIEWPORTS_H

#include <string>
#include <vector>

#include "host/viewport_info.h"

namespace hostsim {

struct Vec3 {
    double x, y, z;
};

// Which world plane a viewport looks at.
enum class ViewKind {
    Front,  // looks along +z: screen right = +x, screen up = +y
    Top,    // looks along -y: screen right = +x, screen up = +z
    Right   // looks along -x: screen right = +z, screen up = +y
};

// The world directions of a view's screen right, screen up and depth
// (away from the viewer); orthonormal.
struct ViewAxes {
    Vec3 right, up, forward;
};
ViewAxes viewAxes(ViewKind kind);

struct Viewport {
    std::string name;
    int left = 0, top = 0;          // on the host's window, pixels
    int width = 640, height = 480;  // pixels
    ViewKind kind = ViewKind::Front;
    Vec3 centre{0, 0, 0};  // world position shown at the viewport's centre, depth 0
    // Powers of two, so that a pixel position taken to the world and back
    // is exactly the same pixel (a press on a button's edge stays on it).
    double unitsPerPixel = 1.0 / 64;  // world units across one pixel
    double unitsPerDepth = 64.0;      // world units along the view for depth 1
};

class Viewports {
public:
    // One 640 x 480 front view.
    Viewports();

    int count() const { return static_cast<int>(views_.size()); }
    // Null for an unknown index.
    const Viewport *find(int view) const;
    Viewport *find(int view);
    // Appends a viewport and returns its index.
    int add(const Viewport &viewport);
    // Replaces every viewport by one front view of the given size.
    void reset(int width, int height);

    // The mapping; false for an unknown viewport (outputs untouched).
    bool project(int view, const double world[3], double *px, double *py, double *depth) const;
    bool unproject(int view, double px, double py, double depth, double world[3]) const;

    // The service record handed to modules; its entry points act on the
    // current Host's viewports.
    const ViewportInfo *service() const;

private:
    std::vector<Viewport> views_;
};

}  // namespace hostsim

#endif
