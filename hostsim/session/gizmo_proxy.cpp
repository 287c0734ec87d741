/*
 * Stands between a caller and a module's gizmo functions and holds each call against the protocol.
 * The checked calls bracket the module's function with enter() and leave(), which compare the
 * scene's edit counters before and after, while press_ follows the order of down, start, adjust,
 * move and up. For drawing, the module receives a substitute access whose functions find their
 * proxy through dispData and pass the call on to the caller's access. Findings go through fail(),
 * which answers true when the policy wants the call to fail.
 */
#include "hostsim/session/gizmo_proxy.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <set>

#include "hostsim/core/host.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// Proxies alive now: a dispData that is none of them is not one of ours.
std::set<const GizmoProxy *> &liveProxies() {
    // Being local to the function, the set is built on first use, so it exists before the first
    // proxy registers, even one created during static initialisation.
    static std::set<const GizmoProxy *> live;
    return live;
}

// The strict gizmo call under way, whichever proxy made it (null between
// calls), and the proxy whose draw runs: a late call on a kept access is
// named after the first, a foreign dispData judged by the second's caller.
const char *runningCall = nullptr;
GizmoProxy *drawingProxy = nullptr;

// What the module gets in place of the caller's position: a quiet NaN that
// no arithmetic makes, so that any write of the module shows.
constexpr uint64_t SENTINEL_BITS = 0x7FF8DEADBEEF5A5Aull;

void fillSentinel(double pos[3]) {
    for (int i = 0; i < 3; ++i) memcpy(&pos[i], &SENTINEL_BITS, sizeof pos[i]);
}

bool isSentinel(const double &v) {
    // The bits are compared because a NaN never equals itself, not even the same one.
    return memcmp(&v, &SENTINEL_BITS, sizeof v) == 0;
}

// A number as the findings write it; NaN and infinities spelled out, the
// same in every build (C libraries print them differently).
std::string number(double v) {
    if (isnan(v)) return "nan";
    if (isinf(v)) return v < 0 ? "-inf" : "inf";
    char text[32];
    snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string point(const double *p) {
    return "(" + number(p[0]) + ", " + number(p[1]) + ", " + number(p[2]) + ")";
}

// "index 7, past the last handle (count 7)" and the like.
std::string indexText(int index, int count) {
    // Meant for an index already known to be no handle: whatever is not negative is described as
    // past the end.
    return "index " + std::to_string(index) +
           (index < 0 ? ", before the first handle" : ", past the last handle") + " (count " +
           std::to_string(count) + ")";
}

}  // namespace

GizmoProxy::GizmoProxy(const GizmoFuncs &funcs, void *inst, Checking checking, Host *host,
                       OnViolation onViolation)
    : funcs_(funcs), inst_(inst), watch_(checking, onViolation, host) {
    liveProxies().insert(this);
}

GizmoProxy::~GizmoProxy() {
    // Once the address is out of the set, gateOf() no longer treats a kept access that carries it
    // as a proxy, and so does not dereference it.
    liveProxies().erase(this);
    if (drawingProxy == this) drawingProxy = nullptr;
}

bool GizmoProxy::fail(const char *call, const std::string &why) {
    return watch_.violation(MASTER_GIZMO_CLASS, call, why);
}

// Without a host all the counters keep their defaults, so enter() and leave() then see no
// difference.
GizmoProxy::Effects GizmoProxy::effects() const {
    Effects e;
    if (Host *h = host()) {
        const Scene &scene = h->scene();
        e.keyEdits = scene.keyEdits();
        e.commands = scene.commandLog().size();
        e.edits = scene.editCalls().size();
    }
    return e;
}

void GizmoProxy::enter(const char *name) {
    runningCall = name;
    // There is one snapshot per proxy, so each enter() must be paired with its leave() before the
    // same proxy enters another call.
    before_ = effects();
}

