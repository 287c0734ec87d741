// hostsim validate MODULE [--level 1..10] [--seed N] [--only CHECK]... [--junit FILE]
//                        [--scenes DIR] [--timeout SECONDS] [--repeat N] [--shuffle]
//                        [--host-order ORDER] [--reader KIND] [--list]
//
// Puts a module file through everything a host may do to it, each check in
// its own forked process with a time limit, and prints one line per check
// and a summary. Exit status: 0 all passed, 1 any failed, 2 bad arguments
// or a file that is not a module.
#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/core/host.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/validate/alloc_intercept.h"
#include "hostsim/validate/check.h"
#include "hostsim/validate/check_runner.h"
#include "hostsim/validate/junit.h"

namespace hostsim {

namespace {

using validate::CheckInfo;
using validate::CheckOutcome;
using validate::RunOptions;

// The line of a failed child's own output worth showing beside the
// finding: a sanitizer's summary, else the first line that is not empty.
std::string telltaleLine(const std::string &output) {
    std::string first;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.compare(0, 8, "SUMMARY:") == 0) return line;
        if (first.empty() && line.find_first_not_of(" \t\r=") != std::string::npos) first = line;
        start = end + 1;
    }
    return first.size() > 300 ? first.substr(0, 300) + "..." : first;
}

bool parseNumber(const std::string &text, unsigned long long *out) {
    if (text.empty() || text[0] == '-') return false;
    char *end = nullptr;
    errno = 0;
    *out = strtoull(text.c_str(), &end, 0);
    return errno == 0 && end && *end == '\0';
}

const char *const HELP =
    "usage: hostsim validate MODULE [--level 1..10] [--seed N] [--only CHECK]...\n"
    "                        [--junit FILE] [--scenes DIR] [--timeout SECONDS]\n"
    "                        [--repeat N] [--shuffle] [--host-order ORDER]\n"
    "                        [--reader KIND]\n"
    "       hostsim validate --list\n"
    "\n"
    "Puts a module file through every check, each in its own process.\n"
    "\n"
    "  --level N           how hard each check tries, 1 to 10 (default 1)\n"
    "  --seed N            the run's seed (default: from the clock)\n"
    "  --only CHECK        run this check only; again for more\n"
    "  --junit FILE        also write a JUnit report\n"
    "  --scenes DIR        scene files of the other build to load\n"
    "  --timeout SECONDS   each check's time limit\n"
    "  --repeat N          run the checks N times, each with the next seed\n"
    "  --shuffle           run the checks in a random order\n"
    "  --list              list the checks and stop\n";

