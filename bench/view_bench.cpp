// The interactive window's cost per input, without a display.
//
// View/DragStep1920x1080: one pointer motion of a knob drag on the demo's
// bank in a 1920 x 1080 window: the gizmo's adjust, the viewport painted
// again (scene layer and bank) and the UI's frames built. A 60 fps window
// has 16.7 ms per frame.
// View/DragStep1920x1080Bank64: the same with a second bank of 64 bound
// sliders, the largest a bank can be, dragged: target under 4 ms a step.
// View/Idle: an input that changes nothing (a tick): the UI's frames only,
// the viewport picture kept.
// View/FrameSkeleton31Bank64: one frame step (Right or Left) in a 1920 x
// 1080 window over a 31-bone skeleton, animated at every frame, under the
// demo's bank and a bank of 64 bound sliders: the time change, the pose,
// the scene layer and both banks painted and the UI's frames built.
// Target under 4 ms a frame (a time: reported, not gated).
#include <benchmark/benchmark.h>
#include <stdio.h>

#include "bench/figures.h"
#include "bench/skeleton.h"
#include "hostsim/user/demo_scene.h"
#include "hostsim/view/view_ui.h"
#include "hostsim/world/scene.h"

namespace {

// A frontend that shows nothing; the benchmark hands the inputs itself.
class NullFrontend : public hostsim::ViewFrontend {
public:
    Wait waitInput(hostsim::ViewInput *, double) override { return CLOSED; }
    double now() override { return clock_ += 0.016; }
    void present(hostsim::ViewUi &ui) override {
        benchmark::DoNotOptimize(ui.controller().viewportImage().bytes().data());
    }

private:
    double clock_ = 0;
};

struct Window {
    NullFrontend frontend;
    hostsim::ViewUi ui{frontend};
    int knobX = 0, knobY = 0;
    Window() {
        hostsim::ViewOptions options;
        options.scene = "demo";
        options.module = PLINQ_MODULE_PATH;
        options.width = 1920;
        options.height = 1080;
        std::string error;
        if (!ui.open(options, &error)) fprintf(stderr, "open: %s\n", error.c_str());
        ui.controller().handleAt(ui.controller().currentBank(), 0, &knobX, &knobY);
    }
};

void BM_DragStep(benchmark::State &state) {
    Window w;
    w.ui.handle(hostsim::ViewInput::move(w.knobX, w.knobY));
    w.ui.handle(hostsim::ViewInput::down(w.knobX, w.knobY));
    int dx = 0;
    for (auto _ : state) {
        dx = (dx + 1) % 40;
        w.ui.handle(hostsim::ViewInput::move(w.knobX + dx, w.knobY));
    }
    w.ui.handle(hostsim::ViewInput::up(w.knobX + dx, w.knobY));
}
BENCHMARK(BM_DragStep)->Name("View/DragStep1920x1080")->Unit(benchmark::kMillisecond);

// The face rig's channels, 64 sliders over them in turn.
hostsim::BankRecordDesc bank64() {
    hostsim::BankRecordDesc desc = hostsim::faceRigBank();
    desc.name = "Sixty-four";
    desc.x = 400;
    desc.y = 10;
    desc.width = 420;
    const std::vector<hostsim::BankRecordSlider> rig = desc.sliders;
    desc.sliders.clear();
    for (int i = 0; i < 64; ++i) desc.sliders.push_back(rig[static_cast<size_t>(i) % rig.size()]);
    return desc;
}

void BM_DragStep64(benchmark::State &state) {
    Window w;
    std::string error;
    void *bank =
        w.ui.controller().document().viewportUser().addBank(hostsim::bankRecord(bank64()), &error);
    if (!bank) {
        state.SkipWithError(error.c_str());
        return;
    }
    w.ui.controller().document().scene().notifyItemsChanged();
    // A new size repaints the viewport: the new bank is drawn and can be pressed.
    hostsim::ViewInput resize = hostsim::ViewInput::of(hostsim::ViewInput::RESIZE);
    resize.x = 1920;
    resize.y = 1081;
    w.ui.handle(resize);
    resize.y = 1080;
    w.ui.handle(resize);
    int x = 0, y = 0;
    if (!w.ui.controller().handleAt(bank, 3 * 20, &x, &y)) {  // slider 20's knob
        state.SkipWithError("no knob handle");
        return;
    }
    w.ui.handle(hostsim::ViewInput::move(x, y));
    w.ui.handle(hostsim::ViewInput::down(x, y));
    if (w.ui.controller().currentBank() != bank) state.SkipWithError("the press missed the bank");
    int dx = 10;
    for (auto _ : state) {
        dx = 10 + (dx + 1) % 40;  // always beyond the click threshold
        w.ui.handle(hostsim::ViewInput::move(x + dx, y));
    }
    w.ui.handle(hostsim::ViewInput::up(x + dx, y));
}
BENCHMARK(BM_DragStep64)->Name("View/DragStep1920x1080Bank64")->Unit(benchmark::kMillisecond);

void BM_FrameSkeleton(benchmark::State &state) {
    Window w;
    hostsim::Scene &scene = w.ui.controller().document().scene();
    if (!plinq_bench::addSkeleton(scene, "Figure", 1)) {
        state.SkipWithError("the skeleton is not 31 bones");
        return;
    }
    std::string error;
    void *bank =
        w.ui.controller().document().viewportUser().addBank(hostsim::bankRecord(bank64()), &error);
    if (!bank) {
        state.SkipWithError(error.c_str());
        return;
    }
    scene.notifyItemsChanged();
    w.ui.controller().frameView();  // the figure and the face in the view
    int step = 0;
    for (auto _ : state) {
        // Forth and back over frames 0 to 20, each a new pose.
        const int key = step++ % 40 < 20 ? hostsim::VIEW_KEY_RIGHT : hostsim::VIEW_KEY_LEFT;
        w.ui.handle(hostsim::ViewInput::keyDown(key, 0));
        w.ui.handle(hostsim::ViewInput::keyUp(key, 0));
    }
    state.counters["bones"] = plinq_bench::SKELETON_BONES;
}
BENCHMARK(BM_FrameSkeleton)->Name("View/FrameSkeleton31Bank64")->Unit(benchmark::kMillisecond);

void BM_Idle(benchmark::State &state) {
    Window w;
    for (auto _ : state) w.ui.handle(hostsim::ViewInput::of(hostsim::ViewInput::TICK));
}
BENCHMARK(BM_Idle)->Name("View/Idle")->Unit(benchmark::kMillisecond);

void printFigures(const plinq_bench::FigureReporter &r, plinq_bench::Gate &gate) {
    const std::string figure = "window frame, 31-bone skeleton and 64-slider bank, 1920x1080";
    const double ms = r.time("View/FrameSkeleton31Bank64") / 1e6;
    if (ms > 0)
        gate.figure(figure, ms, "ms", 4.0, false, 2);
    else
        gate.missing(figure, false);
}

}  // namespace

int main(int argc, char **argv) {
    return plinq_bench::runBenchmarks(argc, argv, printFigures);
}
