// The time-change event, the master handler's per-frame cost.
//
// (a) TimeEvent/Bound64 against BareEvaluate/64: one event on a bank of 64
//     bound sliders, and a plain loop of the same 64 envelope evaluations.
//     The ratio of the two is printed at the end; the goal is 1.10 or less.
// (b) TimeEvent/Unbound64/...: one event on a bank of 64 sliders whose paths
//     never resolve, in a scene of 1,000 objects with 20 channels each; the
//     host calls the event makes are counted and reported per event.
//
// Both run against hostsim's services, as the module would in the host.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bank/allocation.h"
#include "bank/slider_bank.h"
#include "binding/binding_upkeep.h"
#include "binding/channel_path.h"
#include "host/master_handler.h"
#include "hostsim/host/host.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "module/activation.h"
#include "tests/support/host_call_counter.h"

namespace {

constexpr int SLIDERS = 64;
constexpr int TIMES = 64;  // scene times cycled through, the same in both loops

// A host with the handler activated on it and one bank made through it.
struct Bench {
    Bench() {
        record.inst = &inst;
        record.item = &item;
        if (plinq::activateHandler(4, host.globalFunc(), &record, nullptr) != 0)
            fprintf(stderr, "handler activation failed\n");
        host.instances().setHandler(record);
        bank = static_cast<plinq::SliderBank *>(host.instances().create());
        for (int i = 0; i < TIMES; ++i) times[i] = 0.05 + 0.11 * i;
    }
    ~Bench() {
        host.instances().destroyAll();
        plinq::hostServices = plinq::HostServices{};
    }