void GizmoProxy::leave(const char *name, bool mayAct) {
    // The name is cleared even when the call may act, since gateOf() reads a set name as a gizmo
    // call still under way.
    runningCall = nullptr;
    if (mayAct) return;
    const Effects now = effects();
    std::string what;
    // One finding is made per call, and the first difference decides its text: a call that both
    // set a key and sent a command is reported for the key.
    if (now.keyEdits != before_.keyEdits) {
        what = "set a key";
    } else if (now.commands != before_.commands) {
        const std::vector<CommandRecord> &log = host()->scene().commandLog();
        // The counters are compared for inequality, so a log emptied during the call also arrives
        // here, with no last line to quote.
        what = "sent the command \"" + (log.empty() ? std::string() : log.back().line) + "\"";
    } else if (now.edits != before_.edits) {
        what = "opened the graph editor";
    }
    if (!what.empty())
        fail(name, what +
                       " with no drag under way (a gizmo acts from start, or from down "
                       "answering 1, until up)");
}

// ------------------------------------------------------------ calls

void GizmoProxy::checkedDone() {
    // A member the module left out is no violation: the checked calls answer a fixed default for
    // it without entering.
    if (!funcs_.done) return;
    enter("done");
    funcs_.done(inst_);
    leave("done", false);
}

const char *GizmoProxy::checkedHelp(ToolEvent *event) {
    if (!funcs_.help) return nullptr;
    enter("help");
    const char *text = funcs_.help(inst_, event);
    leave("help", false);
    return text;
}

int GizmoProxy::checkedDirty() {
    if (!funcs_.dirty) return 0;
    enter("dirty");
    const int answer = funcs_.dirty(inst_);
    leave("dirty", false);
    return answer;
}

int GizmoProxy::checkedCount(ToolEvent *event) {
    if (!funcs_.count) return 0;
    enter("count");
    const int answer = funcs_.count(inst_, event);
    leave("count", false);
    return answer;
}

int GizmoProxy::checkedHandle(ToolEvent *event, int index, double pos[3]) {
    if (!funcs_.handle) return -1;
    enter("handle");
    // The count the module gives now decides which indices are handles.
    const int count = funcs_.count ? funcs_.count(inst_, event) : 0;
    double guard[3];
    // The module writes into this guard and not into the caller's pos, which shows exactly which
    // components it touched and keeps a rejected position away from the caller.
    fillSentinel(guard);
    const int answer = funcs_.handle(inst_, event, index, guard);
    leave("handle", false);

    // Counts components, so a module that sets just the first one gives 1, which is neither
    // untouched nor complete. An ordinary NaN has other bits than the sentinel and counts as
    // written.
    int written = 0;
    for (const double &v : guard)
        if (!isSentinel(v)) ++written;
    const bool isHandle = index >= 0 && index < count;
    std::string why;
    // The first matching test gives the finding. Index + 1 is the answer that promises a position:
    // for index 2, an answer of 3 needs all three components written and finite, while an answer
    // of 0 passes without a look at them.
    if (!isHandle && written)
        why = "wrote a position for " + indexText(index, count);
    else if (!isHandle && answer >= 0)
        why = "answered " + std::to_string(answer) + " for " + indexText(index, count);
    else if (answer < 0 && written)
        why = "answered " + std::to_string(answer) + " for index " + std::to_string(index) +
              " but wrote the position";
    else if (answer == index + 1 && written < 3)
        why = "answered " + std::to_string(answer) + " for index " + std::to_string(index) +
              " but left the position unwritten";
    else if (answer == index + 1 &&
             !(isfinite(guard[0]) && isfinite(guard[1]) && isfinite(guard[2])))
        why = "gave a position that is not a finite number for index " + std::to_string(index) +
              ": " + point(guard);
    // Under the Record policy fail() answers false, and the module's own answer and position go
    // through.
    if (!why.empty() && fail("handle", why)) return -1;
    // Components the module left alone keep what the caller had in pos.
    for (int i = 0; i < 3; ++i)
        if (!isSentinel(guard[i])) pos[i] = guard[i];
    return answer;
}

int GizmoProxy::checkedDown(ToolEvent *event) {
    // The result of fail() is not used: the finding is recorded and this down still begins a new
    // press, whatever the policy.
    if (press_ != Press::None)
        fail("down", "the last press was never released (no up since its down)");
    int answer = 0;
    if (funcs_.down) {
        enter("down");
        answer = funcs_.down(inst_, event);
        leave("down", false);
    }
    // Exactly 1 selects the route through move. Any other answer, or a module without down, leaves
    // a plain press that waits for start.
    press_ = answer == 1 ? Press::Moving : Press::Pressed;
    return answer;
}

