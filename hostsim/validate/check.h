// One check of `hostsim validate`: a named function that runs in a forked
// child process (check_runner.h) and reports through a CheckContext. Each
// check registers itself in its own file (VALIDATE_CHECK below) with its
// name, place in the run, lowest level and summary; adding a check is
// adding that file.
//
// A check stops at its first finding. Anything it cannot report itself (a
// crash, a hang, a sanitizer's report) is seen by the parent, which names
// the check and the last phase the check announced.
#ifndef HOSTSIM_VALIDATE_CHECK_H
#define HOSTSIM_VALIDATE_CHECK_H

#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "hostsim/core/host_choices.h"

namespace hostsim {
namespace validate {

// What a check counts; printed after "ok" and in the summary of a level-10 run.
enum Count {
    COUNT_ACTIVATIONS,
    COUNT_SEQUENCES,
    COUNT_ROUND_TRIPS,
    COUNT_RECORDS,
    COUNT_ALLOCATIONS_FAILED,
    COUNT_STEPS,
    COUNT_DRAWS,
    COUNT_ACTIONS,
    COUNT_PRESSES,
    COUNT_HANDLE_STEPS,
    COUNT_RELOADS,
    COUNT_KINDS
};

// "activations", "sequences", ...
const char *countName(Count count);

// What the child leaves for the parent, in memory both share: written by
// the child as it goes, read by the parent once the child has ended, so
// that even a child killed half-way tells where it was.
struct SharedReport {
    char phase[512];     // the check's last announced phase
    char finding[2048];  // the first finding; empty when none
    char skipped[512];   // why the check did not run; empty when it ran
    int64_t counts[COUNT_KINDS];
};

// Options of the run that every check sees.
struct RunOptions {
    std::string modulePath;
    uint64_t seed = 0;      // the run's seed; each check derives its own from it
    int level = 1;          // 1..10
    std::string scenesDir;  // scene files made by the other build ("" for none)
    // The host's choices for every load of every check (--host-order,
    // --reader); unset, each check's loads take every order and reader in
    // turn (validate/module_host.h). The host-orders check takes them all.
    bool hostChosen = false;
    HostChoices host;
};

class CheckContext {
public:
    CheckContext(const RunOptions &options, uint64_t checkSeed, SharedReport *report);

    const RunOptions &options() const { return options_; }
    const std::string &modulePath() const { return options_.modulePath; }
    int level() const { return options_.level; }
    // `base` at level 1, raised with the level: 1x, 2x, 3x, 5x, 8x, 12x,
    // 20x, 30x, 50x, 100x.
    long scaled(long base) const;

    // The check's random numbers, from its own seed.
    std::mt19937_64 &rng() { return rng_; }
    // 0 .. n-1, for n >= 1.
    int pick(int n);
    uint32_t bits32() { return static_cast<uint32_t>(rng_()); }
    bool chance(int percent) { return pick(100) < percent; }

    // Where the check is now, shown when it crashes or hangs there.
    void phase(const std::string &text);
    void add(Count count, long n = 1) { report_->counts[count] += n; }
    int64_t counted(Count count) const { return report_->counts[count]; }

    // Records the first finding (later ones are dropped) with the phase it
    // happened in; returns false so that `return ctx.fail(...)` ends a step.
    bool fail(const std::string &why);
    bool failed() const { return report_->finding[0] != '\0'; }
    // The check cannot run here (what it needs is missing): it ends
    // without a verdict and is reported as skipped, with `why`. Returns
    // false like fail().
    bool skip(const std::string &why);

private:
    RunOptions options_;
    std::mt19937_64 rng_;
    SharedReport *report_;
};

using CheckFunc = void (*)(CheckContext &);

// A check's lowest level says from which --level on it is worth its time:
// 1 for a check that costs well under a second at level 1 natively (level 1
// is the smoke run: every level-1 check together in a few seconds) or that
// must find a fault at level 1; higher for one that is slow even at its
// base counts, or needs what a plain run may lack (a display). Above it the
// level only raises the check's counts (CheckContext::scaled).
struct CheckInfo {
    int order;            // place in the run and in --list, lowest first
    const char *name;     // as --only takes it
    int minLevel;         // the lowest --level it runs at; skipped below it
    const char *summary;  // one line for --list
    CheckFunc run;
};

// Every registered check, in the order they run.
const std::vector<CheckInfo> &allChecks();

// The checks a run at `level` takes from `checks`, in their order: those
// `only` names, or all of them when it names none. Without names a check
// above the level is still taken (runCheck reports it skipped, so the run
// shows what it left out); a check named at a level below its lowest is
// refused, as is a name no check has: false, with `*why` saying what to
// write instead.
bool chooseChecks(const std::vector<CheckInfo> &checks, const std::vector<std::string> &only,
                  int level, std::vector<const CheckInfo *> *chosen, std::string *why);

// What --list prints: a heading, then one line per check of `checks` with
// its name, its lowest level and its summary.
std::string checkList(const std::vector<CheckInfo> &checks);

// Adds a check to allChecks(); made by VALIDATE_CHECK, once per check.
struct CheckRegistration {
    explicit CheckRegistration(const CheckInfo &info);
};

#define VALIDATE_CHECK_JOIN2(a, b) a##b
#define VALIDATE_CHECK_JOIN(a, b) VALIDATE_CHECK_JOIN2(a, b)
// VALIDATE_CHECK(order, "name", minLevel, "summary", function) at namespace
// scope in the check's own file. The file must be linked whole (the
// program links the check files as objects, not from an archive).
#define VALIDATE_CHECK(...)                                                  \
    static const ::hostsim::validate::CheckRegistration VALIDATE_CHECK_JOIN( \
        checkRegistration, __LINE__)(::hostsim::validate::CheckInfo{__VA_ARGS__})

}  // namespace validate
}  // namespace hostsim

#endif
