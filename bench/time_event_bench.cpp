// The time-change event, the master handler's per-frame cost.
//
// (a) TimeEvent/Bound64 against BareEvaluate/64 and BareEnvelopeAndEvaluate/64:
//     one event on a bank of 64 bound sliders, and plain loops of the same
//     64 envelope evaluations (with and without the channelEnvelope lookup
//     the event must make). The goal is 1.10 or less against the second.
// (b) TimeEvent/Unbound64/...: one event on a bank of 64 sliders whose paths
//     never resolve, in a scene of 1,000 or 10,000 objects with 20 channels
//     each; the host calls the event makes are counted and reported per
//     event. TimeEvent/Unbound64PathByPath runs the same pass resolving each
//     path on its own, as it was done before the pass kept what the scene
//     answered: the time of (b) is reported against it.
// (c) TimeEvent/SixteenBanks: one time change as the host sends it to 16
//     banks of 64 bound sliders in a scene of 10,000 objects.
//
// All run against hostsim's services, as the module would in the host. At
// the end main prints the figures `make bench` gates on (bench/gate.h).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/allocation.h"
#include "bank/slider_bank.h"
#include "bench/figures.h"
#include "bench/handler_host.h"
#include "binding/binding_upkeep.h"
#include "binding/channel_path.h"
#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "module/activation.h"
#include "tests/support/host_call_counter.h"
#include "tests/support/path_by_path_pass.h"
#include "runtime/host_services.h"

namespace {

constexpr int SLIDERS = 64;
constexpr int TIMES = 64;  // scene times cycled through, the same in both loops

// A host with the handler activated on it and one bank made through it.
struct Bench : plinq_bench::HandlerHost {
    Bench() {
        bank = static_cast<plinq::SliderBank *>(host.instances().create());
        for (int i = 0; i < TIMES; ++i) times[i] = 0.05 + 0.11 * i;
    }

    plinq::SliderBank *bank = nullptr;
    double times[TIMES];
};

// The least the event's refresh must ask of the host: for each slider its
// channel's envelope and one evaluation.
inline void bareRefresh(const ChannelInfo *ci, const EnvelopeFuncs *envelopes,
                        const HostChannel *channels, double time, double *values) {
    for (int i = 0; i < SLIDERS; ++i)
        values[i] = envelopes->evaluate(ci->channelEnvelope(channels[i]), time);
}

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

// bareRefresh alone. The gap between this and the bare loop is the host's
// channelEnvelope; the gap between this and the event is the module's own
// work.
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
        bareRefresh(ci, envelopes, channels, clock->time, values);
        benchmark::DoNotOptimize(values);
    }
}

