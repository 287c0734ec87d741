// Interaction: seeded presses on every handle of random banks, driven
// through the gizmo's own functions the way a host drives them (`down`,
// then `move` steps or `start` and `adjust` steps on a handle the check
// chooses, then `up`), each step held against a small model of what the
// press must do:
//   - a knob writes the value its drag formula gives into the key at the
//     bank's current time (or makes that key when the bank keys
//     automatically), on the bound channel and nowhere else;
//   - the arrows send "GoToFrame" for the previous or next key, and
//     nothing when there is none;
//   - the collapse button toggles once per press, the resize button keeps
//     the smallest width, move and resize follow the displacement from the
//     start values the press captured;
//   - the graph-editor button opens the first slider's envelope and adds
//     the others';
//   - no step allocates, misuses the host or hands it a number that is not
//     finite;
//   - after every step the first index past the last is asked for as a
//     handle: no handle there, no position written (the session's strict
//     proxy judges every gizmo call, see session/gizmo_proxy.h).
// Banks: 0 to 8 sliders, some unbound, some on channels without an
// envelope, empty and inverted ranges, automatic keying on and off, scene
// times on keys and between them. Displacements: none, small, large and
// negative. Presses on and off the title strip, clicks without motion.
#include <string>
#include <vector>

#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/validate/alloc_intercept.h"
#include "hostsim/validate/binding_model.h"
#include "hostsim/validate/check_interaction_driver.h"
#include "hostsim/validate/check_interaction_judge.h"
#include "hostsim/validate/check_interaction_model.h"
#include "hostsim/validate/draw_check.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

namespace {

// Sessions of presses on random banks: the driver makes each press, the
// model says what it must do, the judge holds the bank to that.
class InteractionCheck {
public:
    explicit InteractionCheck(CheckContext &ctx)
        : ctx_(ctx), mh_(ctx), driver_(ctx, mh_), judge_(ctx, mh_, driver_, m_, where_) {}

    void run() {
        ctx_.phase("opening the module");
        if (!mh_.open()) return;
        channels_ = driver_.buildScene();
        const long sessions = ctx_.scaled(60);
        for (long s = 0; s < sessions; ++s)
            if (!session(s)) return;
        ctx_.phase("shutting the host down");
        mh_.finish();
    }

private:
    Scene &scene() { return mh_.scene(); }

    // One bank from a random record and a series of presses on it.
    bool session(long s) {
        const BankRecordDesc desc = driver_.randomRecord(channels_);
        InstanceRecord record = recordOf(desc);
        record.server = mh_.server();
        driver_.viewSize(s, &m_);
        ctx_.phase("session " + std::to_string(s) + ": measuring the labels");
        if (!driver_.measureLabels(desc, &m_)) return false;

        ctx_.phase("session " + std::to_string(s) + ": loading the bank");
        bank_ = mh_.createLoaded(record);
        if (!bank_) return false;
        gizmo_ = mh_.gizmo(bank_);
        if (!gizmo_) return false;
        judge_.setBank(bank_, gizmo_);
        BindingModel binding(scene());
        binding.load(desc);
        m_.load(desc, binding);
        m_.layout();  // load derives the track as a layout pass does
        driver_.setTime(m_);

        const int presses = 4 + ctx_.pick(12);
        for (int p = 0; p < presses; ++p) {
            where_ = "session " + std::to_string(s) + ", press " + std::to_string(p);
            if (ctx_.chance(20)) driver_.setTime(m_);
            if (!press()) return false;
            ctx_.add(COUNT_PRESSES);
        }
        ctx_.add(COUNT_SEQUENCES);
        ctx_.phase("session " + std::to_string(s) + ": destroying the bank");
        if (!mh_.destroy(bank_)) return false;
        bank_ = nullptr;
        return mh_.noLeak("after an interaction session's bank was destroyed");
    }

