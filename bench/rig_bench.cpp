// Rigs: the import of a motion capture and a time change on a bank bound to
// its channels. The rig is Assimp's test model BVH/01_01.bvh ("Hips" and 37
// bones, 2752 frames at 120 fps, 264,438 keys), which is not ours to
// commit: without it (PLINQ_RIG_MODELS) every figure is skipped, saying
// why, and the program still succeeds.
//
// (a) RigImport against AssimpRead: hostsim::importRig of the file against
//     Assimp's own Importer::ReadFile of it with the flags and settings the
//     import reads with; times reported only. scripts/bench counts both in
//     instructions with callgrind (`--import-once`, `--assimp-once`) and
//     holds the import to 1.5 times the reading.
// (b) RigTimeEvent/Bound64: one time change on a bank of 64 sliders bound
//     to the rig's rotation channels (2752 keys each), against
//     RigBareEnvelopeAndEvaluate/64, the same channelEnvelope and evaluate
//     calls in a bare loop. The event's host calls are counted: the floor
//     is those two calls per slider, as for any scene (time_event_bench).
//     `--event-once` and `--bare-once` run 1000 of each for callgrind.
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <assimp/Importer.hpp>
#include <memory>
#include <string>
#include <vector>

#include "bank/slider_bank.h"
#include "bench/figures.h"
#include "bench/handler_host.h"
#include "binding/binding_upkeep.h"
#include "binding/channel_path.h"
#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "module/activation.h"
#include "runtime/host_services.h"
#include "tests/support/host_call_counter.h"

