#include "hostsim/validate/check.h"

#include <string.h>

namespace hostsim {
namespace validate {

namespace {

// Copies `text` into a fixed field of the shared report, cut to fit.
template <size_t N>
void put(char (&field)[N], const std::string &text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

const char *countName(Count count) {
    switch (count) {
        case COUNT_ACTIVATIONS:
            return "activations";
        case COUNT_SEQUENCES:
            return "sequences";
        case COUNT_ROUND_TRIPS:
            return "round trips";
        case COUNT_RECORDS:
            return "records tried";
        case COUNT_ALLOCATIONS_FAILED:
            return "allocations failed";
        case COUNT_STEPS:
            return "steps";
        case COUNT_DRAWS:
            return "draws";
        case COUNT_ACTIONS:
            return "panel actions";
        case COUNT_PRESSES:
            return "presses";
        case COUNT_HANDLE_STEPS:
            return "handle steps";
        case COUNT_RELOADS:
            return "reloads";
        case COUNT_KINDS:
            break;
    }
    return "?";
}

CheckContext::CheckContext(const RunOptions &options, uint64_t checkSeed, SharedReport *report)
    : options_(options), rng_(checkSeed), report_(report) {}

long CheckContext::scaled(long base) const {
    static const long factor[] = {1, 2, 3, 5, 8, 12, 20, 30, 50, 100};
    const int level = options_.level < 1 ? 1 : options_.level > 10 ? 10 : options_.level;
    return base * factor[level - 1];
}

int CheckContext::pick(int n) {
    return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<uint64_t>(n));
}

void CheckContext::phase(const std::string &text) {
    put(report_->phase, text);
}

bool CheckContext::fail(const std::string &why) {
    if (failed()) return false;
    std::string text = why;
    if (report_->phase[0]) text += std::string(" (while ") + report_->phase + ")";
    put(report_->finding, text);
    return false;
}

const std::vector<CheckInfo> &allChecks() {
    static const std::vector<CheckInfo> checks = {
        {"descriptor",
         "descriptor fields; activations at other versions and without each service; twice",
         checkDescriptor},
        {"lifecycle",
         "create, destroy, copy, descln, changeID; random sequences leave no callback, misuse or "
         "leak",
         checkLifecycle},
        {"round-trip",
         "random full banks saved, loaded and saved again byte-identical, in both encodings",
         checkRoundTrips},
        {"hostile-records",
         "truncated, random and mutated records: load survives, the bank saves and draws",
         checkHostileRecords},
        {"allocation-failure",
         "each allocation of create, load, copy, add-channel and rebind failed in turn",
         checkAllocationFailure},
        {"event-storms",
         "renames, rebuilds, deletions, remade channels and time changes against the path rules",
         checkEventStorms},
        {"drawing",
         "draws in extreme viewports and of hostile geometry: valid calls, no NaN, no allocation",
         checkDrawing},
        {"panel", "a seeded random user on the editing panel, out-of-range values included",
         checkPanel},
        {"interaction",
         "seeded presses on every gizmo handle against a model of keys, arrows, move, resize and "
         "collapse",
         checkInteraction},
        {"hot-path", "time changes on banks whose sliders are all bound allocate nothing",
         checkHotPath},
        {"reload",
         "the module file opened, used and closed again and again: nothing left behind, locale "
         "and floating-point environment unchanged",
         checkReload},
    };
    return checks;
}

}  // namespace validate
}  // namespace hostsim
