// Drawing: banks of every geometry a record can give (zero, negative,
// huge and tiny widths, positions at the ends of their 16 bits, collapsed
// values other than 0 and 1, no sliders and 64, labels wider than the bank,
// empty and inverted ranges, values far outside them) drawn in viewports of
// extreme sizes, 1 x 1 to 16384 x 16384, at several scene times. Every
// draw must allocate nothing, make only calls the host accepts and carry
// only finite numbers.
#include <float.h>
#include <limits.h>

#include "hostsim/services/viewports.h"
#include "hostsim/validate/draw_check.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"

namespace hostsim {
namespace validate {

namespace {

const float widths[] = {0.0f, -1.0f, 1e-30f, 1.0f, 256.0f, 1e6f, FLT_MAX, -FLT_MAX, 16384.0f};
const int16_t positions[] = {0, -32768, 32767, -1, 100};
const int32_t collapsedValues[] = {0, 1, 2, -1, INT_MAX};
const int sliderCounts[] = {0, 1, 64};
const float ranges[][2] = {{0, 1},           {1, 0},          {0, 0}, {-FLT_MAX, FLT_MAX},
                           {1e-38f, 2e-38f}, {-1e30f, -1e29f}};

struct ViewSize {
    int width, height;
};
const ViewSize viewSizes[] = {{1, 1}, {16384, 16384}, {1, 16384}, {16384, 1}, {640, 480}};

class DrawingCheck {
public:
    explicit DrawingCheck(CheckContext &ctx) : ctx_(ctx), mh_(ctx) {}

    void run() {
        ctx_.phase("opening the module");
        if (!mh_.open()) return;
        channels_ = buildRandomScene(ctx_, mh_.scene(), SceneShape{});
        // Values far outside any range: keys of huge magnitude on some channels.
        for (HostChannel c : channels_)
            if (ctx_.chance(30))
                mh_.scene().setKey(mh_.scene().channelEnvelope(c), 2.0,
                                   ctx_.chance(50) ? 1e300 : -1e300);

        const long banks = ctx_.scaled(40);
        for (long b = 0; b < banks; ++b) {
            std::string what;
            const InstanceRecord record = geometry(b, &what);
            ctx_.phase("loading bank " + what);
            void *bank = mh_.createLoaded(record);
            if (!bank) return;
            for (double time : {0.0, 2.0}) {
                mh_.scene().setTime(time);
                for (const ViewSize &size : viewSizes) {
                    mh_.host().viewports().reset(size.width, size.height);
                    const std::string where = "bank " + what + " at time " + std::to_string(time) +
                                              " in a " + std::to_string(size.width) + "x" +
                                              std::to_string(size.height) + " viewport";
                    ctx_.phase("drawing " + where);
                    if (!drawAndJudge(ctx_, mh_, bank, 0, where)) return;
                }
            }
            if (!mh_.destroy(bank) || !mh_.noLeak("after drawn banks were destroyed")) return;
        }
        ctx_.phase("shutting the host down");
        mh_.finish();
    }

private:
    // Bank `b` of the run: the geometry tables walked through in turn, so
    // that each value meets the others, the rest random.
    InstanceRecord geometry(long b, std::string *what) {
        BankShape shape;
        shape.sliders = sliderCounts[b % 3];
        shape.fullTexts = b % 4 == 0;
        BankRecordDesc desc = randomBank(ctx_, mh_.scene(), channels_, shape);
        desc.width = widths[b % 9];
        desc.x = positions[b % 5];
        desc.y = positions[(b / 5) % 5];
        desc.collapsed = collapsedValues[b % 5 == 0 ? (b / 5) % 5 : 0];
        for (size_t i = 0; i < desc.sliders.size(); ++i) {
            const float *r = ranges[(static_cast<size_t>(b) + i) % 6];
            desc.sliders[i].rangeMin = r[0];
            desc.sliders[i].rangeMax = r[1];
        }
        if (what)
            *what = std::to_string(b) + " (width " + std::to_string(desc.width) + ", at " +
                    std::to_string(desc.x) + "," + std::to_string(desc.y) + ", collapsed " +
                    std::to_string(desc.collapsed) + ", " + std::to_string(desc.sliders.size()) +
                    " sliders)";
        InstanceRecord r = recordOf(desc);
        r.server = mh_.server();
        return r;
    }

    CheckContext &ctx_;
    ModuleHost mh_;
    std::vector<HostChannel> channels_;
};

void checkDrawing(CheckContext &ctx) {
    DrawingCheck(ctx).run();
}

}  // namespace

// From level 1: a tenth of a second there, and the smoke run must find an
// allocation in draw (the planted faults of validate_test.cpp).
VALIDATE_CHECK(
    70, "drawing", 1,
    "draws in extreme viewports and of hostile geometry: valid calls, no NaN, no allocation",
    checkDrawing);

}  // namespace validate
}  // namespace hostsim
