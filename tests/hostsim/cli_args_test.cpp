// The verbs' one argument reader: what it takes from a command line, and
// the words it refuses one with, the same for every verb.
#include "hostsim/cli/cli_args.h"
#include "support/param_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hostsim::Args;
using hostsim::CliArgs;
using hostsim::SceneEncoding;

// A verb that takes what the verbs take: a required and an optional
// positional, a plain, a repeatable and a checked value option, a flag,
// a flag that ends the reading, and the encoding of the file --save names.
struct Verb {
    // These members are what cli writes into. Each starts at a value a test can tell from a read
    // one, except encoding, whose default Text is also a possible answer; encodingGiven tells the
    // two apart.
    std::string scene, extra, save, module;
    std::vector<std::string> commands;
    int steps = 0;
    bool handles = false, help = false, encodingGiven = false;
    SceneEncoding encoding = SceneEncoding::Text;
    CliArgs cli{"test"};

    // Hands cli the addresses of this object's members and a lambda holding this. A copied Verb's
    // cli would go on writing into the first one, so each read here gets a Verb built in place.
    Verb() {
        cli.value("--save", &save);
        cli.value("--module", &module);
        cli.values("--command", &commands);
        // The check also stores the value: it writes steps only once the text has passed. "7"
        // gives 7, "12" fails on its length and "0" on its range. The text "1 to 9" is quoted in
        // the refusal.
        cli.value("--steps", "1 to 9", [this](const std::string &v) {
            if (v.size() != 1 || v[0] < '1' || v[0] > '9') return false;
            steps = v[0] - '0';
            return true;
        });
        cli.flag("--handles", &handles);
        cli.finalFlag("--help", &help);
        // Takes &save as well, because --text or --binary without a --save is refused.
        cli.encoding(&encoding, &encodingGiven, &save);
        // Positionals fill in the order they are registered, so the scene must come before the
        // extra file. The hint ends up in the parentheses of the "no scene given" message.
        cli.positional(&scene, "scene", true, "a scene file or \"demo\"");
        cli.positional(&extra, "extra file", false);
    }
};

struct Refusal {
    const char *name;
    Args args;
    const char *message;
};

class CliArgsRefuses : public ::testing::TestWithParam<Refusal> {};

// Compares the whole message, so a change of wording in the reader has to be made in the table
// too.
TEST_P(CliArgsRefuses, WithOneMessage) {
    Verb verb;
    std::string error;
    EXPECT_FALSE(verb.cli.read(GetParam().args, &error));
    EXPECT_EQ(error, GetParam().message);
}

// In ArgumentTooMany "b" fills the optional extra file, so "c" is the first one too many. An empty
// scene counts as none given. In the last case the bad "0" is met before --fast, and only it is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliArgsRefuses,
    ::testing::Values(
        Refusal{"UnknownOption", {"a.scene", "--fast"}, "unknown option \"--fast\""},
        Refusal{"UnknownShortOption", {"-x", "a.scene"}, "unknown option \"-x\""},
        Refusal{"ValueMissing", {"a.scene", "--module"}, "--module needs a value"},
        Refusal{"RepeatableValueMissing", {"a.scene", "--command"}, "--command needs a value"},
        Refusal{"CheckedValueMissing", {"a.scene", "--steps"}, "--steps needs a value"},
        Refusal{"ValueRefused", {"a.scene", "--steps", "12"}, "--steps wants 1 to 9, not \"12\""},
        Refusal{"ArgumentTooMany", {"a.scene", "b", "c"}, "unexpected argument \"c\""},
        Refusal{"RequiredMissing", {"--handles"}, "no scene given (a scene file or \"demo\")"},
        Refusal{"RequiredEmpty", {""}, "no scene given (a scene file or \"demo\")"},
        Refusal{"EncodingWithoutItsFile",
                {"a.scene", "--binary"},
                "--text and --binary go with --save"},
        Refusal{"FirstRefusalWins",
                {"a.scene", "--steps", "0", "--fast"},
                "--steps wants 1 to 9, not \"0\""}),
    testsupport::CaseName());

