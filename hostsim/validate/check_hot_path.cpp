// The hot path: every time change reaches every bank (event 2), and a bank
// whose sliders are all bound has nothing to find, only values to read,
// so its event function must allocate nothing, as `draw` must not. Banks
// of 0 to 64 sliders, all bound, over channels with and without keys, at
// times on keys, between them, before the first and after the last, with
// several banks in the scene at once.
#include "hostsim/validate/alloc_intercept.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

namespace {

class HotPathCheck {
public:
    explicit HotPathCheck(CheckContext &ctx) : ctx_(ctx), mh_(ctx) {}

    void run() {
        if (!intercept::available()) {
            ctx_.skip(
                "this program's allocation functions are not the validator's own: the "
                "module's allocations cannot be counted");
            return;
        }
        ctx_.phase("opening the module");
        if (!mh_.open()) return;
        SceneShape shape;
        shape.uniqueNames = true;  // every channel a path of its own: all can be bound
        channels_ = buildRandomScene(ctx_, mh_.scene(), shape);
        const long rounds = ctx_.scaled(20);
        for (long r = 0; r < rounds; ++r)
            if (!round(r)) return;
        ctx_.phase("shutting the host down");
        mh_.finish();
    }

private:
    bool round(long r) {
        const std::string where = "round " + std::to_string(r);
        ctx_.phase(where + ": loading banks whose sliders are all bound");
        std::vector<void *> banks;
        const int count = 1 + ctx_.pick(3);
        for (int b = 0; b < count; ++b) {
            BankShape shape;
            shape.unboundPercent = 0;
            shape.sliders = ctx_.chance(30) ? static_cast<int>(channels_.size()) : ctx_.pick(65);
            InstanceRecord record = recordOf(randomBank(ctx_, mh_.scene(), channels_, shape));
            record.server = mh_.server();
            void *bank = mh_.createLoaded(record);
            if (!bank) return false;
            banks.push_back(bank);
        }
        // The first notification binds what load left (nothing, here); the
        // time changes after it find every slider bound.
        mh_.scene().notifyItemsChanged();
        if (!mh_.noMisuse("loading all-bound banks")) return false;
        const int changes = 10;
        for (int k = 0; k < changes; ++k) {
            const double time = k == 0 ? -1.0 : k == 1 ? 100.0 : ctx_.pick(400) / 30.0;
            ctx_.phase(where + ": a time change to " + std::to_string(time) + " s on " +
                       std::to_string(count) + " all-bound bank(s)");
            const long before = intercept::calls();
            mh_.scene().setTime(time);
            const long made = intercept::calls() - before;
            ctx_.add(COUNT_STEPS);
            if (made)
                return ctx_.fail("a time change to " + std::to_string(time) + " s on " +
                                 std::to_string(count) +
                                 " bank(s) whose sliders are all bound made " +
                                 std::to_string(made) + " allocation call(s)");
            if (!mh_.noMisuse("in a time change")) return false;
        }
        for (void *bank : banks)
            if (!mh_.destroy(bank)) return false;
        ctx_.add(COUNT_SEQUENCES);
        return mh_.noLeak("after all-bound banks were destroyed");
    }

    CheckContext &ctx_;
    ModuleHost mh_;
    std::vector<HostChannel> channels_;
};

void checkHotPath(CheckContext &ctx) {
    HotPathCheck(ctx).run();
}

}  // namespace

// From level 1: a tenth of a second there, and the smoke run must find an
// allocation on every time change (the planted faults of validate_test.cpp).
VALIDATE_CHECK(100, "hot-path", 1,
               "time changes on banks whose sliders are all bound allocate nothing", checkHotPath);

}  // namespace validate
}  // namespace hostsim
