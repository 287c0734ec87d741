// The pointer in the window's viewport: a press on a bank's gizmo, its
// drags and release through the pointer driver (user/pointer_driver.h), as
// `hostsim drag` does, each press that changed something one undo step and
// one log line in words; and, with no button held, the cursor and the
// tooltip for the handle under it. Positions are window pixels; the
// controller's viewport place maps them to the module's.
#ifndef HOSTSIM_VIEW_VIEW_POINTER_H
#define HOSTSIM_VIEW_VIEW_POINTER_H

#include <memory>
#include <string>

#include "hostsim/view/view_log.h"

namespace hostsim {

class PointerDriver;
class ViewController;
struct DocumentSnapshot;

class ViewPointer {
public:
    explicit ViewPointer(ViewController &ctl);
    ~ViewPointer();
    ViewPointer(const ViewPointer &) = delete;
    ViewPointer &operator=(const ViewPointer &) = delete;

    // A press: true when a bank took it; drags and the release follow.
    bool press(int x, int y);
    void drag(int x, int y);
    void release(int x, int y);
    bool pressing() const { return driver_ != nullptr; }
    // The pointer moving with no button held: the cursor for what is under it.
    void hover(int x, int y);
    // The tooltip for the bank handle under the pointer where it last moved
    // (view_bank_hints.h); "" when there is none, a dialog is open, or the
    // pointer has been pressed since it moved.
    std::string tip() const;
    // Drops a press under way without a release (the document goes).
    void forget();

private:
    ViewController &ctl_;
    // A press on a gizmo under way.
    std::unique_ptr<PointerDriver> driver_;
    std::unique_ptr<DocumentSnapshot> dragBefore_;
    PressMemo pressMemo_;  // the bank pressed, before the press under way

    // Where the pointer last moved with no button held, and whether its
    // tooltip may show (no press since).
    int tipX_ = 0, tipY_ = 0;
    bool tipArmed_ = false;
};

}  // namespace hostsim

#endif
