// Items of one name, told apart by the owner each slider stores: through
// `hostsim scene` (load, host commands, the report and the save), each
// slider ends on its own item's channel with that item's value, keeps its
// owner, and the saved file loads and saves again unchanged. Each saved
// file is also the one stored in tests/fixtures/owners/, which every build
// must write byte for byte (PLINQ_WRITE_OWNER_FIXTURES=1 writes them anew).
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/param_name.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::readFile;
using testsupport::runProgram;

const std::string ownerDir = std::string(PLINQ_SOURCE_DIR) + "/tests/fixtures/owners/";

std::string fixtureName(const char *title) {
    std::string name;  // lower case, each run of other characters one '_'
    for (const char *c = title; *c; ++c) {
        if (isalnum(static_cast<unsigned char>(*c)))
            name += static_cast<char>(tolower(*c));
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

void writeFile(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Objects by id and name, each with a "Position.X" keyed at 0 to its id
// (so the value shown tells whose channel a slider is on), then the bank.
struct Owned {
    const char *name;
    const char *pathFirst;  // the slider's first path name
    const char *channel;    // the slider's channel name
    const char *owner;      // the stored owner, as the record's U4
};

std::string sceneText(const std::vector<std::string> &items, const std::vector<Owned> &sliders) {
    std::string s = "plinq-scene 1\nfps 30\ntime 0\n";
    for (size_t i = 0; i < items.size(); ++i) s += items[i] + "\n";
    s += "instance \"plinq_Sliders\" {\nI4 2\nStr \"B\"\nI4 " + std::to_string(sliders.size()) +
         "\nI4 1\nI4 0\nFP 256\nI2 5\nI2 6\nFP 1\nFP 1\nFP 1\n";
    for (const Owned &o : sliders) {
        s += "Str \"" + std::string(o.pathFirst) + "\"\n";
        // Two-level paths name "Position.X" below the item's group; a bone
        // channel's path carries the bone's group between.
        s += std::string(o.channel) + "U4 " + o.owner + "\n";
        s += "FP 0\nFP 5\nFP 0\nFP 0\nFP 0\nI4 0\nStr \"" + std::string(o.name) + "\"\n";
    }
    return s + "}\nend\n";
}

std::string object(int id, const char *name) {
    const std::string n = std::to_string(id);
    return "object " + n + " \"" + name + "\" group " + n + "\nchannel \"Position.X\" in " + n +
           " distance\nkey 0 " + n;
}

const char *const POSITION_X = "Str \"Position.X\"\n";

struct OwnerCase {
    const char *title;
    std::vector<std::string> items;
    std::vector<Owned> sliders;
    std::vector<std::string> commands;
    // Per slider, the report's binding line and its value line's end.
    std::vector<std::string> bindings;
    std::vector<std::string> values;
    std::vector<std::string> savedOwners;  // the U4 lines of the saved bank
};

void PrintTo(const OwnerCase &c, std::ostream *os) {
    *os << c.title;
}

class StoredOwner : public testsupport::TempDirTest,
                    public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(StoredOwner, EachSliderStaysOnItsOwnItemAcrossSaveAndLoad) {
    const OwnerCase &c = GetParam();
    const std::string in = path("in.scene"), once = path("once.scene"), twice = path("twice.scene");
    writeFile(in, sceneText(c.items, c.sliders));

    std::vector<std::string> args = {"scene", in};
    for (const std::string &command : c.commands) {
        args.push_back("--command");
        args.push_back(command);
    }
    args.push_back("--save");
    args.push_back(once);
    auto r = runProgram(PLINQ_HOSTSIM_PATH, args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;

    // The report lists the sliders in order: binding, then value.
    size_t at = 0;
    for (size_t i = 0; i < c.bindings.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "slider " << i + 1);
        at = r.out.find("  slider " + std::to_string(i + 1) + " ", at);
        ASSERT_NE(at, std::string::npos) << r.out;
        const size_t line = r.out.find('\n', r.out.find('\n', at) + 1) + 1;
        EXPECT_EQ(r.out.compare(line, c.bindings[i].size() + 5, "    " + c.bindings[i] + "\n"), 0)
            << r.out.substr(at, 200);
        const size_t value = r.out.find('\n', line) + 1;
        const size_t end = r.out.find('\n', value);
        EXPECT_EQ(r.out.substr(end - c.values[i].size(), c.values[i].size()), c.values[i])
            << r.out.substr(value, end - value);
    }

    const std::string saved = readFile(once);
    size_t from = saved.find("instance \"plinq_Sliders\"");
    ASSERT_NE(from, std::string::npos) << saved;
    std::vector<std::string> owners;
    for (size_t u = saved.find("\n  U4 ", from); u != std::string::npos;
         u = saved.find("\n  U4 ", u + 1))
        owners.push_back(saved.substr(u + 6, saved.find('\n', u + 1) - u - 6));
    EXPECT_EQ(owners, c.savedOwners) << saved;

    const std::string fixture = ownerDir + fixtureName(c.title) + ".scene";
    if (getenv("PLINQ_WRITE_OWNER_FIXTURES")) writeFile(fixture, saved);
    const std::string stored = readFile(fixture);
    ASSERT_FALSE(stored.empty()) << "no stored file " << fixture;
    EXPECT_EQ(saved, stored) << "differs from " << fixture;

    // Loaded again and saved with no command between: nothing moves.
    auto again = runProgram(PLINQ_HOSTSIM_PATH, {"scene", once, "--save", twice});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(twice), saved);
}

const std::vector<std::string> TWO_ARMS = {object(1, "Arm"), object(2, "Arm")};
const std::vector<std::string> THREE_ITEMS = {object(1, "A"), object(2, "B"), object(3, "C")};

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredOwner,
    ::testing::Values(
        // The path alone names the first "Arm"; the stored owner is the second.
        OwnerCase{"load",
                  TWO_ARMS,
                  {{"second arm", "Arm", POSITION_X, "2"}},
                  {},
                  {"bound, owner 2 \"Arm\""},
                  {": 2"},
                  {"2"}},
        OwnerCase{"Quit, then a time change",
                  TWO_ARMS,
                  {{"second arm", "Arm", POSITION_X, "2"}, {"first arm", "Arm", POSITION_X, "1"}},
                  {"Quit", "GoToFrame 1"},
                  {"bound, owner 2 \"Arm\"", "bound, owner 1 \"Arm\""},
                  {": 2", ": 1"},
                  {"2", "1"}},
        OwnerCase{"Leg renamed Arm in place, then Quit",
                  {object(1, "Arm"), object(2, "Leg")},
                  {{"leg", "Leg", POSITION_X, "2"}, {"arm", "Arm", POSITION_X, "1"}},
                  {"RenameItem 2 Arm", "Quit", "GoToFrame 1"},
                  {"bound, owner 2 \"Arm\"", "bound, owner 1 \"Arm\""},
                  {": 2", ": 1"},
                  {"2", "1"}},
        // Two bones "Bone" under one object: the path names the first.
        OwnerCase{"two bones of one name",
                  {"object 1 \"Arm\" group 1\n"
                   "bone 2 \"Bone\" object 1 parent 1 group 2\n"
                   "bone 3 \"Bone\" object 1 parent 1 group 3\n"
                   "channel \"Rotation.H\" in 2 angle\nkey 0 2\n"
                   "channel \"Rotation.H\" in 3 angle\nkey 0 3"},
                  {{"second bone", "Arm", "Str \"Bone\"\nStr \"Rotation.H\"\n", "3"}},
                  {"Quit", "GoToFrame 1"},
                  {"bound, owner 3 \"Bone\""},
                  {": 3"},
                  {"3"}},
        // The owner's deletion clears it (changeID): the path binds, as
        // ever, and the channel's owner becomes the slider's.
        OwnerCase{"stored owner deleted",
                  TWO_ARMS,
                  {{"second arm", "Arm", POSITION_X, "2"}},
                  {"DeleteItem 2", "GoToFrame 1"},
                  {"bound, owner 1 \"Arm\""},
                  {": 1"},
                  {"1"}},
        // An owner the scene never held is dropped once the load is done (at
        // its notification): bound by its path.
        OwnerCase{"stored owner not in the scene",
                  TWO_ARMS,
                  {{"lost arm", "Arm", POSITION_X, "7"}},
                  {},
                  {"bound, owner 1 \"Arm\""},
                  {": 1"},
                  {"1"}},
        // Two sliders want the first arm's channel: the one whose owner holds
        // it wins, also over a lower one that binds by path alone. The loser
        // keeps its path (and no owner, which the deletion cleared).
        OwnerCase{"owner deleted, Quit: the owner's slider wins",
                  TWO_ARMS,
                  {{"second arm", "Arm", POSITION_X, "2"}, {"first arm", "Arm", POSITION_X, "1"}},
                  {"DeleteItem 2", "Quit", "GoToFrame 30"},
                  {"unbound, owner none", "bound, owner 1 \"Arm\""},
                  {": 2", ": 1"},
                  {"0", "1"}},
        OwnerCase{"owner deleted, saved: the owner's slider keeps it",
                  TWO_ARMS,
                  {{"second arm", "Arm", POSITION_X, "2"}, {"first arm", "Arm", POSITION_X, "1"}},
                  {"DeleteItem 2", "GoToFrame 30"},
                  {"unbound, owner none", "bound, owner 1 \"Arm\""},
                  {": 2", ": 1"},
                  {"0", "1"}},
        // A stale owner is dropped once the load is done, so the slider does
        // not outrank the one whose owner is there.
        OwnerCase{"stale owner below the owner's slider",
                  TWO_ARMS,
                  {{"stale", "Arm", POSITION_X, "7"}, {"first arm", "Arm", POSITION_X, "1"}},
                  {"Quit", "GoToFrame 1"},
                  {"unbound, owner none", "bound, owner 1 \"Arm\""},
                  {": 0", ": 1"},
                  {"0", "1"}},
        // A stale owner id, then items added: "Other" takes id 4, which the
        // slider once stored, and takes nothing over; "Prop" comes later
        // and the slider binds it by its path.
        OwnerCase{"stale owner id, then Other and Prop added",
                  THREE_ITEMS,
                  {{"prop", "Prop", POSITION_X, "4"}},
                  {"AddObject Other", "AddObject Prop", "GoToFrame 1"},
                  {"bound, owner 5 \"Prop\""},
                  {": 0"},
                  {"5"}},
        OwnerCase{"stale owner id, then Other added",
                  THREE_ITEMS,
                  {{"prop", "Prop", POSITION_X, "4"}},
                  {"AddObject Other", "GoToFrame 1"},
                  {"unbound, owner none"},
                  {": 0"},
                  {"0"}},
        // Arm was Leg when the scene was saved. The load mends the stored
        // owner's path and binds it first, whichever slider comes first;
        // the one that names the channel by path alone stays unbound and
        // keeps "no owner".
        OwnerCase{"renamed owner above a by-path slider",
                  {object(1, "Arm")},
                  {{"leg", "Leg", POSITION_X, "1"}, {"by path", "Arm", POSITION_X, "0"}},
                  {},
                  {"bound, owner 1 \"Arm\"", "unbound, owner none"},
                  {": 1", ": 0"},
                  {"1", "0"}},
        OwnerCase{"renamed owner below a by-path slider",
                  {object(1, "Arm")},
                  {{"by path", "Arm", POSITION_X, "0"}, {"leg", "Leg", POSITION_X, "1"}},
                  {},
                  {"unbound, owner none", "bound, owner 1 \"Arm\""},
                  {": 0", ": 1"},
                  {"0", "1"}},
        // The mend leads to Arm's channel, which a by-path slider names; a
        // by-path slider on Leg takes Leg's.
        OwnerCase{"renamed owner mended to a name a by-path slider holds",
                  {object(1, "Arm"), object(2, "Leg")},
                  {{"arm by path", "Arm", POSITION_X, "0"},
                   {"leg", "Leg", POSITION_X, "1"},
                   {"leg by path", "Leg", POSITION_X, "0"}},
                  {},
                  {"unbound, owner none", "bound, owner 1 \"Arm\"", "bound, owner 2 \"Leg\""},
                  {": 0", ": 1", ": 2"},
                  {"0", "1", "2"}},
        // Two sliders of one owner: the lower, with the old name, wins at
        // the first load as at every later one.
        OwnerCase{"one owner, the lower slider with the old name",
                  {object(1, "Arm")},
                  {{"old", "Leg", POSITION_X, "1"}, {"new", "Arm", POSITION_X, "1"}},
                  {},
                  {"bound, owner 1 \"Arm\"", "unbound, owner 1 \"Arm\""},
                  {": 1", ": 0"},
                  {"1", "1"}}),
    testsupport::LettersOf<testsupport::CaseTitle>());

}  // namespace