    hostsim::Host host;
    MasterHandlerRecord record{};
    InstanceFuncs inst{};
    ItemFuncs item{};
    plinq::SliderBank *bank = nullptr;
    double times[TIMES];
};

// Objects with the standard channels, each channel keyed every second.
void addKeyedObjects(hostsim::Scene &s, int objects) {
    s.holdItemEvents();
    for (int o = 0; o < objects; ++o) {
        HostItem item = s.addObject(("Object" + std::to_string(o)).c_str());
        s.addStandardChannels(item);
        for (HostChannel c : s.channels(s.itemChanGroup(item)))
            for (int k = 0; k < 8; ++k) s.setKey(s.channelEnvelope(c), k, (k * 7 + o) % 5);
    }
    s.releaseItemEvents();
}

std::unique_ptr<Bench> boundBench() {
    auto b = std::make_unique<Bench>();
    hostsim::Scene &s = b->host.scene();
    addKeyedObjects(s, 8);  // 72 channels
    std::vector<HostChannel> channels = s.channelsBelow(s.rootGroup());
    for (int i = 0; i < SLIDERS; ++i) {
        plinq::SliderEntry &slider = b->bank->sliders[i];
        slider.pathCount = plinq::buildChannelPath(channels[i], slider.path, plinq::PATH_SLOTS);
        slider.channel = channels[i];
        slider.channelItem = plinq::findChannelOwner(channels[i]);
        plinq::hostServices.channelInfo->setChannelEvent(channels[i], plinq::onChannelEvent,
                                                         b->bank);
    }
    b->bank->sliderCount = SLIDERS;
    return b;
}

void TimeEvent_Bound64(benchmark::State &state) {
    std::unique_ptr<Bench> b = boundBench();
    TimeInfo *clock = b->host.scene().timeInfo();
    MasterAccess access{MASTER_EVENT_TIME, nullptr};
    int t = 0;
    for (auto _ : state) {
        clock->time = b->times[t];
        t = (t + 1) % TIMES;
        plinq::onHandlerEvent(b->bank, &access);
        benchmark::DoNotOptimize(b->bank->sliders[SLIDERS - 1].value);
    }
    state.counters["sliders"] = SLIDERS;
}

void BareEvaluate_64(benchmark::State &state) {
    std::unique_ptr<Bench> b = boundBench();
    hostsim::Scene &s = b->host.scene();
    TimeInfo *clock = s.timeInfo();
    const EnvelopeFuncs *envelopes = plinq::hostServices.envelopes;
    HostEnvelope env[SLIDERS];
    double values[SLIDERS];
    for (int i = 0; i < SLIDERS; ++i) env[i] = s.channelEnvelope(b->bank->sliders[i].channel);
    int t = 0;
    for (auto _ : state) {
        clock->time = b->times[t];
        t = (t + 1) % TIMES;
        const double time = clock->time;
        for (int i = 0; i < SLIDERS; ++i) values[i] = envelopes->evaluate(env[i], time);
        benchmark::DoNotOptimize(values);
    }
}

// The least the event's refresh must ask of the host: for each slider its
// channel's envelope and one evaluation. The gap between this and the bare
// loop is the host's channelEnvelope; the gap between this and the event is
// the module's own work.
void BareEnvelopeAndEvaluate_64(benchmark::State &state) {
    std::unique_ptr<Bench> b = boundBench();
    TimeInfo *clock = b->host.scene().timeInfo();
    const ChannelInfo *ci = plinq::hostServices.channelInfo;
    const EnvelopeFuncs *envelopes = plinq::hostServices.envelopes;
    HostChannel channels[SLIDERS];
    double values[SLIDERS];
    for (int i = 0; i < SLIDERS; ++i) channels[i] = b->bank->sliders[i].channel;
    int t = 0;
    for (auto _ : state) {
        clock->time = b->times[t];
        t = (t + 1) % TIMES;
        const double time = clock->time;
        for (int i = 0; i < SLIDERS; ++i)
            values[i] = envelopes->evaluate(ci->channelEnvelope(channels[i]), time);
        benchmark::DoNotOptimize(values);
    }
}

// 1,000 objects with 20 channels each; 64 sliders whose paths name a
// channel that is not there. `firstName` picks the first name of each path.
void TimeEvent_Unbound64(benchmark::State &state, std::string (*firstName)(int)) {
    auto b = std::make_unique<Bench>();
    hostsim::Scene &s = b->host.scene();
    s.holdItemEvents();
    for (int o = 0; o < 1000; ++o) {
        HostItem item = s.addObject(("Object" + std::to_string(o)).c_str());
        for (int c = 0; c < 20; ++c)
            s.addChannel(s.itemChanGroup(item), ("Channel" + std::to_string(c)).c_str());
    }
    s.releaseItemEvents();
    for (int i = 0; i < SLIDERS; ++i) {
        plinq::SliderEntry &slider = b->bank->sliders[i];
        slider.path[0] = plinq::copyName(firstName(i).c_str());
        slider.path[1] = plinq::copyName("Missing");
        slider.pathCount = 2;
    }
    b->bank->sliderCount = SLIDERS;

    MasterAccess access{MASTER_EVENT_TIME, nullptr};
    long calls;
    {
        plinq_test::HostCallCounter counter;
        plinq::onHandlerEvent(b->bank, &access);
        calls = counter.count();
    }
    for (auto _ : state) plinq::onHandlerEvent(b->bank, &access);
    state.counters["host_calls_per_event"] = static_cast<double>(calls);
    state.counters["host_calls_per_s"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsIterationInvariantRate);
    if (b->bank->sliders[0].channel) state.SkipWithError("a path resolved");
}

// CPU time per iteration by benchmark name (the median when repeated), so
// that main can print the ratios of (a). CPU time, not wall time: the
// machine is shared and wall time carries other programs' turns.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.error_occurred) continue;
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                median[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration)
                single[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double cpuTime(const std::string &name) const {
        auto m = median.find(name);
        if (m != median.end()) return m->second;
        auto s = single.find(name);
        return s != single.end() ? s->second : 0.0;
    }

private:
    std::map<std::string, double> median, single;
};

}  // namespace

BENCHMARK(TimeEvent_Bound64);
BENCHMARK(BareEvaluate_64);
BENCHMARK(BareEnvelopeAndEvaluate_64);
BENCHMARK_CAPTURE(TimeEvent_Unbound64, first_name_unknown, [](int i) {
    return "Gone" + std::to_string(i);
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TimeEvent_Unbound64, channel_missing_in_found_group, [](int i) {
    return "Object" + std::to_string(i * 15);
})->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double event = reporter.cpuTime("TimeEvent_Bound64");
    const double bare = reporter.cpuTime("BareEvaluate_64");
    const double lookedUp = reporter.cpuTime("BareEnvelopeAndEvaluate_64");
    if (event > 0 && bare > 0)
        printf("time event on 64 bound sliders / 64 bare evaluate calls: %.3f (goal <= 1.10)\n",
               event / bare);
    if (event > 0 && lookedUp > 0)
        printf("time event / 64 bare channelEnvelope + evaluate calls: %.3f\n", event / lookedUp);
    benchmark::Shutdown();
    return 0;
}
