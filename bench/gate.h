// The lines `make bench` prints, one per figure:
//   NAME: VALUE UNIT (target TARGET): met
//   NAME: VALUE UNIT (target TARGET): not met
// Counted figures (host calls, instructions) are the same on every machine
// and decide the exit status; times, measured on a shared machine, are
// reported as ratios of runs made side by side and decide nothing.
#ifndef PLINQ_BENCH_GATE_H
#define PLINQ_BENCH_GATE_H

#include <stdio.h>

#include <string>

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

}  // namespace plinq_bench

#endif
