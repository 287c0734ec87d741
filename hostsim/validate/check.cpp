#include "hostsim/validate/check.h"

#include <stdio.h>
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

bool CheckContext::skip(const std::string &why) {
    if (!failed() && !report_->skipped[0]) put(report_->skipped, why);
    return false;
}

namespace {

// Filled by the checks' registrations while the program starts; read once
// main has begun.
std::vector<CheckInfo> &registry() {
    static std::vector<CheckInfo> checks;
    return checks;
}

}  // namespace

CheckRegistration::CheckRegistration(const CheckInfo &info) {
    std::vector<CheckInfo> &checks = registry();
    auto at = checks.begin();
    while (at != checks.end() && at->order <= info.order) ++at;
    checks.insert(at, info);
}

const std::vector<CheckInfo> &allChecks() {
    return registry();
}

bool chooseChecks(const std::vector<CheckInfo> &checks, const std::vector<std::string> &only,
                  int level, std::vector<const CheckInfo *> *chosen, std::string *why) {
    chosen->clear();
    for (const std::string &name : only) {
        const CheckInfo *named = nullptr;
        for (const CheckInfo &c : checks)
            if (name == c.name) named = &c;
        if (!named) {
            *why = "no check named \"" + name + "\" (see --list)";
            return false;
        }
        // Running it anyway would pass off a check that cannot work here
        // (or that its level keeps out of quick runs) as a pass at this
        // level; asking for the level makes the replay line say it too.
        if (level < named->minLevel) {
            *why = "\"" + name + "\" runs from level " + std::to_string(named->minLevel) +
                   " on, not at level " + std::to_string(level) + " (add --level " +
                   std::to_string(named->minLevel) + ")";
            return false;
        }
    }
    for (const CheckInfo &c : checks) {
        bool wanted = only.empty();
        for (const std::string &name : only) wanted |= name == c.name;
        if (wanted) chosen->push_back(&c);
    }
    return true;
}

std::string checkList(const std::vector<CheckInfo> &checks) {
    std::string text = "check               from level  what it does\n";
    for (const CheckInfo &c : checks) {
        char line[64];
        snprintf(line, sizeof line, "%-19s %10d  ", c.name, c.minLevel);
        text += line;
        text += c.summary;
        text += '\n';
    }
    return text;
}

}  // namespace validate
}  // namespace hostsim
