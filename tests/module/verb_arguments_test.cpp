// Every verb of the hostsim program reads its arguments the same way
// (hostsim/cli/cli_args.h): an unknown option, an option without its value
// and an argument too many are refused in the same words, on one line of
// standard error, with status 2 and nothing done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_command.h"

namespace {

// One run of the program: the words after its name, verb first, and the exact text it must answer
// with, closing newline included.
struct Refused {
    std::vector<std::string> args;
    const char *line;  // the whole of standard error
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refused. The instantiations give no name generator, so cases are only numbered; this shows a
// failing one as its command line, such as "render --fast".
void PrintTo(const Refused &c, std::ostream *out) {
    for (const std::string &a : c.args) *out << a << ' ';
}

class VerbArguments : public ::testing::TestWithParam<Refused> {};

// The test creates none of the files its arguments name, so the expected line appears only if the
// arguments are refused before a missing file is reported.
TEST_P(VerbArguments, AreRefusedInOneWording) {
    const testsupport::CommandResult r =
        testsupport::runProgram(PLINQ_HOSTSIM_PATH, GetParam().args);
    // These checks are EXPECT, not ASSERT, so a wrong status still lets the report show what was
    // printed.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, GetParam().line);
    EXPECT_EQ(r.out, "");
}

// info, scene, panel and validate get their one plain argument and convert its two, so the option
// is the only thing wrong. render, drag and view get none, and must still name the option.
INSTANTIATE_TEST_SUITE_P(
    UnknownOption, VerbArguments,
    ::testing::Values(
        Refused{{"info", "m.so", "--fast"}, "hostsim info: unknown option \"--fast\"\n"},
        Refused{{"scene", "a.scene", "--fast"}, "hostsim scene: unknown option \"--fast\"\n"},
        Refused{{"convert", "a", "b", "--fast"}, "hostsim convert: unknown option \"--fast\"\n"},
        Refused{{"render", "--fast"}, "hostsim render: unknown option \"--fast\"\n"},
        Refused{{"drag", "--fast"}, "hostsim drag: unknown option \"--fast\"\n"},
        Refused{{"panel", "demo", "--fast"}, "hostsim panel: unknown option \"--fast\"\n"},
        Refused{{"view", "--fast"}, "hostsim view: unknown option \"--fast\"\n"},
        Refused{{"validate", "m.so", "--fast"}, "hostsim validate: unknown option \"--fast\"\n"}));

// The option stands last, so no word is left to be its value. convert has no row here.
INSTANTIATE_TEST_SUITE_P(
    ValueMissing, VerbArguments,
    ::testing::Values(
        Refused{{"info", "m.so", "--without"}, "hostsim info: --without needs a value\n"},
        Refused{{"scene", "a.scene", "--module"}, "hostsim scene: --module needs a value\n"},
        Refused{{"render", "--module"}, "hostsim render: --module needs a value\n"},
        Refused{{"drag", "--module"}, "hostsim drag: --module needs a value\n"},
        Refused{{"panel", "demo", "--module"}, "hostsim panel: --module needs a value\n"},
        Refused{{"view", "--module"}, "hostsim view: --module needs a value\n"},
        Refused{{"validate", "m.so", "--only"}, "hostsim validate: --only needs a value\n"}));

// The message names the first argument beyond what the verb takes: convert takes two, so "c" is
// refused, while the others take one and refuse "b".
INSTANTIATE_TEST_SUITE_P(
    ArgumentTooMany, VerbArguments,
    ::testing::Values(
        Refused{{"info", "a", "b"}, "hostsim info: unexpected argument \"b\"\n"},
        Refused{{"scene", "a", "b"}, "hostsim scene: unexpected argument \"b\"\n"},
        Refused{{"convert", "a", "b", "c"}, "hostsim convert: unexpected argument \"c\"\n"},
        Refused{{"render", "a", "b"}, "hostsim render: unexpected argument \"b\"\n"},
        Refused{{"drag", "a", "b"}, "hostsim drag: unexpected argument \"b\"\n"},
        Refused{{"panel", "a", "b"}, "hostsim panel: unexpected argument \"b\"\n"},
        Refused{{"view", "a", "b"}, "hostsim view: unexpected argument \"b\"\n"},
        Refused{{"validate", "a", "b"}, "hostsim validate: unexpected argument \"b\"\n"}));

// Here each word is known and each value is present; what is refused is the combination, an
// encoding without --save. One message serves both options, so the drag row with --text expects
// the same wording as the rows with --binary.
INSTANTIATE_TEST_SUITE_P(
    EncodingWithoutItsFile, VerbArguments,
    ::testing::Values(Refused{{"scene", "a.scene", "--binary"},
                              "hostsim scene: --text and --binary go with --save\n"},
                      Refused{{"drag", "--from", "1,2", "--to", "3,4", "--text"},
                              "hostsim drag: --text and --binary go with --save\n"},
                      Refused{{"panel", "demo", "--actions", "a", "--binary"},
                              "hostsim panel: --text and --binary go with --save\n"}));

}  // namespace
