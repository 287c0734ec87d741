/*
 * Starts a child process with its two output streams sent to temporary files, waits for it, then
 * reads the files back and deletes them. Both public runners share one helper and differ only in
 * the emulator they hand it. A separate parser turns captured text into coordinates.
 */
#include "support/run_command.h"

#include <fcntl.h>
#include <math.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#ifndef PLINQ_EMULATOR
#define PLINQ_EMULATOR ""
#endif

extern char **environ;

namespace testsupport {

namespace {

// mkstemp creates the untagged file to claim a unique name; opening the child's output creates the
// tagged one.
std::string tempPath(const char *tag) {
    char buf[] = "/tmp/plinq_cmd_XXXXXX";
    int fd = mkstemp(buf);
    if (fd >= 0) close(fd);
    return std::string(buf) + tag;
}

}  // namespace

namespace {

CommandResult run(const std::string &emulator, const std::string &program,
                  const std::vector<std::string> &args) {
    std::vector<std::string> argv;
    if (!emulator.empty()) argv.push_back(emulator);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> cargv;
    // Pointers are taken only once argv is complete, as a later push_back could move the strings.
    for (std::string &a : argv) cargv.push_back(&a[0]);
    cargv.push_back(nullptr);

    std::string outPath = tempPath(".out"), errPath = tempPath(".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    CommandResult result;
    pid_t pid;
    // posix_spawn returns an error number and searches no PATH; if it fails, or a signal kills the
    // child, status stays -1.
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    // mkstemp's own file (without the tag) is left empty; remove it too.
    unlink(outPath.substr(0, outPath.size() - 4).c_str());
    // The 4 is the length of the tags ".out" and ".err".
    unlink(errPath.substr(0, errPath.size() - 4).c_str());
    return result;
}

}  // namespace

CommandResult runProgram(const std::string &program, const std::vector<std::string> &args) {
    return run(PLINQ_EMULATOR, program, args);
}

CommandResult runNativeProgram(const std::string &program, const std::vector<std::string> &args) {
    return run("", program, args);
}

std::vector<std::pair<double, double>> handlePositions(const std::string &out) {
    std::vector<std::pair<double, double>> positions;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        size_t at = line.find(" at ");
        if (line.find(" handle ") == std::string::npos || at == std::string::npos) continue;
        // " handle 3 at 12.5,40" gives (12.5, 40), read from 4 characters past the match. A number
        // that does not parse stays NAN and the entry is still added, so later positions keep
        // their index.
        double x = NAN, y = NAN;
        sscanf(line.c_str() + at + 4, "%lf,%lf", &x, &y);
        positions.push_back({x, y});
    }
    return positions;
}

}  // namespace testsupport
