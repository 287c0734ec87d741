// The interactive window's cost per input, without a display.
//
// View/DragStep1920x1080: one pointer motion of a knob drag on the demo's
// bank in a 1920 x 1080 window: the gizmo's adjust, the viewport painted
// again (scene layer and bank) and the UI's frames built. A 60 fps window
// has 16.7 ms per frame.
// View/Idle: an input that changes nothing (a tick): the UI's frames only,
// the viewport picture kept.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include "hostsim/view/view_session.h"

namespace {

// A frontend that shows nothing; the benchmark hands the inputs itself.
class NullFrontend : public hostsim::ViewFrontend {
public:
    Wait waitInput(hostsim::ViewInput *, double) override { return CLOSED; }
    double now() override { return clock_ += 0.016; }
    void present(hostsim::ViewSession &session) override {
        benchmark::DoNotOptimize(session.viewportImage().bytes().data());
    }

private:
    double clock_ = 0;
};

struct Window {
    NullFrontend frontend;
    hostsim::ViewSession session{frontend};
    int knobX = 0, knobY = 0;
    Window() {
        hostsim::ViewOptions options;
        options.scene = "demo";
        options.module = PLINQ_MODULE_PATH;
        options.width = 1920;
        options.height = 1080;
        std::string error;
        if (!session.open(options, &error)) fprintf(stderr, "open: %s\n", error.c_str());
        session.handleAt(session.currentBank(), 0, &knobX, &knobY);
    }
};

void BM_DragStep(benchmark::State &state) {
    Window w;
    w.session.handle(hostsim::ViewInput::move(w.knobX, w.knobY));
    w.session.handle(hostsim::ViewInput::down(w.knobX, w.knobY));
    int dx = 0;
    for (auto _ : state) {
        dx = (dx + 1) % 40;
        w.session.handle(hostsim::ViewInput::move(w.knobX + dx, w.knobY));
    }
    w.session.handle(hostsim::ViewInput::up(w.knobX + dx, w.knobY));
}
BENCHMARK(BM_DragStep)->Name("View/DragStep1920x1080")->Unit(benchmark::kMillisecond);

void BM_Idle(benchmark::State &state) {
    Window w;
    for (auto _ : state) w.session.handle(hostsim::ViewInput::of(hostsim::ViewInput::TICK));
}
BENCHMARK(BM_Idle)->Name("View/Idle")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
