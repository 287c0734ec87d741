/*
 * Plays mouse gestures on one gizmo. press decides how the gesture goes on and keeps the decision
 * in report_: downResult 1 sends later steps to move, otherwise a taken handle sends them to
 * adjust. motion and release both go through step, and do nothing unless a press is open. drag
 * runs the whole sequence and returns the report.
 */
#include "hostsim/user/pointer_driver.h"

#include <math.h>

#include <string>

#include "hostsim/core/host.h"
#include "hostsim/services/viewports.h"

namespace hostsim {

namespace {

// Protocol errors are reported to the current host and the gesture goes on.
void note(const std::string &what) {
    Host::misuseOnCurrent("pointer: " + what);
}

}  // namespace

PointerDriver::PointerDriver(GizmoProxy &gizmo, int view, std::function<void()> redraw)
    : gizmo_(gizmo), view_(view), redraw_(std::move(redraw)) {}

void PointerDriver::setReach(double x0, double y0, double x1, double y1) {
    hasReach_ = true;
    reach_[0] = x0;
    reach_[1] = y0;
    reach_[2] = x1;
    reach_[3] = y1;
}

// With the press at (100, 50) and the pointer at (112, 47), dx is 12 and dy is -3. Without a
// current host pos stays zero.
ToolEvent PointerDriver::eventAt(int px, int py) const {
    ToolEvent e{};
    e.view = view_;
    e.dx = px - pressX_;
    e.dy = py - pressY_;
    if (Host *host = Host::current()) host->viewports().unproject(view_, px, py, 0.0, e.pos);
    return e;
}

void PointerDriver::redraw() {
    ++report_.redraws;
    if (redraw_) redraw_();
}

int PointerDriver::nearestHandle(double px, double py, double *distance) const {
    Host *host = Host::current();
    if (!host || !gizmo_.funcs().count || !gizmo_.funcs().handle) return -1;
    ToolEvent e{};
    e.view = view_;
    const int n = gizmo_.count(&e);
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < n; ++i) {
        double world[3] = {0, 0, 0};
        const int answer = gizmo_.handle(&e, i, world);
        // A handle answers its index plus one, so handle 0 must answer 1. Any other answer leaves
        // world in doubt, and the handle is skipped.
        if (answer != i + 1) {
            note("handle " + std::to_string(i) + " of " + std::to_string(n) + " answered " +
                 std::to_string(answer) + ", expected " + std::to_string(i + 1));
            continue;
        }
        double hx, hy, depth;
        if (!host->viewports().project(view_, world, &hx, &hy, &depth)) continue;
        if (hasReach_ && (hx < reach_[0] || hy < reach_[1] || hx > reach_[2] || hy > reach_[3]))
            continue;
        const double d = hypot(hx - px, hy - py);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (distance) *distance = bestDistance;
    return best;
}

// The distance is handed out even when the handle is too far to take, so a report with handle -1
// can still show how far the nearest one was. Exactly 16 pixels still takes it.
int PointerDriver::handleUnder(double px, double py, double *distance) const {
    double d = 0;
    const int h = nearestHandle(px, py, &d);
    if (distance) *distance = d;
    return h >= 0 && d <= PICK_RADIUS_PX ? h : -1;
}

void PointerDriver::press(int px, int py) {
    if (pressed_) release(pressX_, pressY_);  // a lost release: finish the last press first
    // Cleared after the release above, which still reads the old report and writes to it.
    report_ = DragReport{};
    pressed_ = true;
    dragging_ = false;
    report_.reached = true;
    // Set before the first eventAt, which subtracts them: the press's own event must have
    // displacement 0, 0.
    pressX_ = px;
    pressY_ = py;
    ToolEvent e = eventAt(px, py);
    if (!gizmo_.funcs().down) {
        note("the gizmo has no down");
    } else {
        report_.downResult = gizmo_.down(&e);
        if (report_.downResult != 0 && report_.downResult != 1)
            note("down answered " + std::to_string(report_.downResult) + ", expected 0 or 1");
    }
    if (report_.downResult != 1) {
        ToolEvent counted = eventAt(px, py);
        report_.handleCount = gizmo_.count(&counted);
        report_.handle = handleUnder(px, py, &report_.handleDistance);
        if (report_.handle >= 0 && gizmo_.funcs().start) {
            ToolEvent s = eventAt(px, py);
            gizmo_.start(&s);
        }
    }
    redraw();
}

void PointerDriver::motion(int px, int py) {
    if (!pressed_) return;  // a hover: nothing for the gizmo
    if (!dragging_) {
        // A distance of 3 is still a click, while (3, 1), about 3.16, starts a drag. dragging_
        // then holds until the next press, even if the pointer comes back.
        if (hypot(px - pressX_, py - pressY_) <= CLICK_THRESHOLD_PX) return;
        dragging_ = true;
    }
    step(px, py);
}

void PointerDriver::step(int px, int py) {
    ToolEvent e = eventAt(px, py);
    if (report_.downResult == 1) {
        if (gizmo_.funcs().move) gizmo_.move(&e);
        ++report_.motions;
    } else if (report_.handle >= 0 && gizmo_.funcs().adjust) {
        const int answer = gizmo_.adjust(&e, report_.handle);
        if (answer != report_.handle)
            note("adjust of handle " + std::to_string(report_.handle) + " answered " +
                 std::to_string(answer));
        ++report_.motions;
    }
    redraw();
}

void PointerDriver::release(int px, int py) {
    if (!pressed_) return;
    if (!dragging_) {
        // A click: the handle acts once, at the press, without displacement.
        report_.click = true;
        // Steps at the press position, not at px, py, so the displacement is zero even if the
        // release lies 2 pixels away.
        if (report_.downResult != 1 && report_.handle >= 0) step(pressX_, pressY_);
    }
    ToolEvent e = eventAt(px, py);
    if (gizmo_.funcs().up) gizmo_.up(&e);
    pressed_ = false;
    redraw();
}

DragReport PointerDriver::drag(int fromX, int fromY, int toX, int toY, int steps) {
    // Keeps the division below from zero and guarantees a last motion with t = 1, exactly at the
    // target.
    if (steps < 1) steps = 1;
    press(fromX, fromY);
    for (int k = 1; k <= steps; ++k) {
        // Computed from k each time, so rounding does not add up: 10 to 20 in 4 steps gives 13,
        // 15, 18, 20.
        const double t = static_cast<double>(k) / steps;
        // llround: lround's long is 32 bits on Windows and 64 on Linux.
        motion(static_cast<int>(llround(fromX + (toX - fromX) * t)),
               static_cast<int>(llround(fromY + (toY - fromY) * t)));
    }
    release(toX, toY);
    return report_;
}

}  // namespace hostsim
