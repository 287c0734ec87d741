// Runs a program of the build (through the emulator in the i386 build) and
// captures its exit status and output, for tests of command-line tools.
#ifndef PLINQ_TESTS_RUN_COMMAND_H
#define PLINQ_TESTS_RUN_COMMAND_H

#include <string>
#include <utility>
#include <vector>

#include "support/read_file.h"  // the tests of a program read the files it writes

namespace testsupport {

struct CommandResult {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs `program` with `args` (no shell involved); PLINQ_EMULATOR, when not
// empty, is put in front. Standard input is /dev/null.
CommandResult runProgram(const std::string &program, const std::vector<std::string> &args);
// The same without the emulator: for a program of the build machine's own
// kind (the 64-bit build's hostsim, from the i386 build's tests).
CommandResult runNativeProgram(const std::string &program, const std::vector<std::string> &args);

// Every "X,Y" after " at " in the handle list that `hostsim render
// --handles` prints, in order (handle 3i is slider i's knob).
std::vector<std::pair<double, double>> handlePositions(const std::string &out);

}  // namespace testsupport

#endif
