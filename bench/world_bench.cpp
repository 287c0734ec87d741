// The scene's per-frame costs as rigs grow.
//
// Evaluate/<keys>: one Scene::evaluate on an envelope of 10, 1,000 or
// 100,000 keys, at times spread over its keys (a different time each call,
// so the search goes its whole depth). The goal is that 100,000 keys cost
// at most twice what 10 do, counted in instructions: scripts/bench runs
// `--evaluate-once=<keys>` under callgrind, which makes the same calls once
// and counts only what Scene::evaluate executes.
//
// Pose/<bones>: WorldPose::compute of an object with a 31-bone skeleton
// (a spine, two arms, two legs and a head), or 1,000 such rigs, every
// channel keyed at two times: the transform pass the window makes for each
// frame it paints.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/skeleton.h"
#include "hostsim/core/host.h"
#include "hostsim/world/scene.h"
#include "hostsim/world/transforms.h"

namespace {

constexpr int TIMES = 1024;  // evaluation times cycled through, the same for every size

struct Envelope {
    hostsim::Host host;
    HostEnvelope env = nullptr;
    double times[TIMES];
    explicit Envelope(int keys) {
        hostsim::Scene &s = host.scene();
        HostItem item = s.addObject("Keyed");
        env = s.channelEnvelope(s.addChannel(s.itemChanGroup(item), "Value"));
        for (int k = 0; k < keys; ++k) s.setKey(env, k / 30.0, (k * 7919) % 101 / 10.0);
        // Times between keys, spread over the whole range in a scrambled
        // order (a multiplicative step through the 1024 slots).
        const double last = (keys - 1) / 30.0;
        for (int i = 0; i < TIMES; ++i) times[i] = last * ((i * 389 % TIMES) + 0.5) / TIMES;
    }
};

// The loop callgrind counts: TIMES evaluations, nothing else inside
// Scene::evaluate.
double evaluateAll(Envelope &e) {
    double sum = 0;
    for (int i = 0; i < TIMES; ++i) sum += e.host.scene().evaluate(e.env, e.times[i]);
    return sum;
}

void Evaluate(benchmark::State &state) {
    Envelope e(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.host.scene().evaluate(e.env, e.times[i]));
        i = (i + 1) % TIMES;
    }
}
BENCHMARK(Evaluate)->Arg(10)->Arg(1000)->Arg(100000);

void Pose(benchmark::State &state) {
    const int rigs = static_cast<int>(state.range(0));
    hostsim::Host host;
    hostsim::Scene &s = host.scene();
    s.holdItemEvents();
    for (int r = 0; r < rigs; ++r)
        plinq_bench::addSkeleton(s, ("Rig" + std::to_string(r)).c_str(), r);
    s.releaseItemEvents();
    hostsim::WorldPose pose;
    double t = 0;
    for (auto _ : state) {
        t = t < 1 ? t + 1 / 30.0 : 0;
        pose.compute(s, t);
        benchmark::DoNotOptimize(pose.at(pose.size() - 1).t[0]);
    }
    state.counters["items"] = static_cast<double>(pose.size());
}
BENCHMARK(Pose)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

void printFigures(const plinq_bench::FigureReporter &r, plinq_bench::Gate &) {
    const double few = r.time("Evaluate/10"), many = r.time("Evaluate/100000");
    if (few > 0 && many > 0)
        printf(
            "(Scene::evaluate: %.1f ns at 10 keys, %.1f ns at 100,000 keys; instructions are "
            "counted by scripts/bench)\n",
            few, many);
    const double pose = r.time("Pose/1");
    if (pose > 0) printf("(WorldPose::compute of a 31-bone rig: %.2f us)\n", pose / 1e3);
}

}  // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        int keys = 0;
        if (sscanf(argv[i], "--evaluate-once=%d", &keys) != 1 || keys < 1) continue;
        Envelope e(keys);
        const double sum = evaluateAll(e);
        return sum == sum ? 0 : 1;  // used, so the loop is kept
    }
    return plinq_bench::runBenchmarks(argc, argv, printFigures);
}