namespace {

const std::string RIG = std::string(PLINQ_RIG_MODELS) + "/BVH/01_01.bvh";
constexpr const char *SERVER = "plinq_Sliders";
constexpr int SLIDERS = 64;
constexpr int TIMES = 64;        // scene times cycled through, the same in both loops
constexpr int ONCE_RUNS = 1000;  // events (or bare loops) of one --event-once run

bool haveRig() {
    struct stat st;
    return stat(RIG.c_str(), &st) == 0;
}

std::string skipReason() {
    return "Assimp's test model " + RIG + " is not there (scripts/install-deps fetches it)";
}

bool importOnce(hostsim::SceneDocument *doc) {
    hostsim::RigImportReport report;
    std::string error;
    if (hostsim::importRig(RIG, hostsim::RigImportOptions(), doc, &report, &error)) return true;
    fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// Assimp reading the file as hostsim/rig/rig_assimp.cpp asks it to: the
// node tree as it is (its validation only), FBX pivots folded.
bool assimpOnce() {
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    const aiScene *scene = importer.ReadFile(RIG.c_str(), aiProcess_ValidateDataStructure);
    if (!scene) fprintf(stderr, "%s: %s\n", RIG.c_str(), importer.GetErrorString());
    return scene != nullptr;
}

void RigImport(benchmark::State &state) {
    if (!haveRig()) return state.SkipWithError(skipReason().c_str());
    for (auto _ : state) {
        hostsim::SceneDocument doc;
        if (!importOnce(&doc)) return state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(doc.channels.data());
    }
}

void AssimpRead(benchmark::State &state) {
    if (!haveRig()) return state.SkipWithError(skipReason().c_str());
    for (auto _ : state)
        if (!assimpOnce()) return state.SkipWithError("Assimp failed");
}

// The imported rig loaded into a host with the handler, and one bank whose
// 64 sliders are bound to the first 64 rotation channels in host order.
struct RigBank : plinq_bench::HandlerHost {
    bool ready = false;
    plinq::SliderBank *bank = nullptr;
    HostChannel channels[SLIDERS] = {};
    double times[TIMES];

    RigBank() {
        for (int i = 0; i < TIMES; ++i) times[i] = 0.05 + 0.31 * i;  // within the 22.9 s
        hostsim::SceneDocument doc;
        std::string error;
        if (!importOnce(&doc)) return;
        session.setServer(SERVER);
        if (!session.loadScene(doc, &error)) {
            fprintf(stderr, "load failed: %s\n", error.c_str());
            return;
        }
        hostsim::Scene &s = host.scene();
        bank = static_cast<plinq::SliderBank *>(host.instances().create());
        int n = 0;
        for (HostChannel c : s.channelsBelow(s.rootGroup())) {
            if (n == SLIDERS) break;
            if (strncmp(s.channelName(c), "Rotation.", 9) != 0) continue;
            plinq::SliderEntry &slider = bank->sliders[n];
            slider.pathCount = plinq::buildChannelPath(c, slider.path, plinq::PATH_SLOTS);
            slider.channel = c;
            slider.channelItem = plinq::findChannelOwner(c);
            plinq::installChannelCallback(bank, c);
            channels[n++] = c;
        }
        bank->sliderCount = n;
        ready = n == SLIDERS;
        if (!ready) fprintf(stderr, "the rig has %d rotation channels, not %d\n", n, SLIDERS);
    }
};

void RigTimeEvent_Bound64(benchmark::State &state) {
    if (!haveRig()) return state.SkipWithError(skipReason().c_str());
    RigBank b;
    if (!b.ready) return state.SkipWithError("no rig bank");
    TimeInfo *clock = b.host.scene().timeInfo();
    MasterAccess access{MASTER_EVENT_TIME, nullptr};
    int t = 0;
    for (auto _ : state) {
        clock->time = b.times[t];
        t = (t + 1) % TIMES;
        plinq::onHandlerEvent(b.bank, &access);
        benchmark::DoNotOptimize(b.bank->sliders[SLIDERS - 1].value);
    }
}

}  // namespace

// The least a time change must ask of the host for the bank: each
// slider's envelope and one evaluation. Outside the anonymous namespace
// and never inlined, so that callgrind finds it by name.
namespace rig_bench {
__attribute__((noinline)) void bareRefresh(const HostChannel *channels, double time,
                                           double *values) {
    const ChannelInfo *ci = plinq::hostServices.channelInfo;
    const EnvelopeFuncs *envelopes = plinq::hostServices.envelopes;
    for (int i = 0; i < SLIDERS; ++i)
        values[i] = envelopes->evaluate(ci->channelEnvelope(channels[i]), time);
}

__attribute__((noinline)) void timeEvents(plinq::SliderBank *bank, TimeInfo *clock,
                                          const double *times, int runs) {
    MasterAccess access{MASTER_EVENT_TIME, nullptr};
    for (int r = 0; r < runs; ++r) {
        clock->time = times[r % TIMES];
        plinq::onHandlerEvent(bank, &access);
    }
}

__attribute__((noinline)) void bareRefreshes(const HostChannel *channels, const double *times,
                                             int runs, double *values) {
    for (int r = 0; r < runs; ++r) bareRefresh(channels, times[r % TIMES], values);
}
}  // namespace rig_bench

namespace {

void RigBareEnvelopeAndEvaluate_64(benchmark::State &state) {
    if (!haveRig()) return state.SkipWithError(skipReason().c_str());
    RigBank b;
    if (!b.ready) return state.SkipWithError("no rig bank");
    double values[SLIDERS];
    int t = 0;
    for (auto _ : state) {
        rig_bench::bareRefresh(b.channels, b.times[t], values);
        t = (t + 1) % TIMES;
        benchmark::DoNotOptimize(values);
    }
}

void printFigures(const plinq_bench::FigureReporter &r, plinq_bench::Gate &gate) {
    if (!haveRig()) {
        printf("(rig figures skipped: %s)\n", skipReason().c_str());
        return;
    }
    double imported = r.time("RigImport"), read = r.time("AssimpRead");
    if (imported > 0 && read > 0)
        printf("(rig import of 01_01.bvh: %.1f ms, Assimp's reading alone %.1f ms, %.2f times)\n",
               imported / 1e6, read / 1e6, imported / read);

    // Bound sliders: two calls each (the envelope, one evaluation), however
    // many keys each channel holds.
    const char *figure = "rig, 64 sliders bound to its rotation channels";
    RigBank b;
    if (!b.ready) {
        gate.missing(figure, true);
        return;
    }
    MasterAccess access{MASTER_EVENT_TIME, nullptr};
    b.host.scene().timeInfo()->time = b.times[1];
    plinq_test::HostCallCounter counter;
    plinq::onHandlerEvent(b.bank, &access);
    gate.figure(figure, static_cast<double>(counter.count()), "host calls per event", 2.0 * SLIDERS,
                true);
    double event = r.time("RigTimeEvent_Bound64"), bare = r.time("RigBareEnvelopeAndEvaluate_64");
    if (event > 0 && bare > 0)
        printf("(rig, 64 bound sliders: %.3f times the bare channelEnvelope + evaluate)\n",
               event / bare);
}

}  // namespace

BENCHMARK(RigImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AssimpRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RigTimeEvent_Bound64);
BENCHMARK(RigBareEnvelopeAndEvaluate_64);

int main(int argc, char **argv) {
    // One run of one thing, for callgrind (scripts/bench): exit status 2
    // when the rig is not there.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a != "--import-once" && a != "--assimp-once" && a != "--event-once" &&
            a != "--bare-once")
            continue;
        if (!haveRig()) {
            fprintf(stderr, "%s\n", skipReason().c_str());
            return 2;
        }
        if (a == "--import-once") {
            hostsim::SceneDocument doc;
            return importOnce(&doc) ? 0 : 1;
        }
        if (a == "--assimp-once") return assimpOnce() ? 0 : 1;
        RigBank b;
        if (!b.ready) return 1;
        if (a == "--event-once") {
            rig_bench::timeEvents(b.bank, b.host.scene().timeInfo(), b.times, ONCE_RUNS);
        } else {
            double values[SLIDERS];
            rig_bench::bareRefreshes(b.channels, b.times, ONCE_RUNS, values);
        }
        return 0;
    }
    return plinq_bench::runBenchmarks(argc, argv, printFigures);
}