// Objects with 20 channels each; 64 sliders whose paths name a channel
// that is not there. `firstName` picks the first name of each path.
std::unique_ptr<Bench> unboundBench(int objects, std::string (*firstName)(int)) {
    auto b = std::make_unique<Bench>();
    hostsim::Scene &s = b->host.scene();
    s.holdItemEvents();
    for (int o = 0; o < objects; ++o) {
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
    return b;
}

std::string unknownFirstName(int i) {
    return "Gone" + std::to_string(i);
}
std::string foundFirstName(int i) {
    return "Object" + std::to_string(i * 15);
}

// The host calls of one run of `pass` on the bank.
template <typename Pass>
long countCalls(Pass pass) {
    plinq_test::HostCallCounter counter;
    pass();
    return counter.count();
}

void reportCalls(benchmark::State &state, long calls) {
    state.counters["host_calls_per_event"] = static_cast<double>(calls);
    state.counters["host_calls_per_s"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsIterationInvariantRate);
}

void TimeEvent_Unbound64(benchmark::State &state, std::string (*firstName)(int)) {
    std::unique_ptr<Bench> b = unboundBench(static_cast<int>(state.range(0)), firstName);
    MasterAccess access{MASTER_EVENT_TIME, nullptr};
    long calls = countCalls([&] { plinq::onHandlerEvent(b->bank, &access); });
    for (auto _ : state) plinq::onHandlerEvent(b->bank, &access);
    reportCalls(state, calls);
    if (b->bank->sliders[0].channel) state.SkipWithError("a path resolved");
}

// The same pass with each path resolved on its own (bound sliders would add
// the same refresh to both; there are none).
void TimeEvent_Unbound64PathByPath(benchmark::State &state, std::string (*firstName)(int)) {
    std::unique_ptr<Bench> b = unboundBench(static_cast<int>(state.range(0)), firstName);
    long calls = countCalls([&] { plinq_test::rebindPathByPath(b->bank, 0.0); });
    for (auto _ : state) plinq_test::rebindPathByPath(b->bank, 0.0);
    reportCalls(state, calls);
    if (b->bank->sliders[0].channel) state.SkipWithError("a path resolved");
}

// 16 banks of 64 sliders bound to channels spread over 10,000 keyed
// objects; the host's time change reaches every bank.
void TimeEvent_SixteenBanks(benchmark::State &state) {
    constexpr int BANKS = 16;
    auto b = std::make_unique<Bench>();
    hostsim::Scene &s = b->host.scene();
    const int objects = static_cast<int>(state.range(0));
    addKeyedObjects(s, objects);
    std::vector<HostItem> items = s.items();
    for (int k = 0; k < BANKS; ++k) {
        plinq::SliderBank *bank =
            k == 0 ? b->bank : static_cast<plinq::SliderBank *>(b->host.instances().create());
        for (int i = 0; i < SLIDERS; ++i) {
            size_t o = static_cast<size_t>((k * SLIDERS + i) * 7919L % objects);
            HostChannel c = s.channels(s.itemChanGroup(items[o]))[static_cast<size_t>(i % 9)];
            plinq::SliderEntry &slider = bank->sliders[i];
            slider.pathCount = plinq::buildChannelPath(c, slider.path, plinq::PATH_SLOTS);
            slider.channel = c;
            slider.channelItem = items[o];
            plinq::installChannelCallback(bank, c);
        }
        bank->sliderCount = SLIDERS;
    }
    int t = 0;
    long calls = countCalls([&] { s.setTime(b->times[0]); });
    for (auto _ : state) {
        s.setTime(b->times[t]);
        t = (t + 1) % TIMES;
    }
    reportCalls(state, calls);
    state.counters["banks"] = BANKS;
}

}  // namespace

BENCHMARK(TimeEvent_Bound64);
BENCHMARK(BareEvaluate_64);
BENCHMARK(BareEnvelopeAndEvaluate_64);
BENCHMARK_CAPTURE(TimeEvent_Unbound64, first_name_unknown, unknownFirstName)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TimeEvent_Unbound64PathByPath, first_name_unknown, unknownFirstName)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TimeEvent_Unbound64, channel_missing_in_found_group, foundFirstName)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TimeEvent_Unbound64PathByPath, channel_missing_in_found_group, foundFirstName)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(TimeEvent_SixteenBanks)->Arg(10000)->Unit(benchmark::kMicrosecond);

namespace {

double monotonicNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return 1e9 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec);
}

// The event on 64 bound sliders against a bare loop of the calls it must
// make, timed in turns: each round times a batch of events and then a batch
// of bare loops, and the median of the rounds' ratios is taken. Runs made
// one after the other on this shared machine see different loads and their
// ratio wanders by tens of per cent; rounds a few microseconds apart see the
// same, and a round that another program interrupted falls out at the
// median.
double boundAgainstBareInTurns() {
    constexpr int ROUNDS = 4001, BATCH = 16;
    auto b = boundBench();
    TimeInfo *clock = b->host.scene().timeInfo();
    const ChannelInfo *ci = plinq::hostServices.channelInfo;
    const EnvelopeFuncs *envelopes = plinq::hostServices.envelopes;
    MasterAccess access{MASTER_EVENT_TIME, nullptr};
    HostChannel channels[SLIDERS];
    double values[SLIDERS];
    for (int i = 0; i < SLIDERS; ++i) channels[i] = b->bank->sliders[i].channel;
    std::vector<double> ratios;
    int t = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        double start = monotonicNanoseconds();
        for (int k = 0; k < BATCH; ++k) {
            clock->time = b->times[t];
            t = (t + 1) % TIMES;
            plinq::onHandlerEvent(b->bank, &access);
            benchmark::DoNotOptimize(b->bank->sliders[SLIDERS - 1].value);
        }
        double middle = monotonicNanoseconds();
        for (int k = 0; k < BATCH; ++k) {
            clock->time = b->times[t];
            t = (t + 1) % TIMES;
            bareRefresh(ci, envelopes, channels, clock->time, values);
            benchmark::DoNotOptimize(values);
        }
        double end = monotonicNanoseconds();
        if (end > middle) ratios.push_back((middle - start) / (end - middle));
    }
    if (ratios.empty()) return 0.0;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

