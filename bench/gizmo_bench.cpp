// The gizmo's per-redraw and per-mouse-step costs.
//
// Draw/Noop64: one draw of a bank of 64 bound sliders (angle, percent and
//   plain values, so every value-text form is formatted) into a drawing
//   access that does nothing: the module's own cost per viewport redraw.
// Draw/Recorded64: the same draw into hostsim's recorder (adds the host's
//   bookkeeping of every call).
// Draw/Rendered64: recorded and rasterised into a 640 x 480 picture: what
//   one redraw costs the substitute host in all.
// Raster/Bank64At1920x1080: the rasteriser alone on the recorded draw of
//   that bank over a 1920 x 1080 viewport: clearing the picture and painting
//   every call, what each redraw of the interactive window pays.
// Raster/Bank2e9Wide: the same bank 2e9 pixels wide (a scene file can say
//   so): elements far outside the picture cost nothing.
// KnobDragStep: one adjust of a knob handle on a slider with a key at the
//   current time (find the key, set its value), the per-motion cost of a drag.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <string>

#include "bank/slider_bank.h"
#include "gizmo/bank_gizmo.h"
#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/picture/draw_recorder.h"
#include "hostsim/picture/rasterizer.h"
#include "hostsim/services/viewports.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "module/activation.h"
#include "runtime/host_services.h"

namespace {

constexpr int SLIDERS = 64;

// A host with the handler activated, one bank of 64 bound sliders made
// through it, and the gizmo's table.
struct Bench {
    Bench() {
        record.inst = &inst;
        record.item = &item;
        if (plinq::activateHandler(MASTER_HANDLER_VERSION, host.globalFunc(), &record, nullptr))
            fprintf(stderr, "handler activation failed\n");
        host.instances().setHandler(record);
        bank = static_cast<plinq::SliderBank *>(host.instances().create());
        plinq::fillGizmoFuncs(&funcs);

        hostsim::Scene &scene = host.scene();
        HostItem face = scene.addObject("Face");
        for (int i = 0; i < SLIDERS; ++i) {
            std::string name = "Morph" + std::to_string(i);
            HostChannel channel = scene.addMorphChannel(face, name.c_str());
            for (int k = 0; k < 4; ++k)
                scene.setKey(scene.channelEnvelope(channel), k, (i + k) % 7 / 7.0);
            plinq::SliderEntry &s = bank->sliders[bank->sliderCount++];
            s.channel = channel;
            s.rangeMin = 0;
            s.rangeMax = 1;
            s.value = i / 64.0;
            s.color[0] = s.color[1] = s.color[2] = 1;
            s.flags = i % 3 == 0 ? plinq::SLIDER_ANGLE : i % 3 == 1 ? plinq::SLIDER_PERCENT : 0;
            plinq::copyText(s.label, plinq::LABEL_SIZE, name.c_str());
        }
        bank->labelWidth = 60;
        bank->width = 360;
        viewports().reset(640, 480 * 3);  // tall enough for all 64 rows
    }
    ~Bench() {
        host.instances().destroyAll();
        plinq::hostServices = plinq::HostServices{};
    }
    hostsim::Viewports &viewports() { return host.viewports(); }

    hostsim::Host host;
    MasterHandlerRecord record{};
    InstanceFuncs inst{};
    ItemFuncs item{};
    plinq::SliderBank *bank = nullptr;
    GizmoFuncs funcs{};
};

struct NoopAccess {
    CustomObjAccess access{};
    NoopAccess() {
        access.setColor = [](void *, const float *) {};
        access.setPattern = [](void *, int) {};
        access.setTexture = [](void *, int, const unsigned char *) {};
        access.setUVs = [](void *, const double *, const double *, const double *, const double *) {
        };
        access.line = [](void *, const double *, const double *, int) {};
        access.quad = [](void *, const double *, const double *, const double *, const double *,
                         int) {};
        access.text = [](void *, const double *, const char *, int, int) {};
    }
};

void BM_DrawNoop64(benchmark::State &state) {
    Bench b;
    NoopAccess noop;
    for (auto _ : state) {
        b.funcs.draw(b.bank, &noop.access);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawNoop64)->Name("Draw/Noop64");

void BM_DrawRecorded64(benchmark::State &state) {
    Bench b;
    hostsim::DrawRecorder recorder;
    for (auto _ : state) {
        recorder.clear();
        b.funcs.draw(b.bank, recorder.access());
        benchmark::DoNotOptimize(recorder.calls().data());
    }
    state.counters["calls"] = static_cast<double>(recorder.calls().size());
}
BENCHMARK(BM_DrawRecorded64)->Name("Draw/Recorded64");

void BM_DrawRendered64(benchmark::State &state) {
    Bench b;
    b.viewports().reset(640, 480);
    hostsim::DrawRecorder recorder;
    hostsim::Image image(640, 480);
    for (auto _ : state) {
        recorder.clear();
        b.funcs.draw(b.bank, recorder.access());
        image.fill(hostsim::VIEWPORT_BACKGROUND);
        hostsim::rasterize(recorder.calls(), image);
        benchmark::DoNotOptimize(image.bytes().data());
    }
}
BENCHMARK(BM_DrawRendered64)->Name("Draw/Rendered64")->Unit(benchmark::kMicrosecond);

// Times clearing and painting the bank's recorded draw at 1920 x 1080.
void rasterBench(benchmark::State &state, double bankWidth) {
    Bench b;
    b.viewports().reset(1920, 1080);
    b.bank->width = bankWidth;
    hostsim::DrawRecorder recorder;
    b.funcs.draw(b.bank, recorder.access());
    hostsim::Image image(1920, 1080);
    for (auto _ : state) {
        image.fill(hostsim::VIEWPORT_BACKGROUND);
        hostsim::rasterize(recorder.calls(), image);
        benchmark::DoNotOptimize(image.bytes().data());
    }
    state.counters["calls"] = static_cast<double>(recorder.calls().size());
}

void BM_RasterBank64(benchmark::State &state) {
    rasterBench(state, 360);
}
BENCHMARK(BM_RasterBank64)->Name("Raster/Bank64At1920x1080")->Unit(benchmark::kMillisecond);

void BM_RasterBank2e9Wide(benchmark::State &state) {
    rasterBench(state, 2e9);
}
BENCHMARK(BM_RasterBank2e9Wide)->Name("Raster/Bank2e9Wide")->Unit(benchmark::kMillisecond);

void BM_KnobDragStep(benchmark::State &state) {
    Bench b;
    NoopAccess noop;
    b.funcs.draw(b.bank, &noop.access);  // lay the bank out
    const int knob = 3 * 10;             // slider 10: keys at 0..3 s, one at the current time
    ToolEvent e{};
    b.funcs.down(b.bank, &e);
    b.funcs.start(b.bank, &e);
    int dx = 0;
    for (auto _ : state) {
        e.dx = dx;
        dx = (dx + 7) % 90;
        benchmark::DoNotOptimize(b.funcs.adjust(b.bank, &e, knob));
    }
    b.funcs.up(b.bank, &e);
}
BENCHMARK(BM_KnobDragStep)->Name("KnobDragStep");

}  // namespace

BENCHMARK_MAIN();
