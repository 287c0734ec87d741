// The JUnit XML report of a validate run, for CI systems.
#ifndef HOSTSIM_VALIDATE_JUNIT_H
#define HOSTSIM_VALIDATE_JUNIT_H

#include <stdio.h>

#include <string>
#include <vector>

#include "hostsim/validate/check_runner.h"

namespace hostsim {
namespace validate {

struct JUnitCase {
    std::string name;
    CheckOutcome outcome;
};

// One <testsuite> named after the module file, one <testcase> per check;
// the run's seed and level as properties.
void writeJUnit(FILE *out, const std::string &modulePath, const RunOptions &options,
                const std::vector<JUnitCase> &cases);

}  // namespace validate
}  // namespace hostsim

#endif