// The figures make bench checks, from what the runs measured.
void printFigures(const plinq_bench::FigureReporter &r, plinq_bench::Gate &gate) {
    // A pass over unresolvable paths must read the top level once: n + 1
    // `nextGroup` and n `groupName` calls for n groups, the least any pass
    // can ask, with 10% and one call per slider to spare.
    for (int objects : {1000, 10000}) {
        std::string name = "TimeEvent_Unbound64/first_name_unknown/" + std::to_string(objects);
        std::string figure = "unresolvable paths, " + std::to_string(objects) + " objects";
        double calls = r.counter(name, "host_calls_per_event");
        if (calls < 0)
            gate.missing(figure, true);
        else
            gate.figure(figure, calls, "host calls per event",
                        static_cast<int>(1.1 * (2.0 * objects + 1 + SLIDERS)), true);
    }
    {
        double a = r.time("TimeEvent_Unbound64/first_name_unknown/1000");
        double p = r.time("TimeEvent_Unbound64PathByPath/first_name_unknown/1000");
        const char *figure = "unresolvable paths, 1000 objects, time against path by path";
        if (a > 0 && p > 0)
            gate.figure(figure, 100.0 * a / p, "%", 5.0, false, 1);
        else
            gate.missing(figure, false);
        a = r.time("TimeEvent_Unbound64/channel_missing_in_found_group/1000");
        p = r.time("TimeEvent_Unbound64PathByPath/channel_missing_in_found_group/1000");
        if (a > 0 && p > 0)
            printf(
                "(paths whose channel is missing from a found group, time against path by path: "
                "%.1f %%)\n",
                100.0 * a / p);
    }

    // Bound sliders: two calls each (the envelope, one evaluation), and the
    // event's time against the same calls made in a bare loop.
    {
        auto b = boundBench();
        MasterAccess access{MASTER_EVENT_TIME, nullptr};
        long calls = countCalls([&] { plinq::onHandlerEvent(b->bank, &access); });
        gate.figure("bound sliders", static_cast<double>(calls), "host calls per event",
                    2.0 * SLIDERS, true);
    }
    double event = r.time("TimeEvent_Bound64");
    double bare = r.time("BareEvaluate_64");
    double lookedUp = r.time("BareEnvelopeAndEvaluate_64");
    if (event > 0 && lookedUp > 0 && bare > 0)
        printf(
            "(bound sliders, separate runs: %.3f against channelEnvelope + evaluate, %.3f "
            "against evaluate alone)\n",
            event / lookedUp, event / bare);
    gate.figure("bound sliders, time against bare channelEnvelope + evaluate",
                boundAgainstBareInTurns(), "ratio", 1.10, false, 3);

    double sixteen = r.time("TimeEvent_SixteenBanks/10000");
    if (sixteen > 0)
        gate.figure("16 banks x 64 bound sliders, 10000 objects", sixteen / 1000.0,
                    "us per time change", 1000.0, false, 1);
    else
        gate.missing("16 banks x 64 bound sliders, 10000 objects", false);
}

}  // namespace

int main(int argc, char **argv) {
    return plinq_bench::runBenchmarks(argc, argv, printFigures);
}
