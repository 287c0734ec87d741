// The host's pointer: turns a press, motions and a release at viewport
// pixel positions into the gizmo protocol, as the host does for a mouse.
//
//   press    `down` with the press's world position. When it answers 1 the
//            gizmo drags itself: every motion is a `move`. Otherwise the
//            host takes the handle nearest to the press in pixels (each
//            handle's world position from `handle`, projected into the
//            viewport; the lowest index wins a tie) and calls `start`.
//   motion   `move`, or `adjust` with the taken handle. The event carries
//            the displacement from the press in whole pixels.
//   release  `up`.
//
// `adjust` is called only on motion, never at the press itself. After every
// step the viewport is drawn again (the redraw function), as a host redraws
// after each mouse event. World positions of events lie at depth 0.
#ifndef HOSTSIM_POINTER_DRIVER_H
#define HOSTSIM_POINTER_DRIVER_H

#include <functional>
#include <string>

#include "host/gizmo.h"

namespace hostsim {

struct DragReport {
    int downResult = 0;         // what down answered; 1: the press went to move
    int handle = -1;            // the handle taken (down answered 0), else -1
    double handleDistance = 0;  // pixels from the press to that handle
    int handleCount = 0;        // what count answered at the press
    int motions = 0;            // move or adjust calls made
    int redraws = 0;
};

// What handle `index` of a bank with `sliderCount` sliders is, in words:
// "knob of slider 2", "previous-key arrow of slider 0", "resize button", ...
std::string handleKindName(int index, int sliderCount);

class PointerDriver {
public:
    // `funcs` is the gizmo's table, `inst` the instance it works on, `view`
    // the viewport the pointer is in. Uses the current Host's viewports.
    PointerDriver(const GizmoFuncs &funcs, void *inst, int view, std::function<void()> redraw = {});

    void press(int px, int py);
    void motion(int px, int py);
    void release(int px, int py);

    // Press at `from`, `steps` motions spread evenly to `to` (at least one,
    // each on whole pixels, the last exactly at `to`), release at `to`.
    DragReport drag(int fromX, int fromY, int toX, int toY, int steps = 1);

    // The handle nearest to pixel (px, py) and its distance; -1 when there
    // is none the host can place.
    int nearestHandle(double px, double py, double *distance = nullptr) const;

    const DragReport &report() const { return report_; }

private:
    ToolEvent eventAt(int px, int py) const;
    void redraw();

    GizmoFuncs funcs_;
    void *inst_;
    int view_;
    std::function<void()> redraw_;
    bool pressed_ = false;
    int pressX_ = 0, pressY_ = 0;
    DragReport report_;
};

}  // namespace hostsim

#endif
