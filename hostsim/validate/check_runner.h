// Runs one check in a forked child with a time limit, so that a crash, a
// hang or a sanitizer's report is a finding about that check and the run
// goes on with the next.
#ifndef HOSTSIM_VALIDATE_CHECK_RUNNER_H
#define HOSTSIM_VALIDATE_CHECK_RUNNER_H

#include <stdint.h>

#include <string>

#include "hostsim/validate/check.h"

namespace hostsim {
namespace validate {

struct CheckOutcome {
    enum Status { PASS, FAIL, SKIP };
    Status status = FAIL;
    std::string reason;  // FAIL: the finding; SKIP: why the check did not run
    std::string phase;   // the check's last announced phase
    std::string output;  // what the child wrote (stdout and stderr), cut to 64 KiB
    double seconds = 0;
    int64_t counts[COUNT_KINDS] = {};
};

// The seed a check uses in a run with `runSeed`: the same check always gets
// the same seed from the same run seed, whatever else runs.
uint64_t checkSeed(uint64_t runSeed, const char *checkName);

// Forks, runs `check` in the child and waits for it at most `timeLimit`
// seconds (then kills it). A check whose lowest level is above the run's
// is skipped without a child.
CheckOutcome runCheck(const CheckInfo &check, const RunOptions &options, double timeLimit);

// Runs `probe` in a forked child (time limit as above): true when it exits
// with status 0. `output` gets what the child wrote, `why` what went wrong.
bool runProbe(int (*probe)(const RunOptions &), const RunOptions &options, double timeLimit,
              std::string *why);

}  // namespace validate
}  // namespace hostsim

#endif