// A child that opens the module file as a host would: status 0 when it is
// a module, else the reason on its output.
int probeModule(const RunOptions &options) {
    Host host;
    std::string error;
    std::unique_ptr<LoadedModule> module = LoadedModule::open(options.modulePath, error);
    if (!module) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The time a check may take: generous for the emulator, and more at higher
// levels, which do up to 100 times the work.
double defaultTimeLimit(int level) {
    return 300.0 * (level <= 3 ? 1 : level <= 6 ? 4 : 20);
}

std::string countsText(const CheckOutcome &outcome) {
    std::string text;
    for (int i = 0; i < validate::COUNT_KINDS; ++i) {
        if (!outcome.counts[i]) continue;
        text += (text.empty() ? "" : ", ") + std::to_string(outcome.counts[i]) + " " +
                validate::countName(static_cast<validate::Count>(i));
    }
    return text;
}

// What the command line asks for.
struct ValidateRequest {
    RunOptions options;
    std::vector<std::string> only;
    std::string junitPath;
    double timeLimit = 0;
    bool list = false;
    bool shuffle = false;
    unsigned long long repeat = 1;
    HostChoices choices;
    bool help = false;
};

void declareOptions(CliArgs &cli, ValidateRequest &q) {
    cli.finalFlag("--help", &q.help);
    cli.finalFlag("-h", &q.help);
    cli.hostChoices(&q.choices);
    cli.flag("--list", &q.list);
    cli.flag("--shuffle", &q.shuffle);
    cli.value("--level", "1 to 10", [&q](const std::string &v) {
        unsigned long long n = 0;
        if (!parseNumber(v, &n) || n < 1 || n > 10) return false;
        q.options.level = static_cast<int>(n);
        return true;
    });
    cli.value("--seed", "a number", [&q](const std::string &v) {
        unsigned long long n = 0;
        if (!parseNumber(v, &n)) return false;
        q.options.seed = n;
        return true;
    });
    cli.value("--timeout", "whole seconds", [&q](const std::string &v) {
        unsigned long long n = 0;
        if (!parseNumber(v, &n) || n < 1) return false;
        q.timeLimit = static_cast<double>(n);
        return true;
    });
    cli.value("--repeat", "1 to 100000", [&q](const std::string &v) {
        return parseNumber(v, &q.repeat) && q.repeat >= 1 && q.repeat <= 100000;
    });
    cli.values("--only", &q.only);
    cli.value("--junit", &q.junitPath);
    cli.value("--scenes", &q.options.scenesDir);
    // Not required: --list needs no module.
    cli.positional(&q.options.modulePath, "module file", false);
}

void printHelp() {
    fputs(HELP, stdout);
    fputs(HOST_CHOICES_HELP, stdout);
    fputs(
        "                      Given either, every check loads so; without them\n"
        "                      each check's loads take every order and reader in\n"
        "                      turn, and the host-orders check takes them all.\n",
        stdout);
}

// Each check with the seed it runs with. Round r runs with the seed
// firstSeed + r; --shuffle orders each round's checks from that seed, so a
// replay of the round's seed repeats the order too.
std::vector<std::pair<const CheckInfo *, uint64_t>> scheduledRuns(
    const std::vector<const CheckInfo *> &chosen, const ValidateRequest &q) {
    std::vector<std::pair<const CheckInfo *, uint64_t>> runs;
    for (unsigned long long r = 0; r < q.repeat; ++r) {
        std::vector<const CheckInfo *> order = chosen;
        const uint64_t seed = q.options.seed + r;
        if (q.shuffle) {
            std::mt19937_64 rng(seed);
            std::shuffle(order.begin(), order.end(), rng);
        }
        for (const CheckInfo *c : order) runs.push_back({c, seed});
    }
    return runs;
}

// One check's line (and, for a failure, its own telltale line).
void printOutcome(const CheckInfo &c, const CheckOutcome &outcome, const RunOptions &options) {
    char time[32];
    snprintf(time, sizeof time, "%.2f s", outcome.seconds);
    switch (outcome.status) {
        case CheckOutcome::PASS: {
            std::string counts = countsText(outcome);
            printf("ok    %-19s %9s%s%s\n", c.name, time, counts.empty() ? "" : "  ",
                   counts.c_str());
            break;
        }
        case CheckOutcome::SKIP:
            printf("skip  %-19s %9s  %s\n", c.name, time, outcome.reason.c_str());
            break;
        case CheckOutcome::FAIL:
            printf("FAIL  %-19s %9s  %s [replay: --only %s --seed %" PRIu64 " --level %d]\n",
                   c.name, time, outcome.reason.c_str(), c.name, options.seed, options.level);
            if (!telltaleLine(outcome.output).empty())
                printf("      the check's own output: %s\n", telltaleLine(outcome.output).c_str());
            break;
    }
    fflush(stdout);
}

// Runs the checks, prints a line for each and the summary, and writes the
// JUnit report when one is asked for. The exit status.
int runChecks(const std::vector<const CheckInfo *> &chosen, ValidateRequest &q, double timeLimit,
              FILE *junit) {
    RunOptions &options = q.options;
    printf("hostsim validate %s: level %d, seed %" PRIu64 "%s%s\n", options.modulePath.c_str(),
           options.level, options.seed,
           q.repeat > 1 ? (", " + std::to_string(q.repeat) + " rounds").c_str() : "",
           q.shuffle ? ", checks in random order" : "");
    int passed = 0, failed = 0, skipped = 0;
    std::vector<validate::JUnitCase> cases;
    const uint64_t firstSeed = options.seed;
    for (const auto &run : scheduledRuns(chosen, q)) {
        const CheckInfo *c = run.first;
        options.seed = run.second;
        CheckOutcome outcome = validate::runCheck(*c, options, timeLimit);
        passed += outcome.status == CheckOutcome::PASS;
        skipped += outcome.status == CheckOutcome::SKIP;
        failed += outcome.status == CheckOutcome::FAIL;
        printOutcome(*c, outcome, options);
        cases.push_back({c->name, outcome});
    }
    printf("%d passed, %d failed%s\n", passed, failed,
           skipped ? (", " + std::to_string(skipped) + " skipped").c_str() : "");
    options.seed = firstSeed;
    if (junit) {
        validate::writeJUnit(junit, options.modulePath, options, cases);
        fclose(junit);
    }
    return failed ? 1 : 0;
}

}  // namespace

int cliValidate(const Args &args) {
    ValidateRequest q;
    RunOptions &options = q.options;
    options.seed =
        static_cast<uint64_t>(time(nullptr)) * 1000003u ^ static_cast<uint64_t>(getpid());
    CliArgs cli("validate");
    declareOptions(cli, q);
    std::string error;
    if (!cli.read(args, &error)) return cli.fail(error, 2);
    if (q.help) {
        printHelp();
        return 0;
    }
    // Given either option, every load of every check takes these choices
    // (the other one at its default); without them each check's loads take
    // every order and reader in turn.
    for (const std::string &a : args)
        if (a == "--host-order" || a == "--reader") options.hostChosen = true;
    options.host = q.choices;
    if (q.list) {
        fputs(validate::checkList(validate::allChecks()).c_str(), stdout);
        return 0;
    }
    if (options.modulePath.empty()) return cli.fail(CliArgs::missing("module file"), 2);

    std::vector<const CheckInfo *> chosen;
    std::string refused;
    if (!validate::chooseChecks(validate::allChecks(), q.only, options.level, &chosen, &refused))
        return cli.fail(refused, 2);
    if (!options.scenesDir.empty()) {
        struct stat st;
        if (stat(options.scenesDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return cli.fail("--scenes: \"" + options.scenesDir + "\" is not a directory", 2);
    }
    FILE *junit = nullptr;
    if (!q.junitPath.empty() && !(junit = fopen(q.junitPath.c_str(), "w")))
        return cli.fail("--junit: cannot write \"" + q.junitPath + "\"", 2);
    const double timeLimit = q.timeLimit > 0 ? q.timeLimit : defaultTimeLimit(options.level);

    std::string why;
    if (!validate::runProbe(probeModule, options, timeLimit, &why)) {
        if (junit) fclose(junit);
        return cli.fail(options.modulePath + " is not a module this host can load: " + why, 2);
    }
    if (!intercept::available())
        fprintf(stderr,
                "hostsim validate: the allocation functions are not this program's own; "
                "allocation counts and failures will not be seen\n");
    return runChecks(chosen, q, timeLimit, junit);
}

}  // namespace hostsim
