// The module under every host order and reader, through the hostsim
// program: a sample scene loaded items first, banks first or merged into an
// empty scene, with counts, zeros or bytes answered, reports and saves what
// the default load does; a scene merged into an open one keeps its banks'
// stored owners, carried to the merged items by changeID; and every verb
// that loads a scene takes --host-order and --reader, lists them in its
// --help and refuses what it does not know in the argument reader's words.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "hostsim/core/host_choices.h"
#include "hostsim/session/module_session.h"
#include "hostsim/view/view_controller.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/param_name.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testsupport::CommandResult;
using testsupport::readFile;
using testsupport::runProgram;

const std::string SOURCE = std::string(PLINQ_SOURCE_DIR) + "/";
const std::string SCENES = SOURCE + "scenes/";

CommandResult hostsim(std::vector<std::string> args) {
    args.push_back("--module");
    args.push_back(PLINQ_MODULE_PATH);
    return runProgram(PLINQ_HOSTSIM_PATH, args);
}

// The report without its "saved FILE" line, which names the file written.
std::string withoutSaved(const std::string &report) {
    const size_t at = report.find("\nsaved ");
    if (at == std::string::npos) return report;
    const size_t end = report.find('\n', at + 1);
    return report.substr(0, at + 1) + (end == std::string::npos ? "" : report.substr(end + 1));
}

class EveryChoice
    : public testsupport::TempDirTest,
      public ::testing::WithParamInterface<std::tuple<const char *, const char *, const char *>> {};

TEST_P(EveryChoice, LoadsReportsAndSavesAsTheDefaultLoadDoes) {
    const std::string scene = SOURCE + std::get<0>(GetParam());
    const std::string order = std::get<1>(GetParam()), reader = std::get<2>(GetParam());
    const std::string plain = path("plain.scene"), chosen = path("chosen.scene");
    const CommandResult want = hostsim({"scene", scene, "--save", plain});
    ASSERT_EQ(want.status, 0) << want.err;
    const CommandResult got =
        hostsim({"scene", scene, "--host-order", order, "--reader", reader, "--save", chosen});
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(withoutSaved(got.out), withoutSaved(want.out));
    EXPECT_NE(withoutSaved(got.out), got.out);  // the line was there
    EXPECT_EQ(readFile(chosen), readFile(plain));
    EXPECT_EQ(got.out.find("misuse"), std::string::npos) << got.out;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, EveryChoice,
    // The sample scenes, and the owner fixtures: same-named items, stored,
    // stale and renamed owners, as the module saves them.
    ::testing::Combine(
        ::testing::Values(
            "scenes/face_rig.scene", "scenes/two_banks.bscene",
            "scenes/channels_appear_later.scene", "scenes/version1_record.scene",
            "tests/fixtures/owners/leg_renamed_arm_in_place_then_quit.scene",
            "tests/fixtures/owners/load.scene",
            "tests/fixtures/owners/one_owner_the_lower_slider_with_the_old_name.scene",
            "tests/fixtures/owners/owner_deleted_quit_the_owner_s_slider_wins.scene",
            "tests/fixtures/owners/owner_deleted_saved_the_owner_s_slider_keeps_it.scene",
            "tests/fixtures/owners/quit_then_a_time_change.scene",
            "tests/fixtures/owners/renamed_owner_above_a_by_path_slider.scene",
            "tests/fixtures/owners/renamed_owner_below_a_by_path_slider.scene",
            "tests/fixtures/owners/renamed_owner_mended_to_a_name_a_by_path_slider_holds.scene",
            "tests/fixtures/owners/stale_owner_below_the_owner_s_slider.scene",
            "tests/fixtures/owners/stale_owner_id_then_other_added.scene",
            "tests/fixtures/owners/stale_owner_id_then_other_and_prop_added.scene",
            "tests/fixtures/owners/stored_owner_deleted.scene",
            "tests/fixtures/owners/stored_owner_not_in_the_scene.scene",
            "tests/fixtures/owners/two_bones_of_one_name.scene"),
        ::testing::Values("items-first", "banks-first", "merge"),
        ::testing::Values("count", "zero", "bytes")),
    [](const ::testing::TestParamInfo<std::tuple<const char *, const char *, const char *>> &i) {
        return testsupport::underscored(std::string(std::get<0>(i.param)) + "_" +
                                        std::get<1>(i.param) + "_" + std::get<2>(i.param));
    });

