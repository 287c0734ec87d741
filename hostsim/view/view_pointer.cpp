#include "hostsim/view/view_pointer.h"

#include "hostsim/user/pointer_driver.h"
#include "hostsim/view/view_bank_hints.h"
#include "hostsim/view/view_controller.h"

namespace hostsim {

ViewPointer::ViewPointer(ViewController &ctl) : ctl_(ctl) {}

ViewPointer::~ViewPointer() = default;

void ViewPointer::forget() {
    driver_.reset();
    dragBefore_.reset();
}

bool ViewPointer::press(int x, int y) {
    const ViewportPlace &place = ctl_.place();
    const int px = place.moduleX(x), py = place.moduleY(y);
    ViewDocument &doc = ctl_.document();
    ctl_.viewportImage();  // the press goes to what the person sees
    void *bank = doc.viewportUser().bankAt(px, py);
    GizmoProxy *gizmo = doc.viewportUser().gizmo(bank);
    if (!gizmo) return false;  // the bare viewport: no bank is touched
    ctl_.setPickedBank(bank);
    tipArmed_ = false;
    ctl_.setPlaying(false);
    dragBefore_.reset(new DocumentSnapshot(doc.snapshot()));
    driver_.reset(new PointerDriver(*gizmo, 0, [this] { ctl_.repaint(); }));
    doc.viewportUser().reachOf(bank, *driver_);
    {
        // What the bank was like before the press, for the log line. The
        // probe takes the handle the press will take, before `down` runs.
        PointerDriver probe(*gizmo, 0);
        doc.viewportUser().reachOf(bank, probe);
        pressMemo_ = memoBeforePress(doc.scene(), bank, probe.handleUnder(px, py));
    }
    driver_->press(px, py);
    ctl_.shell().setCursor(ViewCursor::Hand);
    ctl_.collectLog();
    return true;
}

void ViewPointer::drag(int x, int y) {
    if (!driver_) return;
    driver_->motion(ctl_.place().moduleX(x), ctl_.place().moduleY(y));
    ctl_.repaint();
    ctl_.collectLog();
}

void ViewPointer::release(int x, int y) {
    if (!driver_) return;
    std::unique_ptr<PointerDriver> driver = std::move(driver_);
    driver->release(ctl_.place().moduleX(x), ctl_.place().moduleY(y));
    ctl_.repaint();
    if (dragBefore_) {
        std::unique_ptr<DocumentSnapshot> before = std::move(dragBefore_);
        ViewDocument &doc = ctl_.document();
        const DragReport &r = driver->report();
        const std::string what = pressText(doc.scene(), ctl_.pickedBank(), pressMemo_, r);
        const std::string action =
            r.downResult == 1 ? "bank moved" : handleKindName(r.handle, pressMemo_.sliders);
        // The step is named by the press's own line where it has one, else
        // by what changed.
        if (doc.commit(action, std::move(*before), what))
            ctl_.note(doc.undoSteps().back().what);
        else if (r.handle >= 0)
            // A press on a control that changed nothing is still told, so
            // the person knows what the host made of it.
            ctl_.note(what.empty() ? action + ": nothing changed" : what);
    }
    hover(x, y);
    tipArmed_ = false;  // the release is no move: the tooltip waits for one
    ctl_.collectLog();
}

void ViewPointer::hover(int x, int y) {
    tipX_ = x;
    tipY_ = y;
    tipArmed_ = true;
    const ViewportPlace &place = ctl_.place();
    ViewCursor cursor = ViewCursor::Arrow;
    if (ctl_.modals().empty() &&
        place.rect.contains(static_cast<float>(x), static_cast<float>(y))) {
        const double px = place.moduleX(x), py = place.moduleY(y);
        ViewportUser &user = ctl_.document().viewportUser();
        void *bank = user.bankAt(px, py);
        if (GizmoProxy *gizmo = user.gizmo(bank)) {
            PointerDriver probe(*gizmo, 0);
            user.reachOf(bank, probe);
            if (probe.handleUnder(px, py) >= 0) cursor = ViewCursor::Hand;
        }
    }
    ctl_.shell().setCursor(cursor);
}

std::string ViewPointer::tip() const {
    const ViewportPlace &place = ctl_.place();
    if (!tipArmed_ || !ctl_.modals().empty() ||
        !place.rect.contains(static_cast<float>(tipX_), static_cast<float>(tipY_)))
        return "";
    const double px = place.moduleX(tipX_), py = place.moduleY(tipY_);
    ViewDocument &doc = ctl_.document();
    void *bank = doc.viewportUser().bankAt(px, py);
    GizmoProxy *gizmo = doc.viewportUser().gizmo(bank);
    if (!gizmo) return "";
    PointerDriver probe(*gizmo, 0);
    doc.viewportUser().reachOf(bank, probe);
    return handleTipText(doc.scene(), bank, probe.handleUnder(px, py));
}

}  // namespace hostsim