TEST(CliArgs, TakesEveryKindInOrder) {
    Verb verb;
    std::string error;
    // Options and positionals are mixed on purpose. The "--fast" here directly follows --command
    // and so becomes its value, where on its own it would be an unknown option.
    ASSERT_TRUE(verb.cli.read(
        {"--command", "GoToFrame 3", "a.scene", "--save", "-", "--binary", "--command", "--fast",
         "--steps", "7", "-", "--handles", "--text", "--module", "m1", "--module", "m2"},
        &error))
        << error;
    EXPECT_EQ(verb.scene, "a.scene");
    EXPECT_EQ(verb.extra, "-") << "a lone dash is an argument, not an option";
    EXPECT_EQ(verb.save, "-") << "an option's value is taken whatever it looks like";
    EXPECT_EQ(verb.commands, (std::vector<std::string>{"GoToFrame 3", "--fast"}));
    EXPECT_EQ(verb.steps, 7);
    EXPECT_TRUE(verb.handles);
    EXPECT_TRUE(verb.encodingGiven);
    EXPECT_EQ(verb.encoding, SceneEncoding::Text) << "the last of --text and --binary wins";
    EXPECT_EQ(verb.module, "m2") << "the last value wins";
    EXPECT_FALSE(verb.help);
}

TEST(CliArgs, AMissingArgumentIsNamedWithItsHint) {
    EXPECT_EQ(CliArgs::missing("module file"), "no module file given");
    EXPECT_EQ(CliArgs::missing("actions file", "--actions FILE"),
              "no actions file given (--actions FILE)");
}

TEST(CliArgs, AFinalFlagEndsTheReading) {
    Verb verb;
    std::string error;
    // Succeeds with no scene given and an unknown option behind the flag: neither the required
    // positional nor the later arguments are checked once --help is met.
    ASSERT_TRUE(verb.cli.read({"--help", "--fast", "--steps", "0"}, &error)) << error;
    EXPECT_TRUE(verb.help);
    EXPECT_EQ(verb.steps, 0);
    // What comes before it is read, and refused, as ever.
    Verb early;
    // A fresh Verb, so that nothing of the first read carries over.
    EXPECT_FALSE(early.cli.read({"--steps", "0", "--help"}, &error));
    EXPECT_EQ(error, "--steps wants 1 to 9, not \"0\"");
}

struct SharedValue {
    const char *text;
    bool size, point, time;  // read as WxH, as X,Y, as seconds
};

class CliSharedValues : public ::testing::TestWithParam<SharedValue> {};

TEST_P(CliSharedValues, AreReadAsEveryVerbReadsThem) {
    int w = -1, h = -1, x = -1, y = -1;
    double t = -1;
    EXPECT_EQ(hostsim::parseSize(GetParam().text, &w, &h), GetParam().size);
    EXPECT_EQ(hostsim::parsePoint(GetParam().text, &x, &y), GetParam().point);
    EXPECT_EQ(hostsim::parseTime(GetParam().text, &t), GetParam().time);
}

// Both sides of a size run from 1 to 8192. "0x10" has no width but passes as a time, being a
// hexadecimal number. Infinity and NaN are refused as times.
INSTANTIATE_TEST_SUITE_P(Values, CliSharedValues,
                         ::testing::Values(SharedValue{"640x480", true, false, false},
                                           SharedValue{"1x8192", true, false, false},
                                           SharedValue{"0x10", false, false, true},
                                           SharedValue{"8193x1", false, false, false},
                                           SharedValue{"120,-70", false, true, false},
                                           SharedValue{"1;2", false, false, false},
                                           SharedValue{"1.5", false, false, true},
                                           SharedValue{"-0.25", false, false, true},
                                           SharedValue{"inf", false, false, false},
                                           SharedValue{"nan", false, false, false},
                                           SharedValue{"", false, false, false}));

TEST(CliArgs, SharedValuesLandWhereAsked) {
    // None of the values expected below is 0, so a reader that answered true without writing would
    // be caught.
    int w = 0, h = 0, x = 0, y = 0;
    double t = 0;
    ASSERT_TRUE(hostsim::parseSize("320x200", &w, &h));
    ASSERT_TRUE(hostsim::parsePoint("-4,17", &x, &y));
    ASSERT_TRUE(hostsim::parseTime("2.5", &t));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(x, -4);
    EXPECT_EQ(y, 17);
    EXPECT_EQ(t, 2.5);
}

}  // namespace