namespace {

// "Add Channel" between a "Quit" and the next time change: the slider that
// let go of the channel still holds it by its stored path and owner, so the
// panel refuses a second one, as it would before the Quit.
class StoredOwnerPanel : public testsupport::TempDirTest {};

TEST_F(StoredOwnerPanel, AddingTheChannelOfASliderThatLetGoIsADuplicate) {
    const std::string in = path("in.scene"), actions = path("add.actions"),
                      out = path("out.scene");
    writeFile(in, sceneText({object(1, "Arm")}, {{"arm", "Arm", POSITION_X, "1"}}));
    writeFile(actions, "pick \"All Channels\" Arm/Position.X\nok\n");
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"panel", in, "--command", "Quit", "--actions",
                                             actions, "--save", out});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("command \"Quit\": result 1 (ok)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("message warning: \"Duplicate channel ID or channel name\" / "
                         "\"Position.X\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  sliders 1, current 1\n"), std::string::npos) << r.out;

    // The time change binds the one slider again; a reload finds the same.
    for (const char *command : {"GoToFrame 1", "Quit"}) {
        SCOPED_TRACE(command);
        auto again = runProgram(PLINQ_HOSTSIM_PATH, {"scene", out, "--command", command});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_NE(again.out.find("  sliders 1\n"), std::string::npos) << again.out;
        EXPECT_EQ(again.out.find("  slider 2 "), std::string::npos) << again.out;
    }
    auto bound = runProgram(PLINQ_HOSTSIM_PATH, {"scene", out, "--command", "GoToFrame 1"});
    EXPECT_NE(bound.out.find("    bound, owner 1 \"Arm\"\n"), std::string::npos) << bound.out;
}

}  // namespace
