// The scripted user: reading an actions script, and what it does when an
// action cannot be played on the open panel.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "hostsim/user/scripted_user.h"
#include "panel_fixture.h"

namespace {

using panel_test::PanelWorld;

// The error is compared as a whole string, so rewording a parser message means changing its case
// here as well.
struct BadLine {
    const char *script;
    const char *error;
};

class ScriptedUserParse : public ::testing::TestWithParam<BadLine> {};

// A bad line makes the whole parse fail: the result is false, the error carries the line number,
// and the output list stays empty even when good lines came first.
TEST_P(ScriptedUserParse, BadLineIsNamedWithItsNumber) {
    std::vector<hostsim::UserAction> actions;
    std::string error;
    EXPECT_FALSE(hostsim::parseUserActions(GetParam().script, &actions, &error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_TRUE(actions.empty()) << "nothing of a bad script is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptedUserParse,
    ::testing::Values(
        BadLine{"jump", "line 1: unknown action \"jump\""},
        BadLine{"# a comment\n\nok\npress Add",
                "line 4: press needs the control's label in double quotes"},
        BadLine{"press \"Add", "line 1: the label's quote is not closed"},
        BadLine{"press \"Add\"#0", "line 1: #0 is not a control number (1, 2, ...)"},
        BadLine{"press \"Add\"x", "line 1: a blank must follow the label"},
        BadLine{"press \"Add\" now", "line 1: press takes only the button's label"},
        BadLine{"pick \"All Channels\"", "line 1: pick needs the channel's path"},
        BadLine{"color \"\" 1 2", "line 1: color needs three components from 0 to 255"},
        BadLine{"color \"\" 1 2 256", "line 1: color needs three components from 0 to 255"},
        BadLine{"enter \"Range Max\" ninety", "line 1: enter needs a number, not \"ninety\""},
        BadLine{"enter \"Range Max\"", "line 1: enter needs a number, not \"\""},
        BadLine{"select \"Selected Channels\" -1",
                "line 1: select needs a row number (0 for the first)"},
        BadLine{"choose \"Color Preset\"", "line 1: choose needs an item index or name"},
        BadLine{"type \"Label\" \"open", "line 1: a quoted text must be closed and end the line"},
        BadLine{"answer maybe", "line 1: answer takes ok or cancel"},
        BadLine{"ok now", "line 1: ok takes nothing after it"}));

// The script has one action per line and no comments, so action a[i] comes from line i + 1.
TEST(ScriptedUserParseGood, ReadsEveryVerb) {
    std::vector<hostsim::UserAction> a;
    std::string error;
    ASSERT_TRUE(
        hostsim::parseUserActions("pick \" All Channels\" Cube/MorphGroup/Smile\n"
                                  "press \"Add Channel\"\n"
                                  "type \"Label\" Smile left \n"
                                  "type \"Label\" \"  say \\\"hi\\\" \"\n"
                                  "enter \"Range Max\" -90.5\n"
                                  "color \" \"#2 240 96 32\n"
                                  "choose \"Color Preset\" 3\n"
                                  "choose \"Color Preset\" Dark Cyan\n"
                                  "select \"Selected Channels\" 2\n"
                                  "answer cancel\n"
                                  "ok\n"
                                  "cancel\n",
                                  &a, &error))
        << error;
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0].verb, hostsim::UserAction::PICK);
    // Blanks inside the quotes belong to the label and are kept.
    EXPECT_EQ(a[0].label, " All Channels");
    EXPECT_EQ(a[0].text, "Cube/MorphGroup/Smile");
    // Unquoted text loses the blank at its end. The quoted text on the next line keeps its blanks
    // at both ends, and its \" becomes a plain quote.
    EXPECT_EQ(a[2].text, "Smile left");
    EXPECT_EQ(a[3].text, "  say \"hi\" ");
    EXPECT_EQ(a[4].number, -90.5);
    // The label in this line is a single blank, so the #2 after it picks the second control of
    // that label.
    EXPECT_EQ(a[5].occurrence, 2);
    EXPECT_EQ(a[5].ints[1], 96);
    // An argument that is a number is taken as an item index and lands in ints[0]; anything else,
    // such as Dark Cyan, is kept in text as a name.
    EXPECT_TRUE(a[6].byIndex);
    EXPECT_EQ(a[6].ints[0], 3);
    EXPECT_FALSE(a[7].byIndex);
    EXPECT_EQ(a[7].text, "Dark Cyan");
    EXPECT_EQ(a[8].ints[0], 2);
    EXPECT_EQ(a[9].ints[0], 0);
    EXPECT_EQ(a[11].verb, hostsim::UserAction::CANCEL);
    EXPECT_EQ(a[11].line, 12);
}

struct FailingAction {
    const char *script;
    const char *failure;
};

class ScriptedUserFails : public ::testing::TestWithParam<FailingAction> {};

// A failing action ends the script: the panel closes as if cancelled, and the actions still
// waiting are thrown away.
TEST_P(ScriptedUserFails, NamesTheLineAndClosesWithoutConfirming) {
    PanelWorld w;
    std::string error;
    ASSERT_TRUE(w.user.addScript(std::string("pick \"All Channels\" Cube/Position.X\n") +
                                     GetParam().script + "\ntype \"Panel Name\" Never\nok",
                                 &error));
    // The options call returns "Yow!" when the panel was not confirmed and null when it was closed
    // with ok.
    EXPECT_STREQ(w.options(w.bank), "Yow!");
    EXPECT_EQ(w.user.failure(), GetParam().failure);
    EXPECT_STREQ(w.bank->bankName, "plinq_MasterPanel") << "nothing after the failure is played";
    EXPECT_EQ(w.bank->sliderCount, 1) << "what came before stays";
    EXPECT_EQ(w.user.pending(), 0u);
}

// Controls are looked up by kind as well as label: "type" wants an EditControl, so it does not
// accept the FloatControl called "Range Min". The last two cases sit just past the end: 15 items
// have indices 0 to 14, and the one row left by the first pick is row 0.
INSTANTIATE_TEST_SUITE_P(
    Actions, ScriptedUserFails,
    ::testing::Values(
        FailingAction{"press \"Add Chanel\"",
                      "line 2: press \"Add Chanel\": no ButtonControl labelled \"Add Chanel\" "
                      "on panel \"Sliders\""},
        FailingAction{"type \"Range Min\" 5",
                      "line 2: type \"Range Min\" 5: no EditControl labelled \"Range Min\" on "
                      "panel \"Sliders\" (\"Range Min\" is a FloatControl)"},
        FailingAction{"color \"\"#3 1 2 3",
                      "line 2: color \"\"#3 1 2 3: no MiniRGBControl labelled \"\" #3 on panel "
                      "\"Sliders\" (it has 2)"},
        FailingAction{"pick \"All Channels\" Cube/Position.W",
                      "line 2: pick \"All Channels\" Cube/Position.W: the channel browser shows "
                      "no channel Cube/Position.W"},
        FailingAction{"pick \"All Channels\" Nowhere/Position.X",
                      "line 2: pick \"All Channels\" Nowhere/Position.X: the channel browser "
                      "shows no channel Nowhere/Position.X"},
        FailingAction{"choose \"Color Preset\" Mauve",
                      "line 2: choose \"Color Preset\" Mauve: the pop-down has no item Mauve (it "
                      "has 15)"},
        FailingAction{"choose \"Color Preset\" 15",
                      "line 2: choose \"Color Preset\" 15: the pop-down has no item 15 (it has "
                      "15)"},
        FailingAction{"select \"Selected Channels\" 1",
                      "line 2: select \"Selected Channels\" 1: the list has no row 1 (it has 1)"}));

// Running out of actions while the panel is open counts as a failure and closes it unconfirmed.
// The name typed before that stays, since edits reach the bank as they are played.
TEST(ScriptedUserRun, ScriptWithoutACloseFailsClearly) {
    PanelWorld w;
    std::string error;
    ASSERT_TRUE(w.user.addScript("type \"Panel Name\" Kept", &error));
    EXPECT_STREQ(w.options(w.bank), "Yow!");
    EXPECT_EQ(w.user.failure(), "panel \"Sliders\" opened with no ok or cancel left to play");
    EXPECT_STREQ(w.bank->bankName, "Kept");
}

// One script can serve several openings. The first plays two actions and leaves two pending; the
// second plays those. Cancel does not take back the name "Two", and played() counts the closing
// actions as well, giving 4.
TEST(ScriptedUserRun, EachOpenPlaysUpToItsClose) {
    PanelWorld w;
    std::string error;
    ASSERT_TRUE(
        w.user.addScript("type \"Panel Name\" One\nok\ntype \"Panel Name\" Two\ncancel", &error));
    EXPECT_EQ(w.options(w.bank), nullptr);
    EXPECT_STREQ(w.bank->bankName, "One");
    EXPECT_EQ(w.user.pending(), 2u);
    EXPECT_STREQ(w.options(w.bank), "Yow!");
    EXPECT_STREQ(w.bank->bankName, "Two");
    EXPECT_EQ(w.user.played(), 4);
    EXPECT_EQ(w.user.failure(), "");
}

TEST(ScriptedUserRun, LinesOfLaterScriptsAreNumberedOn) {
    PanelWorld w;
    std::string error;
    ASSERT_TRUE(w.user.addScript("ok\n", &error));
    ASSERT_TRUE(w.user.addScript("# second\npress \"Nope\"\nok", &error));
    // The first opening uses up the "ok" of the first script; the bad press is reached in the
    // second.
    w.options(w.bank);
    w.options(w.bank);
    EXPECT_EQ(w.user.failure().substr(0, 7), "line 3:");
}

// Playing "answer" does not answer anything by itself: it queues a reply for a later question, and
// the queue outlives the panel.
TEST(ScriptedUserRun, AnswersQuestionsAsScripted) {
    PanelWorld w;
    std::string error;
    ASSERT_TRUE(w.user.addScript("answer cancel\nok", &error));
    w.options(w.bank);
    // The queued answer is still there for the next question.
    const MessageFuncs *m = w.host.messages().funcs();
    // The queued cancel is used up by this question, returning 0, so the next one finds the queue
    // empty and gets the default of 1.
    EXPECT_EQ(m->okCancel("T", "a", nullptr), 0);
    EXPECT_EQ(m->okCancel("T", "b", nullptr), 1) << "unasked for: OK";
}

TEST(ScriptedUserRun, ReadsAScriptFile) {
    PanelWorld w;
    std::string path = std::string(PLINQ_BINARY_DIR) + "/panel_user_test.actions";
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("# rename\ntype \"Panel Name\" From file\nok\n", f);
    // Closing flushes the buffered text; loading before that could find an empty file.
    fclose(f);
    std::string error;
    ASSERT_TRUE(w.user.loadFile(path, &error)) << error;
    EXPECT_EQ(w.options(w.bank), nullptr);
    EXPECT_STREQ(w.bank->bankName, "From file");
    remove(path.c_str());
    // With the file removed, the same path now serves as the unreadable case, and the error has to
    // name it.
    EXPECT_FALSE(w.user.loadFile(path, &error));
    EXPECT_EQ(error, "cannot read " + path);
}

}  // namespace
