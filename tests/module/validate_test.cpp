// `hostsim validate` as its users run it: the command line, its exit
// status, its lines and its JUnit report; and each check proven able to
// fail, on a module file with a fault planted in it
// (tests/fixtures/planted_faults.cpp). That the shipped module passes every
// check is the `validate` test of ctest.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "hostsim/validate/check.h"
#include "hostsim/validate/check_runner.h"
#include "hostsim/validate/junit.h"
#include "support/param_name.h"
#include "support/run_command.h"

namespace {

// Puts the verb in front of the given arguments and runs the hostsim program as a process of its
// own, so the tests judge what a user would see: exit status, standard output and standard error.
// The verb has to come first; the module path and the options follow in the caller's order.
testsupport::CommandResult validate(const std::vector<std::string> &args) {
    std::vector<std::string> all = {"validate"};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::runProgram(PLINQ_HOSTSIM_PATH, all);
}

// The path of a module file in the fixtures directory, from its bare name:
// "planted_crash_truncated" becomes that directory plus "/planted_crash_truncated.so".
std::string fixture(const std::string &name) {
    return std::string(PLINQ_FIXTURE_DIR) + "/" + name + ".so";
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Listing needs no module path, while a run without one is refused (the case "NoModule" below).
TEST(ValidateVerb, ListsEveryCheckInOrder) {
    testsupport::CommandResult r = validate({"--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    const char *checks[] = {"descriptor",         "lifecycle",    "round-trip", "hostile-records",
                            "allocation-failure", "event-storms", "drawing",    "panel",
                            "interaction",        "hot-path",     "reload"};
    // Each search starts where the last name was found, so a name that stands earlier in the list
    // than its predecessor here is reported missing. Only the relative order is held: another
    // check listed between two of these does not upset the search.
    size_t at = 0;
    for (const char *c : checks) {
        // The space after the name keeps it from matching a longer name that merely begins with
        // it.
        const size_t found = r.out.find(std::string(c) + " ", at);
        ASSERT_NE(found, std::string::npos) << c << " missing or out of order in\n" << r.out;
        at = found;
    }
}

// One command line that has to be refused. The name becomes part of the test's name, so it must be
// unique in the table and made of characters a test name may hold; the message is a part of
// standard error, not the whole of it.
struct BadArguments {
    const char *name;
    std::vector<std::string> args;
    const char *message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name in failures
// and test lists, instead of dumping the bytes of the struct.
void PrintTo(const BadArguments &b, std::ostream *out) {
    *out << b.name;
}

class ValidateRefuses : public ::testing::TestWithParam<BadArguments> {};

TEST_P(ValidateRefuses, WithStatusTwoAndAReason) {
    // A copy, because the parameter is const and the placeholder "MODULE" in it is to be replaced.
    std::vector<std::string> args = GetParam().args;
    for (std::string &a : args)
        if (a == "MODULE") a = PLINQ_MODULE_PATH;
    testsupport::CommandResult r = validate(args);
    // Status 2 stands for a command line or module that was refused, 1 for a run in which a check
    // failed, and 0 for a run without failures. Expecting exactly 2 keeps a refusal from being
    // taken for a failed check.
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_TRUE(has(r.err, GetParam().message)) << r.err;
    // The summary line holds the word "passed" even when no check passed ("0 passed, 1 failed"),
    // so its absence shows that the run ended before any summary was printed.
    EXPECT_FALSE(has(r.out, "passed")) << "no check ran: " << r.out;
}

// The level cases stand just outside each end of the range 1 to 10. The last three cases fail on
// the module file itself, not on an option: a text file, a module with the wrong synchronisation
// code, and one whose startup returns null. The paths are joined as adjacent string literals, so
// the directory macros have to expand to literals.
const BadArguments badArguments[] = {
    {"NoModule", {}, "no module file given"},
    {"LevelZero", {"MODULE", "--level", "0"}, "--level wants 1 to 10, not \"0\""},
    {"LevelEleven", {"MODULE", "--level", "11"}, "--level wants 1 to 10, not \"11\""},
    {"SeedNotANumber", {"MODULE", "--seed", "seven"}, "--seed wants a number"},
    {"UnknownCheck", {"MODULE", "--only", "everything"}, "no check named \"everything\""},
    {"OptionWithoutValue", {"MODULE", "--only"}, "--only needs a value"},
    {"RepeatZero", {"MODULE", "--repeat", "0"}, "--repeat wants 1 to 100000"},
    {"UnknownOption", {"MODULE", "--fast"}, "unknown option \"--fast\""},
    {"JUnitNotWritable", {"MODULE", "--junit", "/nonexistent/dir/report.xml"}, "cannot write"},
    {"ScenesNotADirectory", {"MODULE", "--scenes", PLINQ_MODULE_PATH}, "is not a directory"},
    {"TextFile", {PLINQ_SOURCE_DIR "/README.md"}, "is not a module this host can load"},
    {"WrongSyncCode", {PLINQ_FIXTURE_DIR "/bad_bad_sync.so"}, "synchronisation code"},
    {"StartupRefuses", {PLINQ_FIXTURE_DIR "/bad_null_startup.so"}, "startup() returned null"},
};
INSTANTIATE_TEST_SUITE_P(ValidateVerb, ValidateRefuses, ::testing::ValuesIn(badArguments),
                         testsupport::CaseName());

TEST(ValidateVerb, PassingChecksPrintOkLinesASummaryAndAJUnitReport) {
    const std::string junit = std::string(PLINQ_BINARY_DIR) + "/validate_test.junit.xml";
    // Clears away a report left by an earlier run that stopped before its own clean-up; otherwise
    // a run that writes nothing could be judged by the old file.
    remove(junit.c_str());
    testsupport::CommandResult r = validate({PLINQ_MODULE_PATH, "--only", "descriptor", "--only",
                                             "lifecycle", "--seed", "7", "--junit", junit});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "level 1, seed 7")) << r.out;
    EXPECT_TRUE(has(r.out, "\nok    descriptor ")) << r.out;
    EXPECT_TRUE(has(r.out, " activations")) << r.out;
    EXPECT_TRUE(has(r.out, "\nok    lifecycle ")) << r.out;
    EXPECT_TRUE(has(r.out, "1000 sequences")) << r.out;
    // The line break right after "failed" is part of the match: with nothing skipped, the summary
    // ends there and has no "skipped" part.
    EXPECT_TRUE(has(r.out, "\n2 passed, 0 failed\n")) << r.out;
    EXPECT_FALSE(has(r.out, "round-trip")) << "--only runs only the checks named";

    const std::string xml = testsupport::readFile(junit);
    // Only the start of the suite's name is matched; whatever follows it in the attribute is left
    // open.
    EXPECT_TRUE(has(xml, "<testsuite name=\"hostsim validate plinq_Vorelith_")) << xml;
    EXPECT_TRUE(has(xml, "tests=\"2\" failures=\"0\"")) << xml;
    EXPECT_TRUE(has(xml, "<testcase classname=")) << xml;
    EXPECT_TRUE(has(xml, "name=\"descriptor\"")) << xml;
    EXPECT_TRUE(has(xml, "name=\"lifecycle\"")) << xml;
    // The seed has to reach the report as well as the heading, so that a run known only by its
    // JUnit file can be repeated.
    EXPECT_TRUE(has(xml, "<property name=\"seed\" value=\"7\"/>")) << xml;
    EXPECT_FALSE(has(xml, "<failure")) << xml;
    remove(junit.c_str());
}

TEST(ValidateVerb, RepeatRunsEveryCheckOncePerRoundWithTheNextSeed) {
    // Two checks over three rounds make six results. With the order shuffled the test cannot
    // expect a sequence, so it counts the lines of each check instead.
    testsupport::CommandResult r =
        validate({PLINQ_MODULE_PATH, "--only", "descriptor", "--only", "hot-path", "--seed", "5",
                  "--repeat", "3", "--shuffle"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "level 1, seed 5, 3 rounds, checks in random order")) << r.out;
    size_t descriptors = 0, hotPaths = 0;
    // The mark "\nok    " is 7 characters long, so the check's name starts at `at + 7`. Each
    // comparison yields 0 or 1 and is added to its counter: "\nok    hot-path " adds 1 to hotPaths
    // and 0 to descriptors. The `++at` steps past the line break just found; without it the same
    // line would be found forever.
    for (size_t at = 0; (at = r.out.find("\nok    ", at)) != std::string::npos; ++at) {
        descriptors += r.out.compare(at + 7, 11, "descriptor ") == 0;
        hotPaths += r.out.compare(at + 7, 9, "hot-path ") == 0;
    }
    // Exactly three, not at least three: a check that ran twice in one round and not at all in
    // another would still be caught by the other check's count only if the total differed, so both
    // counts are held as well as the summary.
    EXPECT_EQ(descriptors, 3u) << r.out;
    EXPECT_EQ(hotPaths, 3u) << r.out;
    EXPECT_TRUE(has(r.out, "\n6 passed, 0 failed\n")) << r.out;
}

// The command line over the checks of tests/fixtures/validate_program.cpp:
// "passes", "skips" and "fails", whatever the module.
testsupport::CommandResult validateOwnChecks(const std::vector<std::string> &args) {
    // No verb here, unlike in validate(): this program takes the module path as its first argument
    // and the options after it.
    std::vector<std::string> all = {PLINQ_MODULE_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::runProgram(PLINQ_FIXTURE_DIR "/validate_program", all);
}

TEST(ValidateVerb, ASkippedCheckIsCountedSkippedNotPassed) {
    testsupport::CommandResult r = validateOwnChecks({"--only", "passes", "--only", "skips"});
    // A skip is no failure, so the status stays 0. That is why a test that needs a check to have
    // really run must also look for its "ok" line.
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "\nok    passes ")) << r.out;
    EXPECT_TRUE(has(r.out, "\nskip  skips ")) << r.out;
    // The reason given to ctx.skip() stands after the time, at the end of the check's line.
    EXPECT_TRUE(has(r.out, " s  what it needs is not here\n")) << r.out;
    // The third number is printed here because a check was skipped; runs without a skip end their
    // summary after "failed".
    EXPECT_TRUE(has(r.out, "\n1 passed, 0 failed, 1 skipped\n")) << r.out;
}

// A failure in round r names the seed that round ran with, the first seed
// plus r, as the one to replay it with.
TEST(ValidateVerb, EachRoundsFailureNamesItsOwnSeedToReplay) {
    testsupport::CommandResult r =
        validateOwnChecks({"--only", "fails", "--seed", "5", "--repeat", "3"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // First seed 5 over three rounds: round 0 runs with 5, round 1 with 6, round 2 with 7.
    for (const char *seed : {"5", "6", "7"}) {
        // The text goes on past the seed to "--level 1]", so that seed 5 cannot match a longer
        // number that begins with 5.
        const std::string replay =
            std::string("[replay: --only fails --seed ") + seed + " --level 1]";
        const size_t at = r.out.find(replay);
        ASSERT_NE(at, std::string::npos) << replay << " missing from\n" << r.out;
        // A second search from just behind the first hit must find nothing: each seed belongs to
        // one round, and a round that reused its predecessor's seed would show up here as a
        // repeated line.
        EXPECT_EQ(r.out.find(replay, at + 1), std::string::npos) << "twice:\n" << r.out;
    }
    EXPECT_TRUE(has(r.out, "\n0 passed, 3 failed\n")) << r.out;
}

TEST(ValidateVerb, ACheckOverItsTimeLimitFailsAsAHangAndTheRunGoesOn) {
    // The test depends on the storm at level 10 taking longer than the one second allowed, and on
    // the descriptor check ending well within it. If the storm grows much faster, or its size at
    // level 10 is cut, the expected hang does not happen.
    testsupport::CommandResult r = validate({PLINQ_MODULE_PATH, "--only", "event-storms", "--only",
                                             "descriptor", "--level", "10", "--timeout", "1"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "\nFAIL  event-storms ")) << r.out;
    // Named with the phase the check had announced: a step, or (since the
    // storm carries its bank into fresh hosts and scene files) one of those
    // moves, whichever the second ran out in.
    EXPECT_TRUE(has(r.out, "hung: no end within 1 s (while ")) << r.out;
    EXPECT_FALSE(has(r.out, "(while starting)")) << r.out;
    EXPECT_TRUE(has(r.out, "\nok    descriptor ")) << "the next check still runs:\n" << r.out;
    EXPECT_TRUE(has(r.out, "\n1 passed, 1 failed\n")) << r.out;
}

// ------------------------------------------- registered checks, skipped

// Two checks registered here, as a check file registers itself, so that
// this program's list holds them (the hostsim program's checks are linked
// into the program only).
void skipsForWantOfWhatItNeeds(hostsim::validate::CheckContext &ctx) {
    // The step counted before the skip does not turn the outcome into a pass: the JUnit test below
    // expects this check's status to be SKIP, with the reason given here.
    ctx.add(hostsim::validate::COUNT_STEPS);
    ctx.skip("what it needs is not here");
}
void countsOneStep(hostsim::validate::CheckContext &ctx) {
    ctx.add(hostsim::validate::COUNT_STEPS);
}
// The check with the higher order number is registered first. The order test below relies on that:
// with the two lines swapped, a list kept in order of registration would look the same as a sorted
// one. The number after the name is the lowest level at which the check runs.
VALIDATE_CHECK(1002, "test-from-level-four", 4, "counts one step from level 4 on", countsOneStep);
VALIDATE_CHECK(1001, "test-skips", 1, "skips for want of what it needs", skipsForWantOfWhatItNeeds);

// Looks a check up by name and returns a reference to the entry in the program's list, so the
// caller gets the very entry that registration made.
const hostsim::validate::CheckInfo &registered(const std::string &name) {
    for (const hostsim::validate::CheckInfo &c : hostsim::validate::allChecks())
        if (name == c.name) return c;
    // A fatal assertion can only be used in a function returning void, so the miss is recorded as
    // a plain failure and the function still has to return something. The empty entry is static
    // because a reference to it is handed out.
    ADD_FAILURE() << name << " is not registered";
    static const hostsim::validate::CheckInfo none{0, "", 1, "", nullptr};
    return none;
}

TEST(ValidateChecks, RegisterInTheOrderTheyGiveNotTheOrderTheyAreMade) {
    std::vector<std::string> names;
    for (const hostsim::validate::CheckInfo &c : hostsim::validate::allChecks())
        names.push_back(c.name);
    // The whole list is compared, so any further check registered in this program has to be added
    // here, at the place its order number gives it.
    const std::vector<std::string> expected = {"test-skips", "test-from-level-four"};
    EXPECT_EQ(names, expected);
}

// "Level" and the case's level, as a test name.
struct LevelName {
    // A template, so that one functor names the cases of both LevelCase and RunAtLevel; all it
    // asks of a case is a `level`. As names must be unique within a suite, a table that uses it
    // can hold each level once.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return "Level" + std::to_string(info.param.level);
    }
};

// What one check that starts at level 4 does at a given level: its status, the exact reason, and
// the steps it counted.
struct LevelCase {
    int level;
    hostsim::validate::CheckOutcome::Status status;
    const char *reason;
    int steps;
};

class ValidateCheckLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ValidateCheckLevels, SelectWhetherACheckRuns) {
    hostsim::validate::RunOptions options;
    options.modulePath = PLINQ_MODULE_PATH;
    options.level = GetParam().level;
    const hostsim::validate::CheckOutcome outcome =
        hostsim::validate::runCheck(registered("test-from-level-four"), options, 60);
    EXPECT_EQ(outcome.status, GetParam().status) << outcome.reason;
    EXPECT_EQ(outcome.reason, GetParam().reason);
    // The status alone would not show whether the check's function was called. It adds exactly one
    // step, so 0 proves it was left out and 1 that it ran once.
    EXPECT_EQ(outcome.counts[hostsim::validate::COUNT_STEPS], GetParam().steps);
}

// Levels 3 and 4 are the two sides of the limit: at 3 the check is skipped, at 4, its own lowest
// level, it already runs. A passing check gives an empty reason.
const LevelCase levelCases[] = {
    {1, hostsim::validate::CheckOutcome::SKIP, "runs from level 4 on", 0},
    {3, hostsim::validate::CheckOutcome::SKIP, "runs from level 4 on", 0},
    {4, hostsim::validate::CheckOutcome::PASS, "", 1},
    {10, hostsim::validate::CheckOutcome::PASS, "", 1},
};
INSTANTIATE_TEST_SUITE_P(ValidateChecks, ValidateCheckLevels, ::testing::ValuesIn(levelCases),
                         LevelName());

// Three checks at the lowest levels a quick, a deeper and a release-only
// check would take; not registered, so that only these tests see them.
const std::vector<hostsim::validate::CheckInfo> levelledChecks = {
    {10, "quick", 1, "at every level", countsOneStep},
    {20, "deeper", 3, "from level 3", countsOneStep},
    {30, "release", 10, "at level 10 only", countsOneStep},
};

// The names in the order of the pointers, which point into the list the checks were chosen from;
// that list has to outlive them, as levelledChecks does.
std::vector<std::string> namesOf(const std::vector<const hostsim::validate::CheckInfo *> &checks) {
    std::vector<std::string> names;
    for (const hostsim::validate::CheckInfo *c : checks) names.push_back(c->name);
    return names;
}

struct RunAtLevel {
    int level;
    std::vector<std::string> ran;  // the rest are skipped for their level
};

void PrintTo(const RunAtLevel &r, std::ostream *out) {
    *out << "level " << r.level;
}

class ValidateRunLevels : public ::testing::TestWithParam<RunAtLevel> {};

// Choosing and running are two steps here. With no names given, chooseChecks() takes all three
// checks whatever the level, and runCheck() then skips those that start higher. At level 9,
// "quick" (1) and "deeper" (3) pass, and "release" is skipped with "runs from level 10 on".
TEST_P(ValidateRunLevels, RunExactlyTheChecksWhoseLowestLevelIsNotAbove) {
    hostsim::validate::RunOptions options;
    options.modulePath = PLINQ_MODULE_PATH;
    options.level = GetParam().level;
    std::vector<const hostsim::validate::CheckInfo *> chosen;
    std::string why;
    ASSERT_TRUE(hostsim::validate::chooseChecks(levelledChecks, {}, options.level, &chosen, &why))
        << why;
    EXPECT_EQ(namesOf(chosen), (std::vector<std::string>{"quick", "deeper", "release"}))
        << "a run without names lists every check, skipped or not";
    std::vector<std::string> ran;
    for (const hostsim::validate::CheckInfo *c : chosen) {
        const hostsim::validate::CheckOutcome outcome =
            hostsim::validate::runCheck(*c, options, 60);
        if (outcome.status == hostsim::validate::CheckOutcome::PASS) {
            ran.push_back(c->name);
            continue;
        }
        // Whatever did not pass must have been skipped for its level, with the check's own lowest
        // level in the reason and no step counted; a failure is not let through as "did not run".
        EXPECT_EQ(outcome.status, hostsim::validate::CheckOutcome::SKIP) << outcome.reason;
        EXPECT_EQ(outcome.reason, "runs from level " + std::to_string(c->minLevel) + " on");
        EXPECT_EQ(outcome.counts[hostsim::validate::COUNT_STEPS], 0) << c->name << " ran";
    }
    EXPECT_EQ(ran, GetParam().ran);
}

// Levels 2 and 3, and 9 and 10, lie on either side of the points where "deeper" and "release" come
// in.
const RunAtLevel runsAtLevels[] = {
    {1, {"quick"}},
    {2, {"quick"}},
    {3, {"quick", "deeper"}},
    {9, {"quick", "deeper"}},
    {10, {"quick", "deeper", "release"}},
};
INSTANTIATE_TEST_SUITE_P(ValidateChecks, ValidateRunLevels, ::testing::ValuesIn(runsAtLevels),
                         LevelName());

// A choice of checks by name and what is to come of it: either the checks taken or the exact text
// of the refusal.
struct NamedChecks {
    const char *name;
    std::vector<std::string> only;
    int level;
    std::vector<std::string> chosen;  // in run order; none when refused
    const char *refusal;              // "" when taken
};

void PrintTo(const NamedChecks &n, std::ostream *out) {
    *out << n.name;
}

class ValidateOnly : public ::testing::TestWithParam<NamedChecks> {};

// Naming a check changes what a level that is too low means: without names the check is listed and
// skipped, but one asked for by name is refused, so that a user does not take a skip for the run
// they wanted.
TEST_P(ValidateOnly, TakesNamedChecksAtOrAboveTheirLowestLevelAndRefusesTheRest) {
    const NamedChecks &n = GetParam();
    std::vector<const hostsim::validate::CheckInfo *> chosen;
    std::string why;
    const bool taken =
        hostsim::validate::chooseChecks(levelledChecks, n.only, n.level, &chosen, &why);
    // An empty refusal in the table means the choice is to be accepted. The next line then also
    // requires that `why` was left empty.
    EXPECT_EQ(taken, n.refusal[0] == '\0') << why;
    EXPECT_EQ(why, n.refusal);
    EXPECT_EQ(namesOf(chosen), n.chosen);
}

// In "BelowItsLowestLevel", "quick" could run at level 2 but "deeper" could not, and nothing is
// chosen: one bad name refuses the whole choice. "UnknownName" shows the same for a name that is
// not in the list.
const NamedChecks namedChecks[] = {
    {"AtItsLowestLevel", {"deeper"}, 3, {"deeper"}, ""},
    {"InRunOrderNotNamedOrder", {"release", "quick"}, 10, {"quick", "release"}, ""},
    {"BelowItsLowestLevel",
     {"quick", "deeper"},
     2,
     {},
     "\"deeper\" runs from level 3 on, not at level 2 (add --level 3)"},
    {"UnknownName", {"quick", "shallow"}, 10, {}, "no check named \"shallow\" (see --list)"},
};
INSTANTIATE_TEST_SUITE_P(ValidateChecks, ValidateOnly, ::testing::ValuesIn(namedChecks),
                         testsupport::CaseName());

// The table is compared as a whole, so its column widths are fixed too: the names are padded to 20
// characters and the level is set right-aligned in the 10 below "from level".
TEST(ValidateChecks, ListShowsEachChecksLowestLevel) {
    EXPECT_EQ(hostsim::validate::checkList(levelledChecks),
              "check               from level  what it does\n"
              "quick                        1  at every level\n"
              "deeper                       3  from level 3\n"
              "release                     10  at level 10 only\n");
}

// Brings together the two ways to a skip: "test-skips" runs and skips itself, while
// "test-from-level-four" is held back by the runner because the options keep their default level.
// The report has to count both, hence skipped="2", each with its own reason.
TEST(ValidateChecks, ACheckThatSkipsIsReportedSkippedWithItsReasonInJUnit) {
    hostsim::validate::RunOptions options;
    options.modulePath = PLINQ_MODULE_PATH;
    options.seed = 3;
    const hostsim::validate::CheckOutcome skipped =
        hostsim::validate::runCheck(registered("test-skips"), options, 60);
    ASSERT_EQ(skipped.status, hostsim::validate::CheckOutcome::SKIP) << skipped.reason;
    EXPECT_EQ(skipped.reason, "what it needs is not here");
    const hostsim::validate::CheckOutcome passed =
        hostsim::validate::runCheck(registered("test-from-level-four"), options, 60);

    const std::string path = std::string(PLINQ_BINARY_DIR) + "/validate_skipped.junit.xml";
    FILE *out = fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    hostsim::validate::writeJUnit(out, PLINQ_MODULE_PATH, options,
                                  {{"test-skips", skipped}, {"test-from-level-four", passed}});
    // Closing writes out what the stream still buffers; the report is read back by path right
    // after, and would otherwise be cut short or empty.
    fclose(out);
    const std::string xml = testsupport::readFile(path);
    EXPECT_TRUE(has(xml, "tests=\"2\" failures=\"0\" errors=\"0\" skipped=\"2\"")) << xml;
    EXPECT_TRUE(has(xml, "name=\"test-skips\" time=")) << xml;
    EXPECT_TRUE(has(xml, "<skipped message=\"what it needs is not here\"/>")) << xml;
    EXPECT_TRUE(has(xml, "<skipped message=\"runs from level 4 on\"/>")) << xml;
    EXPECT_FALSE(has(xml, "<failure")) << xml;
    remove(path.c_str());
}

// ------------------------------------------------------- planted faults

struct PlantedFault {
    const char *module;   // in the fixtures directory
    const char *check;    // the check that must find it
    int level;            // the lowest --level at which it does (seed 11)
    const char *finding;  // part of the reason it gives
    // ... in the asan build, where the sanitizers stop some faults first
    const char *sanitized = nullptr;
};

void PrintTo(const PlantedFault &f, std::ostream *out) {
    *out << f.module;
}

class PlantedFaults : public ::testing::TestWithParam<PlantedFault> {};

// Runs one faulty module through the one check that must find it. Status 1, the FAIL line and the
// finding belong together: a module that fails for some other reason would pass the first two and
// miss the third.
TEST_P(PlantedFaults, AreFoundByTheirCheck) {
    const PlantedFault &f = GetParam();
    // The module's name is part of the report's, so cases run at the same time do not write to one
    // file.
    const std::string junit = std::string(PLINQ_BINARY_DIR) + "/validate_" + f.module + ".xml";
    const std::string level = std::to_string(f.level);
    testsupport::CommandResult r = validate(
        {fixture(f.module), "--only", f.check, "--seed", "11", "--level", level, "--junit", junit});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(has(r.out, std::string("\nFAIL  ") + f.check + " ")) << r.out;
#if defined(__SANITIZE_ADDRESS__)
    // In a build with AddressSanitizer the fault may be stopped before the check sees its effect,
    // which changes the reason given. A case without a text of its own for this is expected to be
    // found with the same words in both builds.
    const char *finding = f.sanitized ? f.sanitized : f.finding;
#else
    const char *finding = f.finding;
#endif
    EXPECT_TRUE(has(r.out, finding)) << r.out;
    // The replay hint must repeat the seed and level this run was given, since the fault is only
    // known to show with those.
    EXPECT_TRUE(
        has(r.out, std::string("[replay: --only ") + f.check + " --seed 11 --level " + level + "]"))
        << r.out;
    EXPECT_TRUE(has(r.out, "\n0 passed, 1 failed\n")) << r.out;
    const std::string xml = testsupport::readFile(junit);
    EXPECT_TRUE(has(xml, "failures=\"1\"")) << xml;
    EXPECT_TRUE(has(xml, "<failure message=\"")) << xml;
    remove(junit.c_str());
}

// The findings that name a step or a value, such as step 33 of "planted_self_copy_drops_names",
// hold for seed 11 at the level given. A change to what a check does in its random steps can move
// them, and the texts here then have to follow; "planted_index_order" leaves the step open.
const PlantedFault plantedFaults[] = {
    {"planted_leaked_name", "lifecycle", 1, "the module still holds "},
    {"planted_callback_left", "lifecycle", 1, "callback(s) still installed for instance"},
    {"planted_crash_truncated", "hostile-records", 1, "crashed with signal",
     // The second load of the check reads with zeros answered, and a
     // fault that takes a 0 for "nothing read" meets it there first.
     "stopped by the sanitizer (while reloading what the bank of the full record saved): "},
    {"planted_unchecked_allocation", "allocation-failure", 1, "crashed with signal",
     "stopped by the sanitizer (while create, failing only allocation 1): "},
    {"planted_draw_allocation", "drawing", 1, "made 1 allocation call(s)"},
    {"planted_round_trip", "round-trip", 1, "a loaded bank saves other values than it was given"},
    {"planted_knob_late", "interaction", 1, "'s channel holds the key ("},
    {"planted_time_change_scratch", "hot-path", 1,
     " bank(s) whose sliders are all bound made 1 allocation call(s)"},
    {"planted_item_in_version_one", "round-trip", 1,
     "load of a well-formed record read a value of another kind than the record holds there: "
     "a readU4 met value "},
    {"planted_colour_not_a_number", "hostile-records", 1,
     "saves a float that is not a number: value "},
    {"planted_cancel_restores", "panel", 1,
     "the same actions closed with OK and with Cancel leave banks that save differently"},
    {"planted_self_copy_drops_names", "event-storms", 1,
     "the bank differs from the path rules at step 33 (Quit): value 11 (slider 0's path name "
     "0): expected Str "},
    {"planted_startup_keeps_table", "reload", 1,
     "the module still holds 1 heap block(s) (4096 bytes) once its file was closed (cycle 0)"},
    {"planted_x87_precision", "reload", 1,
     "the x87 control word is 0x027F, was 0x037F after the module's startup (cycle 0)"},
    {"planted_utf8_ctype", "reload", 1, "the C locale is \"LC_CTYPE=C.UTF-8;"},
    {"planted_index_order", "event-storms", 1, "the bank differs from the path rules at step "},
    {"planted_handle_past_last", "interaction", 1,
     "MasterGizmo handle: wrote a position for index 16, past the last handle (count 16)"},
    {"planted_draw_kept_access", "drawing", 1,
     "MasterGizmo draw: drew through the access of an earlier draw (setColor) after that draw "
     "had returned"},
    {"planted_knob_before_start", "interaction", 1,
     "MasterGizmo down: set a key with no drag under way"},
    {"planted_handle_not_a_number", "interaction", 1,
     "MasterGizmo handle: gave a position that is not a finite number for index 12: (1.796875, "
     "nan, 0)"},
    {"planted_stale_owner_dropped", "host-orders", 1,
     "the banks-first host, count reader ends with another bank than the items-first host's "
     "(in the file's ids): value 11 (slider 0's path name 0): expected Str \"Arm\", saved Str "
     "\"Leg\""},
    {"planted_load_without_repair", "host-orders", 1,
     "the bank differs from the path rules: value 20 (slider 0's label): expected Str "
     "\"Arm:Position.X\", saved Str \"Leg:Position.X\" (while trial 0, items-first host, count "
     "reader)"},
    {"planted_floats_on_count", "host-orders", 1,
     "the items-first host, zero reader ends with another bank than the items-first host's (in "
     "the file's ids): value 5 (the width): expected FP 300.5, saved FP 256"},
    {"planted_destroy_forgets_path", "event-storms", 1,
     "the bank differs from the path rules at step 10 (the bank saved and loaded into a fresh "
     "bank, which carries on, then 3 of its bound channel(s) destroyed and made again): value "
     "106 (slider 9's path name 0): expected Str \"Face\", saved U4 7"},
};
// The shipped module and the model of its bindings agree right after a
// load (the round trips save before any pass) and under every host order
// and reader after one, on the fixed scene files and random ones.
TEST(ValidateVerbChoices, TheShippedModuleLoadsAsTheModelSaysInEveryHostOrder) {
    for (const char *seed : {"11", "12", "13"}) {
        testsupport::CommandResult r =
            validate({PLINQ_MODULE_PATH, "--only", "round-trip", "--only", "host-orders", "--seed",
                      seed, "--level", "2"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        // Status 0 alone would also be met if a check had been skipped; the "ok" lines show that
        // both ran.
        EXPECT_TRUE(has(r.out, "\nok    round-trip ")) << r.out;
        EXPECT_TRUE(has(r.out, "\nok    host-orders ")) << r.out;
    }
}

// Every check's loads take the three readers in turn: a module that takes
// floats only on a positive count is found by the round trips too, whose
// second load reads with zeros answered; a run that chooses the count
// reader gives every load that one, and the round trips pass.
TEST(ValidateVerbChoices, EachLoadTakesTheNextReaderUnlessOneIsChosen) {
    const std::string module = fixture("planted_floats_on_count");
    testsupport::CommandResult r =
        validate({module, "--only", "round-trip", "--seed", "11", "--level", "1"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // The value that differs is the width, a float: the same one the host-orders case of this
    // module names above, here found without that check.
    EXPECT_TRUE(has(r.out, "saved, loaded into a fresh bank and saved again: value 5 (the width)"))
        << r.out;
    // The same module, seed and level as before, so the chosen reader is all that differs between
    // the failing run and the passing one.
    r = validate({module, "--only", "round-trip", "--seed", "11", "--level", "1", "--reader",
                  "count"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "\nok    round-trip ")) << r.out;
}

// A lambda names these cases after their module file. Each module can therefore stand in the table
// only once, and its name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ValidateVerb, PlantedFaults, ::testing::ValuesIn(plantedFaults),
                         [](const ::testing::TestParamInfo<PlantedFault> &i) {
                             return std::string(i.param.module);
                         });

}  // namespace
