// What the benchmark programs measured, and the lines `make bench` prints
// from it, one per figure:
//   NAME: VALUE UNIT (target TARGET): met
//   NAME: VALUE UNIT (target TARGET): not met
// Counted figures (host calls, instructions) are the same on every machine
// and decide the exit status; times, measured on a shared machine, are
// reported as ratios of runs made side by side and decide nothing.
#ifndef PLINQ_BENCH_FIGURES_H
#define PLINQ_BENCH_FIGURES_H

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

namespace plinq_bench {

// 2001 as "2,001"; fractions keep `decimals` places.
inline std::string grouped(double value, int decimals = 0) {
    char digits[64];
    snprintf(digits, sizeof digits, "%.*f", decimals, value < 0 ? -value : value);
    std::string text(digits);
    size_t point = text.find('.');
    size_t end = point == std::string::npos ? text.size() : point;
    for (size_t at = end; at > 3; at -= 3) text.insert(at - 3, ",");
    return value < 0 ? "-" + text : text;
}

class Gate {
public:
    // Prints one figure, met when it is not above its target. `counted`
    // figures that are not met make the exit status 1.
    void figure(const std::string &name, double value, const std::string &unit, double target,
                bool counted, int decimals = 0) {
        bool met = value <= target;
        printf("%s: %s %s (target <= %s): %s\n", name.c_str(), grouped(value, decimals).c_str(),
               unit.c_str(), grouped(target, decimals).c_str(), met ? "met" : "not met");
        if (counted && !met) failed_ = true;
    }
    // A figure that could not be measured counts as not met.
    void missing(const std::string &name, bool counted) {
        printf("%s: not measured (target not checked): not met\n", name.c_str());
        if (counted) failed_ = true;
    }
    int exitStatus() const { return failed_ ? 1 : 0; }

private:
    bool failed_ = false;
};

// Each benchmark's time per iteration in nanoseconds (CPU time, or the
// manual time of benchmarks that measure their own) and its counters, by
// function name and arguments ("SceneLoad/1000/16"); the median when the
// runs are repeated. CPU time, not wall time: the machine is shared and
// wall time carries other programs' turns.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures are read from the output by scripts/bench.
    FigureReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.error_occurred) continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Figures &f = (median ? medians_ : singles_)[name];
            double time = run.run_name.time_type == "manual_time" ? run.GetAdjustedRealTime()
                                                                  : run.GetAdjustedCPUTime();
            f.time = time * nanosecondsPer(run.time_unit);
            for (const auto &counter : run.counters) f.counters[counter.first] = counter.second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Nanoseconds per iteration; 0 when the benchmark did not run.
    double time(const std::string &name) const {
        const Figures *f = find(name);
        return f ? f->time : 0.0;
    }
    // The counter's value; -1 when the benchmark did not run or has none.
    double counter(const std::string &name, const std::string &key) const {
        const Figures *f = find(name);
        if (!f) return -1.0;
        auto c = f->counters.find(key);
        return c != f->counters.end() ? c->second : -1.0;
    }

private:
    struct Figures {
        double time = 0.0;
        std::map<std::string, double> counters;
    };
    const Figures *find(const std::string &name) const {
        auto m = medians_.find(name);
        if (m != medians_.end()) return &m->second;
        auto s = singles_.find(name);
        return s != singles_.end() ? &s->second : nullptr;
    }
    // The adjusted times come in the run's unit.
    static double nanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1.0;
        }
    }
    std::map<std::string, Figures> medians_, singles_;
};

// A benchmark program's main: runs the benchmarks the arguments select,
// then `printFigures` prints what they measured; the result is the exit
// status.
inline int runBenchmarks(int argc, char **argv,
                         void (*printFigures)(const FigureReporter &, Gate &)) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Gate gate;
    printFigures(reporter, gate);
    benchmark::Shutdown();
    return gate.exitStatus();
}

}  // namespace plinq_bench

#endif