// Per bank of a `hostsim scene` report, its sliders' binding lines.
std::vector<std::vector<std::string>> bindings(const std::string &report) {
    std::vector<std::vector<std::string>> banks;
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(start, end - start);
        if (line.compare(0, 5, "bank ") == 0) banks.emplace_back();
        if (!banks.empty() && line.find(", owner ") != std::string::npos)
            banks.back().push_back(line.substr(line.find_first_not_of(' ')));
        start = end + 1;
    }
    return banks;
}

// face_rig's five items keep ids 1 to 5; two_banks' come after them as 6 to
// 10, and its banks, loaded with the file's ids, are told so by changeID:
// each slider keeps its own owner, the merged item of the same name, and
// binds that item's channel, as the same banks do once the merged scene is
// saved and loaded again.
TEST(MergedScene, BanksKeepTheirOwnersCarriedToTheMergedItems) {
    const CommandResult r =
        hostsim({"scene", SCENES + "face_rig.scene", "--merge", SCENES + "two_banks.scene"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("items 10,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nmerged " + SCENES + "two_banks.scene\n"), std::string::npos);
    const std::vector<std::vector<std::string>> want = {
        {"bound, owner 1 \"Face\"", "bound, owner 1 \"Face\"", "bound, owner 1 \"Face\"",
         "bound, owner 3 \"Jaw\"", "bound, owner 2 \"Head\"", "bound, owner 1 \"Face\"",
         "bound, owner 5 \"Camera\""},
        {"bound, owner 6 \"Face\"", "bound, owner 6 \"Face\"", "bound, owner 6 \"Face\""},
        {"bound, owner 7 \"Head\"", "bound, owner 6 \"Face\"", "bound, owner 10 \"Camera\""},
    };
    EXPECT_EQ(bindings(r.out), want) << r.out;
}

// A second copy of a character merged into an open one: the same names
// throughout. Each bank drives its own copy's items, as their stored owners
// say; saved and loaded again, the file and the bindings stay.
class MergedCopy : public testsupport::TempDirTest {};

TEST_F(MergedCopy, ASecondCopyOfACharacterDrivesItsOwnItems) {
    const std::string face = SCENES + "face_rig.scene", saved = path("merged.scene");
    const CommandResult r = hostsim({"scene", face, "--merge", face, "--save", saved});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> own = {"bound, owner 1 \"Face\"",  "bound, owner 1 \"Face\"",
                                          "bound, owner 1 \"Face\"",  "bound, owner 3 \"Jaw\"",
                                          "bound, owner 2 \"Head\"",  "bound, owner 1 \"Face\"",
                                          "bound, owner 5 \"Camera\""};
    const std::vector<std::string> copy = {"bound, owner 6 \"Face\"",   "bound, owner 6 \"Face\"",
                                           "bound, owner 6 \"Face\"",   "bound, owner 8 \"Jaw\"",
                                           "bound, owner 7 \"Head\"",   "bound, owner 6 \"Face\"",
                                           "bound, owner 10 \"Camera\""};
    EXPECT_EQ(bindings(r.out), (std::vector<std::vector<std::string>>{own, copy})) << r.out;
    const std::string again = path("again.scene");
    const CommandResult reloaded = hostsim({"scene", saved, "--save", again});
    ASSERT_EQ(reloaded.status, 0) << reloaded.err;
    EXPECT_EQ(bindings(reloaded.out), (std::vector<std::vector<std::string>>{own, copy}));
    EXPECT_EQ(readFile(again), readFile(saved));
}

TEST(MergedScene, LoadItemsFromOnTheCommandLineIsTheSameMerge) {
    const CommandResult merged =
        hostsim({"scene", SCENES + "face_rig.scene", "--merge", SCENES + "two_banks.scene"});
    const CommandResult command = hostsim({"scene", SCENES + "face_rig.scene", "--command",
                                           "LoadItemsFrom " + SCENES + "two_banks.scene"});
    ASSERT_EQ(command.status, 0) << command.err;
    EXPECT_NE(command.out.find("command \"LoadItemsFrom " + SCENES +
                               "two_banks.scene\": result 1 (ok)\n"),
              std::string::npos)
        << command.out;
    EXPECT_NE(command.out.find("items after the commands: 10\n"), std::string::npos);
    // The banks as the merge left them, whichever way it was asked for.
    EXPECT_EQ(bindings(command.out), bindings(merged.out));
}

// The window opens its scene in the order asked for and merges the files
// asked for, as one document with nothing to save; a later open keeps the
// choices.
class SilentShell : public hostsim::ViewShell {
public:
    double now() override { return 0; }
    void runDialog(hostsim::ViewModal &modal) override {
        ADD_FAILURE() << "a " << modal.kindName() << " dialog nobody expected";
    }
};

TEST(MergedScene, TheWindowOpensWithTheChoicesAndTheMergedFiles) {
    SilentShell shell;
    hostsim::ViewController ctl(shell);
    hostsim::ViewOptions options;
    options.scene = SCENES + "face_rig.scene";
    options.module = PLINQ_MODULE_PATH;
    options.host.order = hostsim::HostOrder::BanksFirst;
    options.host.reader = hostsim::ReadAnswer::Bytes;
    options.merge = {SCENES + "two_banks.scene"};
    std::string error;
    ASSERT_TRUE(ctl.open(options, hostsim::ViewRect{0, 21, 800, 560}, &error)) << error;
    EXPECT_EQ(ctl.document().session().choices(), options.host);
    EXPECT_EQ(ctl.document().scene().itemCount(), 10);
    EXPECT_EQ(ctl.document().host().instances().live().size(), 3u);
    EXPECT_FALSE(ctl.modified());
    ASSERT_TRUE(ctl.openScene(SCENES + "two_banks.scene", &error)) << error;
    EXPECT_EQ(ctl.document().session().choices(), options.host);
    EXPECT_EQ(ctl.document().scene().itemCount(), 5);  // merged only at the first open
}

// ------------------------------------------------------------ the verbs

struct VerbCase {
    std::vector<std::string> args;  // the verb and what it needs before the options
    bool merges;                    // it takes --merge too
};

void PrintTo(const VerbCase &c, std::ostream *out) {
    *out << c.args[0];
}

class VerbChoices : public ::testing::TestWithParam<VerbCase> {};

TEST_P(VerbChoices, AreListedInHelp) {
    const CommandResult r = runProgram(PLINQ_HOSTSIM_PATH, {GetParam().args[0], "--help"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("--host-order ORDER"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--reader KIND"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("--merge FILE") != std::string::npos, GetParam().merges) << r.out;
}

TEST_P(VerbChoices, RefuseWhatTheyDoNotKnow) {
    const std::string &verb = GetParam().args[0];
    struct Bad {
        std::vector<std::string> options;
        std::string line;
    };
    const std::vector<Bad> bad = {
        {{"--host-order", "sideways"},
         "--host-order wants items-first, banks-first or merge, not \"sideways\""},
        {{"--reader", "4"}, "--reader wants count, zero or bytes, not \"4\""},
        {{"--host-order"}, "--host-order needs a value"},
        {{"--reader"}, "--reader needs a value"},
    };
    for (const Bad &b : bad) {
        std::vector<std::string> args = GetParam().args;
        args.insert(args.end(), b.options.begin(), b.options.end());
        const CommandResult r = runProgram(PLINQ_HOSTSIM_PATH, args);
        EXPECT_EQ(r.status, 2) << b.line;
        EXPECT_EQ(r.err, "hostsim " + verb + ": " + b.line + "\n");
        EXPECT_EQ(r.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Verbs, VerbChoices,
                         ::testing::Values(VerbCase{{"scene", "a.scene"}, true},
                                           VerbCase{{"panel", "demo", "--actions", "a"}, true},
                                           VerbCase{{"render", "-o", "a.png"}, true},
                                           VerbCase{{"drag", "--from", "1,1", "--to", "2,2"}, true},
                                           VerbCase{{"view"}, true},
                                           VerbCase{{"validate", "m.so"}, false}),
                         [](const ::testing::TestParamInfo<VerbCase> &i) {
                             return i.param.args[0];
                         });

// A run whose every load takes the chosen order and reader passes, and
// says nothing of a refusal.
TEST(ValidateVerb, RunsEveryCheckWithTheChosenOrderAndReader) {
    const CommandResult r = runProgram(
        PLINQ_HOSTSIM_PATH, {"validate", PLINQ_MODULE_PATH, "--host-order", "banks-first",
                             "--reader", "zero", "--only", "round-trip", "--level", "1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ok    round-trip"), std::string::npos) << r.out;
}

}  // namespace
