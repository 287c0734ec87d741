// The host's pointer: turns a press, motions and a release at viewport
// pixel positions into the gizmo protocol, as the host does for a mouse.
//
//   press    `down` with the press's world position. When it answers 1 the
//            gizmo drags itself: every motion is a `move`. Otherwise the
//            host takes the handle nearest to the press in pixels (each
//            handle's world position from `handle`, projected into the
//            viewport; the lowest index wins a tie), but only one within
//            PICK_RADIUS_PX of the press and inside the reach box when one
//            is set: a press away from every drawn control takes no
//            handle and nothing but `down` and `up` reaches the gizmo.
//            With a handle, `start`.
//   motion   `move`, or `adjust` with the taken handle. The event carries
//            the displacement from the press in whole pixels. Motions stay
//            with the host until the pointer has left CLICK_THRESHOLD_PX of
//            the press: a hand's jitter is not a drag.
//   release  A press that never left the threshold is a click: with a
//            handle, one `adjust` with displacement 0, 0 (buttons act on
//            release, as in any UI). Then `up`.
//
// After every step the viewport is drawn again (the redraw function), as a
// host redraws after each mouse event. World positions of events lie at
// depth 0.
#ifndef HOSTSIM_POINTER_DRIVER_H
#define HOSTSIM_POINTER_DRIVER_H

#include <functional>
#include <string>

#include "host/gizmo.h"
#include "hostsim/session/gizmo_proxy.h"

namespace hostsim {

// How far from a handle a press may land and still take it, in pixels: the
// handles lie at a corner of the knob and arrow quads (8 x 16 and 14 x 14)
// and at the centre of the 16 x 16 title buttons, so this covers each
// drawn control while rows 20 pixels apart still go to the nearer handle.
constexpr double PICK_RADIUS_PX = 16;
// How far the pointer may wander from the press before the press is a
// drag rather than a click, in pixels.
constexpr double CLICK_THRESHOLD_PX = 3;

struct DragReport {
    int downResult = 0;         // what down answered; 1: the press went to move
    int handle = -1;            // the handle taken (down answered 0), else -1
    double handleDistance = 0;  // pixels from the press to that handle
    int handleCount = 0;        // what count answered at the press
    int motions = 0;            // move or adjust calls made
    int redraws = 0;
    bool reached = false;  // a bank took the press (down was called)
    bool click = false;    // released without leaving the click threshold
};

class PointerDriver {
public:
    // `gizmo` is the bank's gizmo as the host calls it (it must outlive the
    // driver), `view` the viewport the pointer is in. Uses the current
    // Host's viewports.
    PointerDriver(GizmoProxy &gizmo, int view, std::function<void()> redraw = {});

    // Handles outside this box of viewport pixels (edges included) are never
    // taken: the bank's drawn extent, so that the slider handles of a
    // collapsed bank, which are not drawn, cannot be pressed.
    void setReach(double x0, double y0, double x1, double y1);

    void press(int px, int py);
    void motion(int px, int py);
    void release(int px, int py);

    // Press at `from`, `steps` motions spread evenly to `to` (at least one,
    // each on whole pixels, the last exactly at `to`), release at `to`.
    DragReport drag(int fromX, int fromY, int toX, int toY, int steps = 1);

    // The handle nearest to pixel (px, py) and its distance; -1 when there
    // is none the host can place (inside the reach box, when set).
    int nearestHandle(double px, double py, double *distance = nullptr) const;
    // The handle a press at (px, py) takes: the nearest within PICK_RADIUS_PX.
    int handleUnder(double px, double py, double *distance = nullptr) const;

    const DragReport &report() const { return report_; }

private:
    ToolEvent eventAt(int px, int py) const;
    void redraw();
    void step(int px, int py);

    GizmoProxy &gizmo_;
    int view_;
    std::function<void()> redraw_;
    bool pressed_ = false;
    bool dragging_ = false;  // the pointer has left the click threshold
    int pressX_ = 0, pressY_ = 0;
    bool hasReach_ = false;
    double reach_[4] = {0, 0, 0, 0};
    DragReport report_;
};

}  // namespace hostsim

#endif
