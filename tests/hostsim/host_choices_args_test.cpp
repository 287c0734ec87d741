// --host-order and --reader as every verb reads them (CliArgs::hostChoices),
// and the names the choices are spelled with.
#include <gtest/gtest.h>

#include <string>

#include "hostsim/cli/cli_args.h"
#include "hostsim/core/host_choices.h"
#include "support/param_name.h"

namespace {

using hostsim::Args;
using hostsim::CliArgs;
using hostsim::HostOrder;
using hostsim::ReadAnswer;

// One row is one command line and its expected outcome. The accepted flag decides which fields
// count: order and reader are compared after a successful read, error after a refused one. The
// initializers are positional, so a row fills the unused fields as well.
struct ChoiceCase {
    const char *name;
    Args args;
    bool accepted;
    HostOrder order;    // when accepted
    ReadAnswer reader;  // when accepted
    const char *error;  // when refused
};

class HostChoicesArgs : public ::testing::TestWithParam<ChoiceCase> {};

// The options are registered next to a positional argument because the two have to share one
// command line. A refused row ends at its error text, so what the choices hold after a failed read
// is not pinned here.
TEST_P(HostChoicesArgs, AreReadOrRefusedInTheReadersWords) {
    const ChoiceCase &c = GetParam();
    hostsim::HostChoices choices;
    std::string scene;
    CliArgs cli("test");
    cli.hostChoices(&choices);
    cli.positional(&scene, "scene file");
    std::string error;
    // A fatal check, since a wrong verdict would send the row on to compare fields that don't
    // apply to it.
    ASSERT_EQ(cli.read(c.args, &error), c.accepted) << error;
    if (!c.accepted) {
        EXPECT_EQ(error, c.error);
        return;
    }
    EXPECT_EQ(choices.order, c.order);
    EXPECT_EQ(choices.reader, c.reader);
    // Shows that no option or option value was taken for the scene file: the Bytes row puts four
    // arguments ahead of a.scene and it still has to land here.
    EXPECT_EQ(scene, "a.scene");
}

// What the Defaults row expects when neither option is given. Refused rows use the same two as
// filler.
const HostOrder IF = HostOrder::ItemsFirst;
const ReadAnswer COUNT = ReadAnswer::Count;

// Options may stand before or after the scene file, and a repeated one overrides the earlier: zero
// then count ends as Count. Spelling is case-sensitive, so "Merge" is refused where "merge" is
// read. An empty value is not a missing one: --reader "" is refused as an unknown name, while a
// trailing --reader has no value at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostChoicesArgs,
    ::testing::Values(
        ChoiceCase{"Defaults", {"a.scene"}, true, IF, COUNT, ""},
        ChoiceCase{"ItemsFirst", {"a.scene", "--host-order", "items-first"}, true, IF, COUNT, ""},
        ChoiceCase{"BanksFirst",
                   {"--host-order", "banks-first", "a.scene"},
                   true,
                   HostOrder::BanksFirst,
                   COUNT,
                   ""},
        ChoiceCase{
            "Merge", {"a.scene", "--host-order", "merge"}, true, HostOrder::Merge, COUNT, ""},
        ChoiceCase{"Zero", {"a.scene", "--reader", "zero"}, true, IF, ReadAnswer::Zero, ""},
        ChoiceCase{"Bytes",
                   {"--reader", "bytes", "--host-order", "merge", "a.scene"},
                   true,
                   HostOrder::Merge,
                   ReadAnswer::Bytes,
                   ""},
        ChoiceCase{
            "LastWins", {"a.scene", "--reader", "zero", "--reader", "count"}, true, IF, COUNT, ""},
        ChoiceCase{"UnknownOrder",
                   {"a.scene", "--host-order", "sideways"},
                   false,
                   IF,
                   COUNT,
                   "--host-order wants items-first, banks-first or merge, not \"sideways\""},
        ChoiceCase{"OrderInCapitals",
                   {"a.scene", "--host-order", "Merge"},
                   false,
                   IF,
                   COUNT,
                   "--host-order wants items-first, banks-first or merge, not \"Merge\""},
        ChoiceCase{"UnknownReader",
                   {"a.scene", "--reader", "4"},
                   false,
                   IF,
                   COUNT,
                   "--reader wants count, zero or bytes, not \"4\""},
        ChoiceCase{"EmptyReader",
                   {"a.scene", "--reader", ""},
                   false,
                   IF,
                   COUNT,
                   "--reader wants count, zero or bytes, not \"\""},
        ChoiceCase{"MissingOrder",
                   {"a.scene", "--host-order"},
                   false,
                   IF,
                   COUNT,
                   "--host-order needs a value"},
        ChoiceCase{
            "MissingReader", {"a.scene", "--reader"}, false, IF, COUNT, "--reader needs a value"}),
    testsupport::CaseName());

TEST(HostChoiceNames, ReadBackToTheSameChoiceAndNothingElseReads) {
    for (HostOrder order : hostsim::ALL_HOST_ORDERS) {
        // Starts at a different choice than the one being parsed, so a parser that returned true
        // without writing its result would fail the comparison below.
        HostOrder back = order == IF ? HostOrder::Merge : IF;
        EXPECT_TRUE(hostsim::parseHostOrder(hostsim::hostOrderName(order), &back));
        EXPECT_EQ(back, order);
    }
    for (ReadAnswer answer : hostsim::ALL_READ_ANSWERS) {
        ReadAnswer back = answer == COUNT ? ReadAnswer::Bytes : COUNT;
        EXPECT_TRUE(hostsim::parseReadAnswer(hostsim::readAnswerName(answer), &back));
        EXPECT_EQ(back, answer);
    }
    HostOrder order = HostOrder::BanksFirst;
    // An underscore in place of the hyphen is enough to be refused.
    EXPECT_FALSE(hostsim::parseHostOrder("items_first", &order));
    EXPECT_EQ(order, HostOrder::BanksFirst);  // left alone
    ReadAnswer answer = ReadAnswer::Zero;
    EXPECT_FALSE(hostsim::parseReadAnswer("counts", &answer));
    EXPECT_EQ(answer, ReadAnswer::Zero);
}

TEST(HostChoiceNames, BytesAnswerHoldsAtTheLargestInt) {
    EXPECT_EQ(hostsim::readAnswerFor(ReadAnswer::Bytes, 3, 2), 6);
    // 0x40000000 times 4 is 2 to the 32nd, more than an int holds, so the answer stops at
    // 0x7FFFFFFF instead of wrapping to 0. The line above has the ordinary product, 3 times 2.
    EXPECT_EQ(hostsim::readAnswerFor(ReadAnswer::Bytes, 0x40000000, 4), 0x7FFFFFFF);
    EXPECT_EQ(hostsim::readAnswerFor(ReadAnswer::Zero, 9, 4), 0);
    EXPECT_EQ(hostsim::readAnswerFor(ReadAnswer::Count, 9, 4), 9);
}

}  // namespace
