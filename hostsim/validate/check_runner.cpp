/*
 * Runs a check or a probe in a forked child under a time limit, so that a crash or a hang ends the
 * child and reaches the caller as text. forkAndWait returns the wait status, the time taken and
 * the file holding the child's output. runCheck also maps a report shared with the child, and once
 * the child has ended it weighs report, status and output together to choose the outcome. runProbe
 * needs no report: the exit status decides, and the printed text is the reason.
 */
#include "hostsim/validate/check_runner.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace hostsim {
namespace validate {

namespace {

constexpr size_t MAX_OUTPUT = 64 * 1024;

// Monotonic, so setting the system's clock during a run neither shortens nor stretches a time
// limit.
double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// A child's stdout and stderr go to an unlinked temporary file: the child
// may write any amount without waiting for the parent to read.
FILE *outputFile() {
    return tmpfile();
}

std::string readOutput(FILE *file) {
    std::string text;
    if (!file) return text;
    fflush(file);
    // Parent and child share one file offset across the fork, so it stands where the child stopped
    // writing.
    rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < MAX_OUTPUT)
        text.append(buffer, n);
    // Sixteen full reads of 4096 bytes make exactly 65536, so this cuts only when a short read
    // came before.
    if (text.size() > MAX_OUTPUT) text.resize(MAX_OUTPUT);
    return text;
}

// The line of a sanitizer's report that says what it found, or "".
std::string sanitizerLine(const std::string &output) {
    static const char *const marks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                        "runtime error:", "WARNING: AddressSanitizer"};
    // The order of the marks decides, not their order in the output: an AddressSanitizer error is
    // returned even when a "runtime error:" line stands above it.
    for (const char *mark : marks) {
        size_t at = output.find(mark);
        if (at == std::string::npos) continue;
        size_t begin = output.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = output.find('\n', at);
        return output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    return "";
}

std::string signalText(int sig) {
    const char *name = strsignal(sig);
    return "signal " + std::to_string(sig) + " (" + (name ? name : "unknown") + ")";
}

// `status` is the raw wait status, to be read with the W macros, and means nothing when `pid` is
// negative. After a timeout it normally shows the SIGKILL sent here, so callers test `timedOut`
// before WIFSIGNALED.
struct Child {
    pid_t pid = -1;
    FILE *output = nullptr;
    int status = 0;
    bool timedOut = false;
    double seconds = 0;
};

// Forks; the child runs `body` with its output redirected and ends with the
// status body returns. The parent waits at most `timeLimit` seconds.
template <typename Body>
Child forkAndWait(double timeLimit, Body body) {
    Child child;
    child.output = outputFile();
    // Text still buffered at the fork would be copied into the child and written a second time,
    // into its output file.
    fflush(stdout);
    fflush(stderr);
    const double start = now();
    child.pid = fork();
    if (child.pid == 0) {
        if (child.output) {
            dup2(fileno(child.output), STDOUT_FILENO);
            dup2(fileno(child.output), STDERR_FILENO);
        }
        const int status = body();
        // _exit() does not flush stdio, so what the body printed last would be lost without this.
        fflush(stdout);
        fflush(stderr);
        // Not exit(): the parent's atexit handlers and static objects are
        // the parent's business.
        _exit(status);
    }
    if (child.pid < 0) {
        child.status = -1;
        return child;
    }
    // waitpid has no time limit of its own, so the child is polled every 5 ms; a hung one is
    // killed about one pause after the limit at the latest.
    for (;;) {
        pid_t done = waitpid(child.pid, &child.status, WNOHANG);
        if (done == child.pid) break;
        if (done < 0 && errno != EINTR) break;
        if (now() - start > timeLimit) {
            kill(child.pid, SIGKILL);
            // Blocks until the killed child is reaped; otherwise it would remain as a zombie.
            waitpid(child.pid, &child.status, 0);
            child.timedOut = true;
            break;
        }
        timespec pause{0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    child.seconds = now() - start;
    return child;
}

std::string limitText(double seconds) {
    char text[32];
    snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
}

}  // namespace

// Depends on the run seed and the name alone, so a check draws the same seed whichever other
// checks run before it.
uint64_t checkSeed(uint64_t runSeed, const char *checkName) {
    // FNV-1a of the name, mixed with the run seed (splitmix64's finaliser).
    uint64_t h = 1469598103934665603ull;
    for (const char *c = checkName; *c; ++c)
        h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    uint64_t z = runSeed + h + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The status is set only for SKIP and PASS; every other path keeps the one a new CheckOutcome
// starts with and fills in the reason.
CheckOutcome runCheck(const CheckInfo &check, const RunOptions &options, double timeLimit) {
    CheckOutcome outcome;
    if (options.level < check.minLevel) {
        outcome.status = CheckOutcome::SKIP;
        outcome.reason = "runs from level " + std::to_string(check.minLevel) + " on";
        return outcome;
    }
    // MAP_SHARED lets the parent read what the child wrote even after a crash or a kill; in
    // private memory it would vanish with the child.
    void *shared = mmap(nullptr, sizeof(SharedReport), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        outcome.reason = std::string("mmap of the shared report failed: ") + strerror(errno);
        return outcome;
    }
    SharedReport *report = new (shared) SharedReport();

    Child child = forkAndWait(timeLimit, [&]() -> int {
        CheckContext ctx(options, checkSeed(options.seed, check.name), report);
        ctx.phase("starting");
        check.run(ctx);
#if defined(__SANITIZE_ADDRESS__)
        // After a failure both the phase and the finding stay as the check left them, and no leak
        // search is made.
        if (!ctx.failed()) ctx.phase("looking for leaks once the check was done");
        if (!ctx.failed() && __lsan_do_recoverable_leak_check())
            ctx.fail("LeakSanitizer found leaks (its report follows in the output)");
#endif
        return ctx.failed() ? 1 : 0;
    });

    outcome.seconds = child.seconds;
    outcome.output = readOutput(child.output);
    if (child.output) fclose(child.output);
    // A child killed in the middle of writing a text may leave it without its terminator.
    report->phase[sizeof report->phase - 1] = '\0';
    report->finding[sizeof report->finding - 1] = '\0';
    report->skipped[sizeof report->skipped - 1] = '\0';
    outcome.phase = report->phase;
    for (int i = 0; i < COUNT_KINDS; ++i) outcome.counts[i] = report->counts[i];
    const std::string sanitizer = sanitizerLine(outcome.output);
    const std::string where = outcome.phase.empty() ? "" : " (while " + outcome.phase + ")";

    if (child.pid < 0) {
        outcome.reason = std::string("fork failed: ") + strerror(errno);
    } else if (child.timedOut) {
        outcome.reason = "hung: no end within " + limitText(timeLimit) + where;
    } else if (WIFSIGNALED(child.status)) {
        // A finding made before the crash comes first: it is likely its cause.
        outcome.reason = report->finding[0]
                             ? std::string(report->finding) + "; then crashed with " +
                                   signalText(WTERMSIG(child.status))
                             : "crashed with " + signalText(WTERMSIG(child.status)) + where;
        if (!sanitizer.empty()) outcome.reason += ": " + sanitizer;
    } else if (WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0 && !report->finding[0] &&
               sanitizer.empty()) {
        // Exit status 0 is not enough: a "runtime error:" line in the output of a child that
        // carried on and returned 0 leads to a later branch.
        outcome.status = report->skipped[0] ? CheckOutcome::SKIP : CheckOutcome::PASS;
        outcome.reason = report->skipped;
    } else if (report->finding[0]) {
        outcome.reason = report->finding;
        if (!sanitizer.empty()) outcome.reason += "; " + sanitizer;
    } else if (!sanitizer.empty()) {
        outcome.reason = "stopped by the sanitizer" + where + ": " + sanitizer;
    } else {
        // Reached when the child ended by itself with neither finding nor sanitizer line: a check
        // that calls exit(3) gives "ended with status 3" and the last phase.
        outcome.reason = "ended with status " + std::to_string(WEXITSTATUS(child.status)) + where;
    }
    munmap(shared, sizeof(SharedReport));
    return outcome;
}

// `probe` returns 0 for success; otherwise what it printed, less the trailing newlines, becomes
// `*why`. On success `*why` is left untouched.
bool runProbe(int (*probe)(const RunOptions &), const RunOptions &options, double timeLimit,
              std::string *why) {
    Child child = forkAndWait(timeLimit, [&]() -> int { return probe(options); });
    std::string output = readOutput(child.output);
    if (child.output) fclose(child.output);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    if (child.pid < 0) {
        *why = std::string("fork failed: ") + strerror(errno);
        return false;
    }
    if (child.timedOut) {
        *why = "loading it did not end within " + limitText(timeLimit);
        return false;
    }
    if (WIFSIGNALED(child.status)) {
        *why = "loading it crashed with " + signalText(WTERMSIG(child.status));
        return false;
    }
    if (WEXITSTATUS(child.status) != 0) {
        *why = output.empty() ? "it could not be loaded" : output;
        return false;
    }
    return true;
}

}  // namespace validate
}  // namespace hostsim