int GizmoProxy::checkedStart(ToolEvent *event) {
    // The state is tested first, so fail() runs, and records, just for a wrong one. A second start
    // within the same press is accepted.
    if ((press_ == Press::None || press_ == Press::Moving) &&
        fail("start", press_ == Press::None
                          ? "no press (no down before it)"
                          : "on a press that down took to move the gizmo itself (down answered 1)"))
        return -1;
    // Set before the test for a missing start, so that adjust is accepted for a module that has
    // none. Under Record a start out of order gets here as well and turns the press into a drag.
    press_ = Press::Started;
    if (!funcs_.start) return 0;
    enter("start");
    const int answer = funcs_.start(inst_, event);
    leave("start", false);
    return answer;
}

int GizmoProxy::checkedAdjust(ToolEvent *event, int index) {
    if (press_ != Press::Started &&
        fail("adjust", press_ == Press::None      ? "no press (no down before it)"
                       : press_ == Press::Pressed ? "no drag was started (no start since down)"
                                                  : "on a press that down took to move the gizmo "
                                                    "itself (down answered 1)"))
        return -1;
    if (!funcs_.adjust) return -1;
    enter("adjust");
    const int answer = funcs_.adjust(inst_, event, index);
    // Passing true lets the module set keys and send commands here, as in move.
    leave("adjust", true);
    return answer;
}

void GizmoProxy::checkedMove(ToolEvent *event) {
    if (press_ != Press::Moving &&
        fail("move", press_ == Press::None
                         ? "no press (no down before it)"
                         : "on a press that down did not take to move the gizmo (down answered 0)"))
        return;
    if (!funcs_.move) return;
    enter("move");
    funcs_.move(inst_, event);
    leave("move", true);
}

void GizmoProxy::checkedUp(ToolEvent *event) {
    if (press_ == Press::None && fail("up", "no press (no down before it)")) return;
    // Taken before press_ is cleared. An up that ends a drag may still edit the scene; one that
    // follows a plain press, with neither start nor a down answering 1, may not.
    const bool dragging = press_ == Press::Started || press_ == Press::Moving;
    // Cleared before the module runs and even when it has no up, so that the next down does not
    // find an unreleased press.
    press_ = Press::None;
    if (!funcs_.up) return;
    enter("up");
    funcs_.up(inst_, event);
    leave("up", dragging);
}

// ------------------------------------------------------------ drawing

void GizmoProxy::checkedDraw(CustomObjAccess *access) {
    if (!funcs_.draw) return;
    enter("draw");
    // There is nothing to forward for a null access, so the module gets the null itself.
    if (!access) {
        funcs_.draw(inst_, nullptr);
        leave("draw", false);
        return;
    }
    // The forwarding functions read this copy, so it has to be in place before fillAccess(), which
    // decides from it which members the module sees.
    caller_ = *access;
    fillAccess();
    drawing_ = true;
    drawFailed_ = false;
    // The previous proxy is put back afterwards, so that a draw started inside another draw leaves
    // the outer one in charge of foreign contexts.
    GizmoProxy *outer = drawingProxy;
    drawingProxy = this;
    funcs_.draw(inst_, &access_);
    drawingProxy = outer;
    drawing_ = false;
    leave("draw", false);
}

// Decides which proxy handles a drawing call and which dispData goes on with it. Null means the
// call is dropped, with the finding already recorded.
GizmoProxy *GizmoProxy::gateOf(void *dispData, const char *member, void **innerData) {
    auto *proxy = static_cast<GizmoProxy *>(dispData);
    // The cast pointer is used as a mere address until the set confirms it, because the module may
    // pass anything as dispData.
    if (liveProxies().count(proxy)) {
        if (proxy->drawing_) {
            *innerData = proxy->caller_.dispData;
            return proxy;
        }
        // The access outlives its draw so that this is a finding, not a call
        // into a drawing context that may be gone.
        if (runningCall)
            proxy->fail(runningCall, std::string("drew through the access of an earlier draw (") +
                                         member + ") after that draw had returned");
        else
            proxy->fail("draw", std::string("its access was used (") + member +
                                    ") after draw had returned, outside any gizmo call");
        return nullptr;
    }
    // Not one of ours: the caller's access of the draw under way judges it.
    if (drawingProxy) {
        *innerData = dispData;
        // The foreign dispData travels on unchanged.
        return drawingProxy;
    }
    Host::misuseOnCurrent(std::string("draw: ") + member +
                          ": dispData is not a drawing context of this host");
    return nullptr;
}

