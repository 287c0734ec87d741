// The gizmo as the host calls it: one proxy per bank over the table the
// "MasterGizmo" activation filled. Every gizmo call of the window, the
// render and drag verbs, the viewport user and the validator goes through
// one (the module session hands them out, session/module_session.h).
//
// Plain passes each call on to the module and nothing more: an inline
// branch on the checking level, then the module's function. An empty
// member answers as the module would have with nothing to do (no handle,
// no count, no help) instead of being called.
//
// Strict also finds the misuse a call caused, recorded on the host as
// "MasterGizmo CALL: what was wrong" (the host's misuse log, which the
// session and the validator read after each step). Under the policy
// OnViolation::FailCall (checking.h) the call then fails as said below;
// under Record it answers what the module answered (a late drawing call
// is dropped all the same: the access it was meant for may be gone):
//   handle  the position is written into a guard filled with a sentinel and
//           copied out afterwards; a write for an index that is no handle
//           (below 0, or at or past `count`), an answer of a handle for
//           one, a write with a negative answer, a position left unwritten
//           or not finite with the answer index + 1 fail the call: it then
//           answers -1 with the caller's position untouched;
//   draw    the module draws through the proxy's own access, which outlives
//           the draw: a call on it once draw has returned fails the gizmo
//           call running then (or is noted on its own outside any) and is
//           not passed on; a line, quad or text at a position that is not a
//           finite number fails the draw (once per draw);
//   press   down begins a press, start begins a handle drag on a press that
//           down did not take (any answer but 1), up ends the press. An
//           adjust without a started drag, a move without a press down took
//           (answer 1), an up without a press or a start without a press
//           down did not take fail and are not passed on; a down while a
//           press is still held fails but is passed on;
//   acting  keys set, commands sent and the graph editor opened belong to
//           a drag under way (adjust, move and up of a press that started):
//           a gizmo that does any of them in another call (a knob keyed at
//           down, before start) fails that call.
#ifndef HOSTSIM_SESSION_GIZMO_PROXY_H
#define HOSTSIM_SESSION_GIZMO_PROXY_H

#include <stdint.h>

#include <string>

#include "host/gizmo.h"
#include "hostsim/session/checking.h"

namespace hostsim {

class Host;

class GizmoProxy {
public:
    // `funcs` is copied; `inst` is the bank every call is made on. Misuse
    // goes to `host` (the current host when null); Plain needs none.
    GizmoProxy(const GizmoFuncs &funcs, void *inst, Checking checking = Checking::Plain,
               Host *host = nullptr, OnViolation onViolation = OnViolation::FailCall);
    ~GizmoProxy();
    // The access handed to the module points back here.
    GizmoProxy(const GizmoProxy &) = delete;
    GizmoProxy &operator=(const GizmoProxy &) = delete;

    // The module's table as its activation filled it (for which members
    // are empty) and the bank.
    const GizmoFuncs &funcs() const { return funcs_; }
    void *inst() const { return inst_; }
    Checking checking() const { return watch_.checking(); }
    OnViolation onViolation() const { return watch_.onViolation(); }

    void done() {
        if (watch_.strict()) return checkedDone();
        if (funcs_.done) funcs_.done(inst_);
    }
    void draw(CustomObjAccess *access) {
        if (watch_.strict()) return checkedDraw(access);
        if (funcs_.draw) funcs_.draw(inst_, access);
    }
    const char *help(ToolEvent *event) {
        if (watch_.strict()) return checkedHelp(event);
        return funcs_.help ? funcs_.help(inst_, event) : nullptr;
    }
    int dirty() {
        if (watch_.strict()) return checkedDirty();
        return funcs_.dirty ? funcs_.dirty(inst_) : 0;
    }
    int count(ToolEvent *event) {
        if (watch_.strict()) return checkedCount(event);
        return funcs_.count ? funcs_.count(inst_, event) : 0;
    }
    int handle(ToolEvent *event, int index, double pos[3]) {
        if (watch_.strict()) return checkedHandle(event, index, pos);
        return funcs_.handle ? funcs_.handle(inst_, event, index, pos) : -1;
    }
    int start(ToolEvent *event) {
        if (watch_.strict()) return checkedStart(event);
        return funcs_.start ? funcs_.start(inst_, event) : 0;
    }
    int adjust(ToolEvent *event, int index) {
        if (watch_.strict()) return checkedAdjust(event, index);
        return funcs_.adjust ? funcs_.adjust(inst_, event, index) : -1;
    }
    int down(ToolEvent *event) {
        if (watch_.strict()) return checkedDown(event);
        return funcs_.down ? funcs_.down(inst_, event) : 0;
    }
    void move(ToolEvent *event) {
        if (watch_.strict()) return checkedMove(event);
        if (funcs_.move) funcs_.move(inst_, event);
    }
    void up(ToolEvent *event) {
        if (watch_.strict()) return checkedUp(event);
        if (funcs_.up) funcs_.up(inst_, event);
    }

    // The text a failed call gave last ("" for none since the proxy was
    // made); the host's misuse log has every one.
    const std::string &lastFailure() const { return watch_.lastFailure(); }

private:
    enum class Press {
        None,     // no button down
        Pressed,  // down answered other than 1; no drag yet
        Started,  // start began a handle drag: adjust steps may come
        Moving,   // down answered 1: the gizmo moves itself, move steps may come
    };

    // What a gizmo changes in the scene, counted before and after a call.
    struct Effects {
        uint64_t keyEdits = 0;
        size_t commands = 0;
        size_t edits = 0;
    };

    void checkedDone();
    void checkedDraw(CustomObjAccess *access);
    const char *checkedHelp(ToolEvent *event);
    int checkedDirty();
    int checkedCount(ToolEvent *event);
    int checkedHandle(ToolEvent *event, int index, double pos[3]);
    int checkedStart(ToolEvent *event);
    int checkedAdjust(ToolEvent *event, int index);
    int checkedDown(ToolEvent *event);
    void checkedMove(ToolEvent *event);
    void checkedUp(ToolEvent *event);

    // The call `name` begins: remembered as the running gizmo call (for a
    // late draw) and the scene's effects counted. `mayAct` says whether it
    // may change the scene.
    void enter(const char *name);
    // The call ends: a call that acted though it may not fails.
    void leave(const char *name, bool mayAct);
    Effects effects() const;

    // Records "MasterGizmo CALL: why" as misuse; true when the call fails.
    bool fail(const char *call, const std::string &why);
    Host *host() const { return watch_.host(); }

    // The proxy's drawing access: its members forward to the caller's
    // access while this proxy's draw runs. gateOf finds the proxy a member
    // was called through (null when the call goes no further) and the
    // dispData to pass on.
    static GizmoProxy *gateOf(void *dispData, const char *member, void **innerData);
    void fillAccess();
    // A finding for the first drawn position of a draw that is not finite.
    void checkDrawn(const char *member, const double *const *points, int n);

    GizmoFuncs funcs_;
    void *inst_;
    Watch watch_;
    Press press_ = Press::None;
    Effects before_;
    CustomObjAccess access_{};  // handed to the module in Strict; lives with the proxy
    CustomObjAccess caller_{};  // the access of the draw under way (a copy)
    bool drawing_ = false;
    bool drawFailed_ = false;  // one non-finite position per draw is enough
};

}  // namespace hostsim

#endif