    // One press: a redraw first (the host redraws before the user acts),
    // then down, its moves or handle steps, and up.
    bool press() {
        ctx_.phase(where_ + ": redrawing");
        if (!drawAndJudge(ctx_, mh_, bank_, 0, where_)) return false;
        m_.layout();
        if (!judge_.positions("after a draw")) return false;

        double px, py;
        driver_.pressPixel(m_, &px, &py);
        const bool onStrip = m_.onStrip(px, py);
        const std::string at = " at pixel (" + preciseText(px) + ", " + preciseText(py) + ")";
        ctx_.phase(where_ + ": down" + at);
        ToolEvent e = driver_.event(px, py, 0, 0);
        const long before = intercept::calls();
        const int took = gizmo_->down(&e);
        m_.latch = false;
        m_.collapseLatch = false;
        if (!judge_.call("down" + at, before)) return false;
        if (took != (onStrip ? 1 : 0))
            return ctx_.fail(where_ + ": down" + at + " on a bank at (" + preciseText(m_.x) + ", " +
                             preciseText(m_.y) + ") " + preciseText(m_.width) + " wide answered " +
                             std::to_string(took) + ", expected " + (onStrip ? "1" : "0"));
        const int steps = ctx_.chance(15) ? 0 : 1 + ctx_.pick(5);
        if (!(took == 1 ? moves(steps, px, py) : handleSteps(steps, px, py))) return false;
        ctx_.phase(where_ + ": up");
        ToolEvent u = driver_.event(px, py, 0, 0);
        const long b = intercept::calls();
        gizmo_->up(&u);
        m_.latch = false;
        if (!judge_.call("up", b)) return false;
        if (gizmo_->dirty() != 1)
            return ctx_.fail(where_ + ": dirty answers " + std::to_string(gizmo_->dirty()) +
                             " after a press, expected 1");
        return judge_.saved();
    }

    // The moves of a press `down` took, from pixel (px, py).
    bool moves(int steps, double px, double py) {
        for (int k = 0; k < steps; ++k) {
            const int dx = driver_.displacement(), dy = driver_.displacement();
            const std::string what = "move step " + std::to_string(k) + " by (" +
                                     std::to_string(dx) + ", " + std::to_string(dy) + ")";
            ctx_.phase(where_ + ": " + what);
            ToolEvent m = driver_.event(px + dx, py + dy, dx, dy);
            const long b = intercept::calls();
            gizmo_->move(&m);
            if (!m_.latch) {
                m_.moveX = m_.x;
                m_.moveY = m_.y;
                m_.latch = true;
            }
            m_.moveBy(dx, dy);
            if (!judge_.call(what, b) || !judge_.positions("after " + what)) return false;
        }
        return true;
    }

    // `start` and the adjust steps of a handle the driver chooses.
    bool handleSteps(int steps, double px, double py) {
        const int handle = driver_.chooseHandle(m_.count());
        ctx_.phase(where_ + ": start");
        ToolEvent s = driver_.event(px, py, 0, 0);
        const long b = intercept::calls();
        const int started = gizmo_->start(&s);
        m_.latch = false;
        if (!judge_.call("start", b)) return false;
        if (started != 0) return ctx_.fail(where_ + ": start answered " + std::to_string(started));
        for (int k = 0; k < steps; ++k)
            if (!adjust(handle, k, px, py)) return false;
        return true;
    }

    // One adjust step of handle `h`, the model's prediction made first.
    bool adjust(int h, int k, double px, double py) {
        const int dx = driver_.displacement(), dy = ctx_.chance(70) ? 0 : driver_.displacement();
        const std::string what = handleKindName(h, m_.count(), true) + " step " +
                                 std::to_string(k) + " by (" + std::to_string(dx) + ", " +
                                 std::to_string(dy) + ")";
        ctx_.phase(where_ + ": " + what);
        const StepPrediction expected = m_.step(scene(), decodeHandle(h, m_.count()), dx, dy);

        const size_t commandsBefore = scene().commandLog().size();
        const size_t editsBefore = scene().editCalls().size();
        ToolEvent e = driver_.event(px + dx, py + dy, dx, dy);
        const long before = intercept::calls();
        const int answer = gizmo_->adjust(&e, h);
        // A step that moves the clock runs every bank's time change inside
        // it; what that allocates is the hot-path check's to judge.
        if (!judge_.call(what, expected.commands.empty() ? before : intercept::calls()))
            return false;
        if (answer != h)
            return ctx_.fail(where_ + ": adjust of " + what + " answered " +
                             std::to_string(answer));
        if (!judge_.step(what, expected, commandsBefore, editsBefore)) return false;
        ctx_.add(COUNT_HANDLE_STEPS);
        return judge_.positions("after " + what);
    }

    CheckContext &ctx_;
    ModuleHost mh_;
    InteractionDriver driver_;
    std::vector<HostChannel> channels_;
    BankModel m_;
    std::string where_;
    InteractionJudge judge_;
    void *bank_ = nullptr;
    GizmoProxy *gizmo_ = nullptr;
};

void checkInteraction(CheckContext &ctx) {
    InteractionCheck(ctx).run();
}

}  // namespace

// From level 1: a tenth of a second there, and the smoke run must find a knob
// that keys the wrong frame (the planted faults of validate_test.cpp).
VALIDATE_CHECK(
    90, "interaction", 1,
    "seeded presses on every gizmo handle against a model of keys, arrows, move, resize and "
    "collapse",
    checkInteraction);

}  // namespace validate
}  // namespace hostsim