void GizmoProxy::checkDrawn(const char *member, const double *const *points, int n) {
    // One bad position is reported per draw, since a gizmo that draws many lines from the same bad
    // value would otherwise flood the log. The drawing call is still passed on.
    if (drawFailed_) return;
    for (int p = 0; p < n; ++p) {
        const double *v = points[p];
        // A null point is skipped here and left to the caller's function.
        if (!v || (isfinite(v[0]) && isfinite(v[1]) && isfinite(v[2]))) continue;
        drawFailed_ = true;
        fail("draw",
             std::string(member) + " at a position that is not a finite number: " + point(v));
        return;
    }
}

void GizmoProxy::fillAccess() {
    // Every member passes the call on to the caller's access while the draw
    // runs; the line, quad and text also look at their positions.
    static const CustomObjAccess forward = [] {
        // Lambdas without captures convert to plain function pointers, so one table serves all
        // proxies; each call finds its own proxy through d.
        CustomObjAccess a{};
        a.setColor = [](void *d, const float rgba[4]) {
            void *inner = nullptr;
            GizmoProxy *p = gateOf(d, "setColor", &inner);
            // The member is tested again although fillAccess() hides missing ones: for a foreign
            // dispData, p is the drawing proxy, whose caller may lack a member that another access
            // had.
            if (p && p->caller_.setColor) p->caller_.setColor(inner, rgba);
        };
        a.setPattern = [](void *d, int pattern) {
            void *inner = nullptr;
            GizmoProxy *p = gateOf(d, "setPattern", &inner);
            if (p && p->caller_.setPattern) p->caller_.setPattern(inner, pattern);
        };
        a.setTexture = [](void *d, int size, const unsigned char *pixels) {
            void *inner = nullptr;
            GizmoProxy *p = gateOf(d, "setTexture", &inner);
            if (p && p->caller_.setTexture) p->caller_.setTexture(inner, size, pixels);
        };
        a.setUVs = [](void *d, const double uv0[2], const double uv1[2], const double uv2[2],
                      const double uv3[2]) {
            void *inner = nullptr;
            GizmoProxy *p = gateOf(d, "setUVs", &inner);
            if (p && p->caller_.setUVs) p->caller_.setUVs(inner, uv0, uv1, uv2, uv3);
        };
        a.line = [](void *d, const double a0[3], const double a1[3], int csys) {
            void *inner = nullptr;
            GizmoProxy *p = gateOf(d, "line", &inner);
            if (!p || !p->caller_.line) return;
            const double *points[2] = {a0, a1};
            p->checkDrawn("line", points, 2);
            p->caller_.line(inner, a0, a1, csys);
        };
        a.quad = [](void *d, const double p0[3], const double p1[3], const double p2[3],
                    const double p3[3], int csys) {
            void *inner = nullptr;
            GizmoProxy *p = gateOf(d, "quad", &inner);
            if (!p || !p->caller_.quad) return;
            const double *points[4] = {p0, p1, p2, p3};
            p->checkDrawn("quad", points, 4);
            p->caller_.quad(inner, p0, p1, p2, p3, csys);
        };
        a.text = [](void *d, const double pos[3], const char *text, int just, int csys) {
            void *inner = nullptr;
            GizmoProxy *p = gateOf(d, "text", &inner);
            if (!p || !p->caller_.text) return;
            const double *points[1] = {pos};
            p->checkDrawn("text", points, 1);
            p->caller_.text(inner, pos, text, just, csys);
        };
        return a;
    }();
    // The module sees the members the caller's access has, and no others.
    access_.view = caller_.view;
    // This is the address gateOf() looks up, so it must be the proxy itself and not the caller's
    // dispData.
    access_.dispData = this;
    access_.setColor = caller_.setColor ? forward.setColor : nullptr;
    access_.setPattern = caller_.setPattern ? forward.setPattern : nullptr;
    access_.setTexture = caller_.setTexture ? forward.setTexture : nullptr;
    access_.setUVs = caller_.setUVs ? forward.setUVs : nullptr;
    access_.line = caller_.line ? forward.line : nullptr;
    access_.quad = caller_.quad ? forward.quad : nullptr;
    access_.text = caller_.text ? forward.text : nullptr;
}

}  // namespace hostsim
