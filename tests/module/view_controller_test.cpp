// The window's application without a display: the controller driven
// through its intents (press, drag, release, undo, addBank, dialogs
// answered), as the ImGui layer drives it. Which presses reach a bank,
// clicks on the bank's buttons, Escape and Enter in dialogs, adding and
// removing banks as undo steps, playback, the timeline's range and the
// log's words; the graph editor pane opening, the handles' tooltips and the
// current bank's outline.
#include "hostsim/view/view_controller.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/core/host.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/view/view_bank_hints.h"
#include "hostsim/view/view_clock.h"
#include "hostsim/view/view_files.h"
#include "hostsim/view/view_log.h"
#include "hostsim/view/view_timeline_model.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/param_name.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

using hostsim::ViewController;
using hostsim::ViewModal;

constexpr int SLIDERS = 7;  // the demonstration bank's
constexpr int COLLAPSE = 3 * SLIDERS + 2;
constexpr int NEXT_ARROW_OF_SLIDER_0 = 2;

hostsim::LiveBank bankOf(const ViewController &c) {
    return hostsim::LiveBank(c.currentBank());
}

// Shows nothing. Each dialog the controller opens goes to the test's next
// answerer, which looks at it and answers it through the controller as a
// person at the dialog would; the clock moves only when the test moves it.
class HeadlessShell : public hostsim::ViewShell {
public:
    using Answerer = std::function<void(ViewController &, ViewModal &)>;
    ViewController *controller = nullptr;
    std::deque<Answerer> answerers;
    double clock = 0;                                         // seconds
    hostsim::ViewCursor cursor = hostsim::ViewCursor::Arrow;  // the last one asked for

    double now() override { return clock; }
    void setCursor(hostsim::ViewCursor c) override { cursor = c; }
    void runDialog(ViewModal &modal) override {
        if (answerers.empty()) {
            ADD_FAILURE() << "a " << modal.kindName() << " dialog nobody expected";
        } else {
            Answerer answer = std::move(answerers.front());
            answerers.pop_front();
            answer(*controller, modal);
            if (!modal.done) ADD_FAILURE() << "the " << modal.kindName() << " dialog was left open";
        }
        if (!modal.done) controller->answerDialog(modal.cancelResult);
    }
};

class ViewControllerTest : public ::testing::Test {
protected:
    ViewControllerTest() { shell.controller = &ctl; }

    // The viewport under a menu bar, as the window lays it out.
    void open(const std::string &scene) {
        hostsim::ViewOptions options;
        options.scene = scene;
        options.module = PLINQ_MODULE_PATH;
        std::string error;
        ASSERT_TRUE(ctl.open(options, hostsim::ViewRect{0, 21, 1000, 560}, &error)) << error;
    }

    // A press at a point of the window, `motions` motions to (x + dx, y + dy)
    // and the release there. True when a bank took the press.
    bool pressAt(int x, int y, int dx = 0, int dy = 0, int motions = 0) {
        ctl.hover(x, y);
        const bool taken = ctl.press(x, y);
        for (int i = 1; i <= motions; ++i) ctl.drag(x + dx * i / motions, y + dy * i / motions);
        ctl.release(x + dx, y + dy);
        return taken;
    }

    // A click on handle `index` of the current bank, a pixel off its centre
    // the way a hand lands.
    void clickHandle(int index) {
        int x = 0, y = 0;
        ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), index, &x, &y)) << "no handle " << index;
        EXPECT_TRUE(pressAt(x + 1, y - 2));
    }

    HeadlessShell shell;
    ViewController ctl{shell};
};

TEST_F(ViewControllerTest, APressAndDragFarFromTheBankChangesNothing) {
    open("demo");
    const hostsim::DocumentSnapshot before = ctl.document().snapshot();
    const size_t logLines = ctl.log().size();
    // 200 pixels below the bank's last row, then the viewport's far side.
    const hostsim::LiveBank b = bankOf(ctl);
    const hostsim::ViewRect vp = ctl.viewportRect();
    EXPECT_FALSE(pressAt(static_cast<int>(vp.x + b.x() + 20),
                         static_cast<int>(vp.y + b.y() + b.height() + 200), 60, 0, 4));
    EXPECT_FALSE(pressAt(static_cast<int>(vp.x + vp.w - 20), static_cast<int>(vp.y + vp.h / 2)));

    EXPECT_TRUE(ctl.document().snapshot() == before);
    EXPECT_TRUE(ctl.document().undoSteps().empty());
    EXPECT_EQ(ctl.document().scene().frame(), 0);
    EXPECT_EQ(ctl.log().size(), logLines);
    EXPECT_EQ(bankOf(ctl).dirty(), 0);  // not even `down` reached the bank
}

TEST_F(ViewControllerTest, AClickOnTheCollapseButtonCollapsesOnceAndUndoExpands) {
    open("demo");
    clickHandle(COLLAPSE);
    EXPECT_EQ(bankOf(ctl).collapsed(), 1);
    EXPECT_EQ(ctl.log().back(), "\"Face Rig\" collapsed");
    ASSERT_EQ(ctl.document().undoSteps().size(), 1u);

    ctl.undo();
    EXPECT_EQ(bankOf(ctl).collapsed(), 0);
    EXPECT_EQ(ctl.log().back(), "undo: \"Face Rig\" collapsed");
}

// A press line names the bank as the module keeps its name: Latin-1 and
// quotes as they are, as the window shows them.
TEST_F(ViewControllerTest, APressLineNamesTheBankInItsOwnBytes) {
    open("demo");
    hostsim::DocumentSnapshot renamed = ctl.document().snapshot();
    hostsim::BankRecordDesc bank;
    ASSERT_TRUE(hostsim::readBankRecord(renamed.banks[0].second, &bank));
    bank.name = "R\xE9gie \"1\"";
    renamed.banks[0].second = hostsim::bankRecord(bank);
    ctl.document().restore(renamed);
    clickHandle(COLLAPSE);
    EXPECT_EQ(bankOf(ctl).collapsed(), 1);
    EXPECT_EQ(ctl.log().back(), "\"R\xE9gie \"1\"\" collapsed");
}

TEST_F(ViewControllerTest, AClickOnAnArrowStepsOneKeyAndSaysSo) {
    open("demo");
    clickHandle(NEXT_ARROW_OF_SLIDER_0);
    EXPECT_EQ(ctl.document().scene().frame(), 30);  // Smile's key at 1 s
    // The host's own line for the command the arrow sent comes after.
    const std::vector<std::string> &log = ctl.log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "next-key arrow: \"Face Rig\" / Smile: frame 0 -> 30");
    EXPECT_EQ(log.back(), "command \"GoToFrame 30\" (ok)");
}

struct DialogKeyCase {
    const char *name;
    int key;
    std::string logLine;
};

class ViewDialogKeys : public ViewControllerTest,
                       public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(ViewDialogKeys, EscapeCancelsAndEnterConfirmsThePanel) {
    open("demo");
    shell.answerers.push_back([](ViewController &c, ViewModal &) {
        EXPECT_EQ(c.modalKinds(), std::vector<std::string>{"panel"});
        EXPECT_TRUE(c.answerDialogWithKey(GetParam().key));
    });
    ctl.editBank();
    EXPECT_TRUE(ctl.modalKinds().empty());
    EXPECT_EQ(ctl.log().back(), GetParam().logLine);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewDialogKeys,
    ::testing::Values(
        DialogKeyCase{"Escape", hostsim::VIEW_KEY_ESCAPE, "panel: Cancel: nothing changed"},
        DialogKeyCase{"Enter", hostsim::VIEW_KEY_ENTER, "panel: OK: nothing changed"},
        DialogKeyCase{"KeypadEnter", hostsim::VIEW_KEY_KEYPAD_ENTER, "panel: OK: nothing changed"}),
    testsupport::CaseName());

TEST_F(ViewControllerTest, EscapeAtTheCloseQuestionKeepsTheWindow) {
    open("demo");
    clickHandle(COLLAPSE);  // a change, so closing asks
    shell.answerers.push_back([](ViewController &c, ViewModal &) {
        EXPECT_EQ(c.modalKinds(), std::vector<std::string>{"close"});
        c.answerDialogWithKey(hostsim::VIEW_KEY_ESCAPE);
    });
    ctl.requestClose();
    EXPECT_TRUE(ctl.modalKinds().empty());
    EXPECT_TRUE(ctl.running());
}

TEST_F(ViewControllerTest, AFileDialogTakesNoEnterWithoutAName) {
    open("demo");
    shell.answerers.push_back([](ViewController &c, ViewModal &m) {
        EXPECT_EQ(c.modalKinds(), std::vector<std::string>{"open"});
        m.path.clear();
        EXPECT_FALSE(c.answerDialogWithKey(hostsim::VIEW_KEY_ENTER));
        EXPECT_FALSE(m.done);
        EXPECT_TRUE(c.answerDialogWithKey(hostsim::VIEW_KEY_ESCAPE));
    });
    const size_t lines = ctl.log().size();
    ctl.openAsking();
    EXPECT_TRUE(ctl.modalKinds().empty());
    EXPECT_EQ(ctl.log().size(), lines);  // nothing happened
}

TEST_F(ViewControllerTest, AddingABankIsAnUndoStepAndItAppearsBesideTheOthers) {
    open("demo");
    ctl.addBank();
    {
        const std::vector<void *> &banks = ctl.document().viewportUser().banks();
        ASSERT_EQ(banks.size(), 2u);
        double face[4], added[4];
        ASSERT_TRUE(ctl.document().viewportUser().extent(banks[0], face));
        ASSERT_TRUE(ctl.document().viewportUser().extent(banks[1], added));
        // Inside the viewport and clear of the face rig's bank.
        const hostsim::ViewRect vp = ctl.viewportRect();
        EXPECT_GE(added[0], 0);
        EXPECT_LE(added[2], vp.w);
        EXPECT_LE(added[3], vp.h);
        EXPECT_TRUE(added[0] > face[2] || added[2] < face[0] || added[1] > face[3] ||
                    added[3] < face[1]);
        ASSERT_EQ(ctl.document().undoSteps().size(), 1u);
        EXPECT_EQ(ctl.document().undoSteps()[0].what, "add bank");
    }
    ctl.undo();
    EXPECT_EQ(ctl.document().viewportUser().banks().size(), 1u);
    EXPECT_EQ(ctl.document().host().instances().live().size(), 1u);
    EXPECT_EQ(ctl.log().back(), "undo: add bank");
    EXPECT_FALSE(ctl.document().modified());
    ctl.redo();
    EXPECT_EQ(ctl.document().viewportUser().banks().size(), 2u);
    EXPECT_TRUE(ctl.document().host().misuseLog().empty());
}

TEST_F(ViewControllerTest, RemovingTheCurrentBankIsUndoneWithItsSliders) {
    open("demo");
    ctl.removeBank();
    EXPECT_TRUE(ctl.document().viewportUser().banks().empty());
    EXPECT_EQ(ctl.document().undoSteps().back().what, "remove bank");
    ctl.removeBank();
    EXPECT_EQ(ctl.log().back(), "no bank to remove");

    ctl.undo();
    ASSERT_EQ(ctl.document().viewportUser().banks().size(), 1u);
    EXPECT_EQ(bankOf(ctl).storedSliderCount(), SLIDERS);
    EXPECT_NE(bankOf(ctl).slider(0).channel(), nullptr);  // bound again
    clickHandle(COLLAPSE);  // the bank made again answers presses as before
    EXPECT_EQ(bankOf(ctl).collapsed(), 1);
    EXPECT_TRUE(ctl.document().host().misuseLog().empty());
}

// ------------------------------------------------ graph editor and hints

constexpr int RESIZE = 3 * SLIDERS;
constexpr int MOVE = 3 * SLIDERS + 1;
constexpr int GRAPH_EDITOR = 3 * SLIDERS + 3;

TEST_F(ViewControllerTest, TheGraphEditorButtonOpensThePaneOnTheBanksChannels) {
    open("demo");
    EXPECT_FALSE(ctl.graphEditorOpen());
    clickHandle(COLLAPSE);  // a press that opens nothing
    clickHandle(COLLAPSE);
    EXPECT_FALSE(ctl.graphEditorOpen());
    clickHandle(GRAPH_EDITOR);
    EXPECT_TRUE(ctl.graphEditorOpen());
    hostsim::Scene &scene = ctl.document().scene();
    std::vector<std::string> listed;
    for (HostEnvelope env : scene.graphEditorList())
        listed.push_back(hostsim::envelopePathText(scene, env));
    EXPECT_EQ(listed, (std::vector<std::string>{"Face/MorphGroup/Smile", "Face/MorphGroup/Blink_L",
                                                "Face/MorphGroup/Blink_R",
                                                "Face/MorphGroup/JawOpen", "Face/Head/Rotation.H",
                                                "Face/Jaw/Rotation.P", "Face/Head/Position.Y"}));

    // Closed, it stays closed through other presses and time changes, and
    // the button opens it again.
    ctl.closeGraphEditor();
    EXPECT_FALSE(ctl.graphEditorOpen());
    clickHandle(NEXT_ARROW_OF_SLIDER_0);
    ctl.setFrame(10);
    EXPECT_FALSE(ctl.graphEditorOpen());
    clickHandle(GRAPH_EDITOR);
    EXPECT_TRUE(ctl.graphEditorOpen());
    // A scene opened anew starts without it.
    std::string error;
    ASSERT_TRUE(ctl.openScene(std::string(PLINQ_SOURCE_DIR) + "/scenes/face_rig.scene", &error))
        << error;
    EXPECT_FALSE(ctl.graphEditorOpen());
}

TEST_F(ViewControllerTest, AnEnvelopeOpenedForEditingOrListedByACommandOpensThePane) {
    open("demo");
    hostsim::Scene &scene = ctl.document().scene();
    const HostEnvelope smile =
        scene.channelEnvelope(hostsim::LiveBank(ctl.currentBank()).slider(0).channel());
    // The envelope service's edit, as a bank of one slider calls it.
    scene.editEnvelope(nullptr, smile, 0, nullptr);
    ctl.collectLog();
    EXPECT_TRUE(ctl.graphEditorOpen());
    ctl.closeGraphEditor();
    const uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(smile));
    // A command the host refuses puts nothing on the list: no pane.
    EXPECT_EQ(scene.executeCommand("GE_SetEnvID 12345 1"), 0);
    ctl.collectLog();
    EXPECT_FALSE(ctl.graphEditorOpen());
    ASSERT_EQ(scene.executeCommand(("GE_SetEnvID " + std::to_string(low) + " 1").c_str()), 1);
    ctl.collectLog();
    EXPECT_TRUE(ctl.graphEditorOpen());
    // The list losing its channel opens nothing.
    ctl.closeGraphEditor();
    scene.destroyChannel(hostsim::LiveBank(ctl.currentBank()).slider(0).channel());
    ctl.collectLog();
    EXPECT_TRUE(scene.graphEditorList().empty());
    EXPECT_FALSE(ctl.graphEditorOpen());
}

TEST_F(ViewControllerTest, ASceneOpenedAnewIsLoggedFromItsHostsStart) {
    open("demo");
    clickHandle(GRAPH_EDITOR);  // the old host's list: seven envelopes
    ASSERT_EQ(ctl.document().scene().graphEditorList().size(), 7u);
    const size_t before = ctl.log().size();
    std::string error;
    const std::string face = std::string(PLINQ_SOURCE_DIR) + "/scenes/face_rig.scene";
    ASSERT_TRUE(ctl.openScene(face, &error)) << error;
    // The new host's list is empty as it was from its start: no line says
    // it shrank.
    ASSERT_GT(ctl.log().size(), before);
    EXPECT_EQ(ctl.log()[before], "opened " + face);
    for (size_t i = before; i < ctl.log().size(); ++i)
        EXPECT_EQ(ctl.log()[i].find("graph editor"), std::string::npos) << ctl.log()[i];
}

TEST_F(ViewControllerTest, ADialogOpenedDuringADragEndsTheDragAsAStepFirst) {
    open("demo");
    int x = 0, y = 0;
    ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), 0, &x, &y));  // Smile's knob
    ctl.hover(x, y);
    ASSERT_TRUE(ctl.press(x, y));
    ctl.drag(x + 40, y);
    shell.answerers.push_back([](ViewController &c, ViewModal &) {
        // The drag was released before the panel showed: one step.
        EXPECT_FALSE(c.pressing());
        EXPECT_EQ(c.document().undoSteps().size(), 1u);
        c.answerDialog(0);
    });
    ctl.editBank();
    EXPECT_FALSE(ctl.pressing());
    ASSERT_EQ(ctl.document().undoSteps().size(), 1u);
    EXPECT_EQ(ctl.document().undoSteps().back().what.rfind("knob drag: ", 0), 0u)
        << ctl.document().undoSteps().back().what;
}

struct TipCase {
    const char *name;
    int handle, frame;
    std::string tip;
};

class ViewBankTips : public ViewControllerTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(ViewBankTips, TheHandleUnderThePointerSaysWhatItIs) {
    open("demo");
    ctl.setFrame(GetParam().frame);
    ctl.viewportImage();  // the picture the person points at
    int x = 0, y = 0;
    ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), GetParam().handle, &x, &y));
    ctl.hover(x + 1, y - 2);
    EXPECT_EQ(ctl.bankTip(), GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, ViewBankTips,
    ::testing::Values(
        TipCase{"Resize", RESIZE, 0, "Resize: drag to make the bank wider or narrower"},
        TipCase{"Move", MOVE, 0, "Move: drag to move the bank"},
        TipCase{"Collapse", COLLAPSE, 0, "Collapse: show the title bar only"},
        TipCase{"GraphEditor", GRAPH_EDITOR, 0, "Graph editor: show the bank's channels as curves"},
        // Percent channels in percent, angles in degrees, the rest as they are.
        TipCase{"SmileKnob", 0, 0,
                "Face/MorphGroup/Smile: 10.00%\nKnob: drag to set the value at frame 0"},
        TipCase{"SmileKnobAtItsKey", 0, 30,
                "Face/MorphGroup/Smile: 85.00%\nKnob: drag to set the value at frame 30"},
        TipCase{"HeadTurnPreviousArrow", 3 * 4 + 1, 0,
                "Face/Head/Rotation.H: -20.05\xB0\nPrevious key: go to the key before frame 0"},
        TipCase{"HeadLiftNextArrow", 3 * 6 + 2, 60,
                "Face/Head/Position.Y: 0.120\nNext key: go to the key after frame 60"}),
    testsupport::CaseName());

TEST_F(ViewControllerTest, ASliderWithoutAChannelSaysSo) {
    open("demo");
    hostsim::Scene &scene = ctl.document().scene();
    scene.deleteItem(scene.findItem("Jaw"));  // Jaw Pitch's channel goes with it
    ctl.viewportImage();
    ASSERT_EQ(hostsim::LiveBank(ctl.currentBank()).slider(5).channel(), nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), 3 * 5, &x, &y));
    ctl.hover(x + 1, y - 2);
    EXPECT_EQ(ctl.bankTip(),
              "Jaw Pitch: no channel (pick one in the panel, P)\nKnob: drag to set the value at "
              "frame 0");
}

TEST_F(ViewControllerTest, ATooltipWaitsForThePointerToMoveAfterAPress) {
    open("demo");
    ctl.viewportImage();  // the picture the person points at
    int x = 0, y = 0;
    ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), COLLAPSE, &x, &y));
    EXPECT_EQ(ctl.bankTip(), "");  // the pointer has not moved yet
    ctl.hover(x, y);
    EXPECT_EQ(ctl.bankTip(), "Collapse: show the title bar only");
    ctl.press(x, y);
    EXPECT_EQ(ctl.bankTip(), "");  // none while pressing
    ctl.release(x, y);
    EXPECT_EQ(ctl.bankTip(), "");  // nor after the click, until a move
    ctl.hover(x, y);
    EXPECT_EQ(ctl.bankTip(), "Expand: show the sliders again");
    // Away from every handle, in the bank's title strip, and outside the
    // viewport: nothing.
    const hostsim::ViewRect vp = ctl.viewportRect();
    const hostsim::LiveBank b = bankOf(ctl);
    ctl.hover(static_cast<int>(vp.x + b.x() + b.width() / 2), static_cast<int>(vp.y + b.y() + 8));
    EXPECT_EQ(ctl.bankTip(), "");
    ctl.hover(x, static_cast<int>(vp.y) - 1);
    EXPECT_EQ(ctl.bankTip(), "");
    // A dialog open over the bank hides it.
    ctl.hover(x, y);
    shell.answerers.push_back([](ViewController &c, ViewModal &) {
        EXPECT_EQ(c.bankTip(), "");
        c.answerDialog(0);
    });
    ctl.editBank();
    EXPECT_EQ(ctl.bankTip(), "Expand: show the sliders again");

    // A knob of a bank dragged down past the viewport's bottom, under the
    // timeline: none there.
    clickHandle(COLLAPSE);  // expanded again
    EXPECT_TRUE(pressAt(static_cast<int>(vp.x + b.x() + b.width() / 2),
                        static_cast<int>(vp.y + b.y() + 8), 0, static_cast<int>(vp.h) - 80, 4));
    ctl.viewportImage();
    constexpr int HEAD_LIFT_KNOB = 3 * 6;
    ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), HEAD_LIFT_KNOB, &x, &y));
    ASSERT_GE(y, vp.y + vp.h);
    ctl.hover(x, y);
    EXPECT_EQ(ctl.bankTip(), "");
    ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), COLLAPSE, &x, &y));
    ctl.hover(x, y);  // the title, still inside
    EXPECT_EQ(ctl.bankTip(), "Collapse: show the title bar only");
}

TEST_F(ViewControllerTest, TheCurrentBankIsOutlinedWhenAddedAndWhenPressed) {
    open("demo");
    // A viewport off the window's left edge too: the outline is in window
    // pixels, its picture in the viewport's.
    ctl.setViewport(hostsim::ViewRect{7, 21, 1000, 560});
    void *face = ctl.currentBank();
    // The outline around a bank's drawing, in window pixels, and whether
    // the viewport picture carries it there (a pixel of each edge).
    auto outlineOf = [&](void *bank) {
        double extent[4];
        EXPECT_TRUE(ctl.document().viewportUser().extent(bank, extent));
        int box[4];
        hostsim::bankOutlineBox(extent, box);
        return hostsim::ViewRect{box[0] + ctl.viewportRect().x, box[1] + ctl.viewportRect().y,
                                 static_cast<float>(box[2] - box[0]),
                                 static_cast<float>(box[3] - box[1])};
    };
    auto painted = [&](const hostsim::ViewRect &r) {
        const hostsim::Image &image = ctl.viewportImage();
        const int x0 = static_cast<int>(r.x - ctl.viewportRect().x);
        const int y0 = static_cast<int>(r.y - ctl.viewportRect().y);
        const int x1 = x0 + static_cast<int>(r.w) - 1, y1 = y0 + static_cast<int>(r.h) - 1;
        const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        int edges = 0;
        for (const auto &p : {std::make_pair(x0, my), std::make_pair(x1, my),
                              std::make_pair(mx, y0), std::make_pair(mx, y1)})
            edges += image.at(p.first, p.second) == hostsim::BANK_OUTLINE_COLOUR;
        return edges;
    };
    auto expectOutlined = [&](void *bank, void *other) {
        ASSERT_EQ(ctl.currentBank(), bank);
        hostsim::ViewRect r;
        ASSERT_TRUE(ctl.currentBankOutline(&r));
        const hostsim::ViewRect want = outlineOf(bank);
        EXPECT_EQ(r.x, want.x);
        EXPECT_EQ(r.y, want.y);
        EXPECT_EQ(r.w, want.w);
        EXPECT_EQ(r.h, want.h);
        EXPECT_EQ(painted(r), 4);
        EXPECT_EQ(painted(outlineOf(other)), 0);
    };
    ctl.viewportImage();
    hostsim::ViewRect r;
    ASSERT_TRUE(ctl.currentBankOutline(&r));
    EXPECT_EQ(painted(r), 4);

    ctl.addBank();
    void *added = ctl.currentBank();
    ASSERT_NE(added, face);
    ctl.viewportImage();
    expectOutlined(added, face);

    // A press on the first bank's title strip (no motion: nothing moves).
    const hostsim::ViewRect vp = ctl.viewportRect();
    const hostsim::LiveBank b(face);
    EXPECT_TRUE(pressAt(static_cast<int>(vp.x + b.x() + b.width() / 2),
                        static_cast<int>(vp.y + b.y() + 8)));
    ctl.viewportImage();
    expectOutlined(face, added);

    // With the current bank removed, the first is current and outlined.
    ctl.setFrame(0);
    EXPECT_TRUE(pressAt(static_cast<int>(vp.x + hostsim::LiveBank(added).x() + 60),
                        static_cast<int>(vp.y + hostsim::LiveBank(added).y() + 8)));
    ASSERT_EQ(ctl.currentBank(), added);
    ctl.removeBank();
    ctl.viewportImage();
    ASSERT_TRUE(ctl.currentBankOutline(&r));
    EXPECT_EQ(ctl.currentBank(), face);
    EXPECT_EQ(painted(r), 4);
}

// ---------------------------------------------------------------- clock

TEST_F(ViewControllerTest, PlaybackLoopsOverTheSceneRangeAndAPressStopsIt) {
    open("demo");
    ctl.setSceneStart(10);
    ctl.setSceneEnd(20);
    ctl.setFrame(18);
    const double fps = ctl.document().scene().framesPerSecond();
    ctl.setPlaying(true);
    shell.clock += 2.0 / fps + 1e-6;
    ctl.tick();
    EXPECT_EQ(ctl.document().scene().frame(), 20);
    shell.clock += 1.0 / fps;  // past the end: back to the start
    ctl.tick();
    EXPECT_EQ(ctl.document().scene().frame(), 10);
    EXPECT_TRUE(ctl.playing());
    clickHandle(COLLAPSE);  // a press on a bank stops playback
    EXPECT_FALSE(ctl.playing());
    shell.clock += 5.0 / fps;
    ctl.tick();
    EXPECT_EQ(ctl.document().scene().frame(), 10);
}

TEST_F(ViewControllerTest, StartEndAndKeyJumpsMoveTheClock) {
    open("demo");
    ctl.goToEnd();
    EXPECT_EQ(ctl.document().scene().frame(), 60);
    ctl.goToStart();
    EXPECT_EQ(ctl.document().scene().frame(), 0);
    ctl.goToKey(true);
    EXPECT_EQ(ctl.document().scene().frame(), 60);
    ctl.goToKey(false);
    EXPECT_EQ(ctl.document().scene().frame(), 0);
    ctl.stepFrame(3);
    EXPECT_EQ(ctl.document().scene().frame(), 3);
}

TEST_F(ViewControllerTest, TheSceneRangeIsSavedWithTheSceneAndOpenedAgain) {
    open("demo");
    EXPECT_FALSE(ctl.modified());
    // Narrower than the demonstration's keys (0 to 60): opened again, the
    // range is the one saved, not one widened to the keys.
    ctl.setSceneStart(10);
    ctl.setSceneEnd(40);
    EXPECT_TRUE(ctl.modified());  // a change to save, though no undo step
    EXPECT_TRUE(ctl.document().undoSteps().empty());
    const std::string path = ::testing::TempDir() + "view_controller_range.scene";
    std::string error;
    ASSERT_TRUE(ctl.saveAs(path, &error)) << error;
    EXPECT_FALSE(ctl.modified());
    ctl.setSceneEnd(90);
    ASSERT_TRUE(ctl.openScene(path, &error)) << error;
    EXPECT_EQ(ctl.document().scene().sceneInfo()->frameStart, 10);
    EXPECT_EQ(ctl.document().scene().sceneInfo()->frameEnd, 40);
    remove(path.c_str());
}

// A scene file that reads but cannot be opened (its bank names a server
// this module does not have): the open fails with the reason in the log, and
// the window is left with an empty scene it can go on with, not the half
// of the file.
TEST_F(ViewControllerTest, AFileThatReadsButCannotOpenLeavesAnEmptyScene) {
    open("demo");
    std::string text =
        testsupport::readFile(std::string(PLINQ_SOURCE_DIR) + "/scenes/face_rig.scene");
    const std::string server = "instance \"plinq_Sliders\"";
    ASSERT_NE(text.find(server), std::string::npos);
    text.replace(text.find(server), server.size(), "instance \"Elsewhere\"");
    testsupport::TempDir dir;
    const std::string path = dir.path("elsewhere.scene");
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);

    std::string error;
    EXPECT_FALSE(ctl.openScene(path, &error));
    EXPECT_NE(error, "");
    const std::vector<std::string> &log = ctl.log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].rfind("open: ", 0), 0u) << log[log.size() - 2];
    EXPECT_EQ(log.back(), "opened an empty scene");
    EXPECT_EQ(ctl.document().path(), "");
    EXPECT_EQ(ctl.document().scene().itemCount(), 0);
    EXPECT_EQ(ctl.currentBank(), nullptr);
    ctl.addBank();
    EXPECT_NE(ctl.currentBank(), nullptr);
}

TEST_F(ViewControllerTest, ARigOpenedIsNeverSavedOver) {
    // A small BVH rig: opened, it is the scene, but saves go to a scene
    // file of its name, never to the rig.
    const std::string rig = ::testing::TempDir() + "view_controller_arm.bvh";
    const std::string bvh =
        "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n CHANNELS 3 Zrotation Xrotation Yrotation\n"
        " JOINT Arm\n {\n OFFSET 1 0 0\n CHANNELS 3 Zrotation Xrotation Yrotation\n"
        " End Site\n {\n OFFSET 1 0 0\n }\n }\n}\nMOTION\nFrames: 2\nFrame Time: 0.5\n"
        "0 0 0 0 0 0\n0 0 0 0 0 90\n";
    FILE *f = fopen(rig.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bvh.data(), 1, bvh.size(), f);
    fclose(f);
    open(rig);
    EXPECT_TRUE(ctl.document().path().empty());
    EXPECT_EQ(ctl.document().rig(), rig);
    EXPECT_NE(ctl.title().find("view_controller_arm.bvh (imported)"), std::string::npos)
        << ctl.title();
    EXPECT_NE(ctl.document().scene().findItem("Arm"), nullptr);
    std::string error;
    EXPECT_FALSE(ctl.document().save("", &error));  // no file of its own to save to
    f = fopen(rig.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes(bvh.size() + 16, '\0');
    bytes.resize(fread(&bytes[0], 1, bytes.size(), f));
    fclose(f);
    EXPECT_EQ(bytes, bvh);
    remove(rig.c_str());
}

// ---------------------------------------------------------------- timeline

TEST_F(ViewControllerTest, TheTimelineSpansTheSceneRangeAndKeepsThePlayheadOnIt) {
    open("demo");
    hostsim::Scene &scene = ctl.document().scene();
    const void *bank = ctl.currentBank();
    hostsim::TimelineModel m = hostsim::timelineModel(scene, bank, false, 800, 30);
    EXPECT_EQ(m.first, 0);
    EXPECT_EQ(m.last, 60);  // the demonstration's keys end at 2 s
    EXPECT_EQ(m.channel, "Face/MorphGroup/Smile");
    EXPECT_EQ(m.keys, (std::vector<double>{0, 30, 60}));
    ASSERT_FALSE(m.ticks.empty());
    EXPECT_EQ(m.ticks.front(), 0);
    EXPECT_EQ(m.ticks.back(), 60);

    hostsim::setSceneStart(scene, 10);
    hostsim::setSceneEnd(scene, 40);
    scene.goToFrame(90);
    m = hostsim::timelineModel(scene, bank, false, 800, 30);
    EXPECT_EQ(m.first, 10);
    EXPECT_EQ(m.last, 90);           // the playhead stays on the bar
    hostsim::setSceneEnd(scene, 5);  // an end before the start moves the start along
    EXPECT_EQ(scene.sceneInfo()->frameStart, 5);

    m = hostsim::timelineModel(scene, bank, true, 800, 30);
    EXPECT_EQ(m.channel, "all channels of \"Face Rig\"");
    EXPECT_GT(m.keys.size(), 3u);
    int first = 0, last = 0;
    ASSERT_TRUE(hostsim::keyFrameRange(m, &first, &last));
    EXPECT_EQ(first, 0);
}

// ---------------------------------------------------- open asking to save

struct OpenCase {
    const char *name;
    bool changed;         // a change not saved when Open is chosen
    int answer;           // the close question's answer
    bool saveFails;       // the scene's folder is gone by then
    bool opened;          // the other scene is open afterwards
    const char *dialogs;  // the dialogs shown, in order
};

class ViewOpenAsking : public ViewControllerTest, public ::testing::WithParamInterface<OpenCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.made()) << "no temporary folder";
        folder = temp.folder("shot");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        scene = temp.path("shot/face.scene");
        other = temp.path("two.scene");
        for (const auto &copy : {std::make_pair(scene, std::string("face_rig.scene")),
                                 std::make_pair(other, std::string("two_banks.scene"))}) {
            std::ifstream from(std::string(PLINQ_SOURCE_DIR) + "/scenes/" + copy.second,
                               std::ios::binary);
            std::ofstream(copy.first, std::ios::binary) << from.rdbuf();
        }
    }
    testsupport::TempDir temp;
    std::string folder, scene, other;
};

// Open with changes not saved asks first: Cancel keeps everything, Don't
// save goes on to the file, Save saves and goes on, and a save that fails
// keeps everything (after its error box). Without changes Open asks nothing.
TEST_P(ViewOpenAsking, AsksToSaveFirstAndKeepsEverythingUnlessAnswered) {
    const OpenCase &c = GetParam();
    open(scene);
    if (c.changed) clickHandle(COLLAPSE);
    if (c.saveFails) {
        unlink(scene.c_str());
        rmdir(folder.c_str());
    }
    const size_t steps = ctl.document().undoSteps().size();
    std::string shown;
    shell.answerers.push_back([&](ViewController &ctl, ViewModal &m) {
        shown += std::string(m.kindName()) + ";";
        if (m.kind == ViewModal::CLOSE) {
            EXPECT_EQ(m.before, "opening another scene");
            ctl.answerDialog(c.answer);
        } else {
            m.path = other;
            ctl.answerDialog(1);
        }
    });
    // The dialog after the question: the file to open, or the failed save's box.
    shell.answerers.push_back([&](ViewController &ctl, ViewModal &m) {
        shown += std::string(m.kindName()) + ";";
        m.path = other;
        ctl.answerDialog(1);
    });
    ctl.openAsking();
    EXPECT_EQ(shown, c.dialogs);
    EXPECT_TRUE(ctl.modalKinds().empty());
    if (c.opened) {
        EXPECT_EQ(ctl.document().path(), other);
        EXPECT_FALSE(ctl.modified());
        return;
    }
    EXPECT_EQ(ctl.document().path(), scene);
    EXPECT_EQ(ctl.document().undoSteps().size(), steps);
    EXPECT_EQ(bankOf(ctl).collapsed(), 1);
    EXPECT_TRUE(ctl.modified());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ViewOpenAsking,
    ::testing::Values(
        OpenCase{"Cancel", true, hostsim::CLOSE_CANCEL, false, false, "close;"},
        OpenCase{"Discard", true, hostsim::CLOSE_DISCARD, false, true, "close;open;"},
        OpenCase{"Save", true, hostsim::CLOSE_SAVE, false, true, "close;open;"},
        OpenCase{"SaveFails", true, hostsim::CLOSE_SAVE, true, false, "close;message;"},
        OpenCase{"NothingToSave", false, hostsim::CLOSE_CANCEL, false, true, "open;"}),
    testsupport::CaseName());

TEST_F(ViewControllerTest, SavedBeforeOpeningTheSceneHoldsTheChange) {
    testsupport::TempDir temp;
    ASSERT_TRUE(temp.made()) << "no temporary folder";
    const std::string scene = temp.path("face.scene");
    {
        std::ifstream from(std::string(PLINQ_SOURCE_DIR) + "/scenes/face_rig.scene",
                           std::ios::binary);
        std::ofstream(scene, std::ios::binary) << from.rdbuf();
    }
    open(scene);
    clickHandle(COLLAPSE);
    shell.answerers.push_back(
        [](ViewController &c, ViewModal &) { c.answerDialog(hostsim::CLOSE_SAVE); });
    shell.answerers.push_back([&](ViewController &c, ViewModal &m) {
        m.path = std::string(PLINQ_SOURCE_DIR) + "/scenes/two_banks.scene";
        c.answerDialog(1);
    });
    ctl.openAsking();
    hostsim::SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::readSceneFile(scene, &doc, &error)) << error;
    ASSERT_EQ(doc.instances.size(), 1u);
    hostsim::BankRecordDesc bank;
    ASSERT_TRUE(hostsim::readBankRecord(doc.instances[0], &bank));
    EXPECT_EQ(bank.collapsed, 1);
}

// --------------------------------------------------------- honest undo

TEST_F(ViewControllerTest, PressBookkeepingIsNoChangeButAnyOtherBitIs) {
    open("demo");
    const hostsim::DocumentSnapshot saved = ctl.document().snapshot();
    ASSERT_EQ(saved.banks.size(), 1u);
    hostsim::BankRecordDesc bank;
    ASSERT_TRUE(hostsim::readBankRecord(saved.banks[0].second, &bank));
    auto withFlags = [&](int32_t bankFlags, int32_t sliderFlags) {
        hostsim::BankRecordDesc d = bank;
        d.bankFlags ^= bankFlags;
        d.sliders[1].flags ^= sliderFlags;
        hostsim::DocumentSnapshot s = saved;
        s.banks[0].second = hostsim::bankRecord(d);
        return s;
    };
    EXPECT_TRUE(hostsim::sameScene(saved, saved));
    EXPECT_TRUE(hostsim::sameScene(
        saved, withFlags(hostsim::RECORD_BANK_PRESS_BITS, hostsim::RECORD_SLIDER_PRESS_BITS)));
    for (int32_t bit : {0x01, 0x02, 0x10, 0x80})
        EXPECT_FALSE(hostsim::sameScene(saved, withFlags(bit, 0))) << "bank bit " << bit;
    for (int32_t bit : {0x04, 0x08, 0x10, 0x20})
        EXPECT_FALSE(hostsim::sameScene(saved, withFlags(0, bit))) << "slider bit " << bit;
    // A key, an envelope, and a bank more or less, are changes.
    hostsim::DocumentSnapshot keyed = saved;
    keyed.keys.begin()->second.push_back({99, 1});
    EXPECT_FALSE(hostsim::sameScene(saved, keyed));
    hostsim::DocumentSnapshot fewer = saved;
    fewer.keys.erase(fewer.keys.begin());
    EXPECT_FALSE(hostsim::sameScene(fewer, saved));
    EXPECT_FALSE(hostsim::sameScene(saved, fewer));
    hostsim::DocumentSnapshot none = saved;
    none.banks.clear();
    EXPECT_FALSE(hostsim::sameScene(saved, none));
    EXPECT_FALSE(hostsim::sameScene(none, saved));
    // Another server's record of the same layout is not this module's: its
    // bits are all its own.
    hostsim::DocumentSnapshot other = saved;
    hostsim::DocumentSnapshot otherPressed = withFlags(hostsim::RECORD_BANK_PRESS_BITS, 0);
    other.banks[0].second.server = otherPressed.banks[0].second.server = "other_Server";
    EXPECT_FALSE(hostsim::sameScene(other, otherPressed));
    // Two banks in either order are the same banks; told apart by their
    // records, not by which instance they are.
    hostsim::DocumentSnapshot two = saved, swapped = saved;
    hostsim::BankRecordDesc second = bank;
    second.name = "Second";
    two.banks.emplace_back(7, hostsim::bankRecord(second));
    swapped.banks.insert(swapped.banks.begin(), std::make_pair(8, hostsim::bankRecord(second)));
    EXPECT_TRUE(hostsim::sameScene(two, swapped));
    swapped.banks[0].second = hostsim::bankRecord(bank);
    EXPECT_FALSE(hostsim::sameScene(two, swapped));
    // A record that is no bank record is compared whole.
    hostsim::DocumentSnapshot odd = saved, odder = saved;
    odd.banks[0].second.values.resize(3);
    odder.banks[0].second.values.resize(3);
    odder.banks[0].second.values[2] = hostsim::RecordValue::i4(5);
    EXPECT_TRUE(hostsim::sameScene(odd, odd));
    EXPECT_FALSE(hostsim::sameScene(odd, odder));
}

TEST_F(ViewControllerTest, AStepBackToTheSavedSceneLeavesItSaved) {
    open("demo");
    const std::string path = ::testing::TempDir() + "view_controller_steps.scene";
    std::string error;
    // A bank removed and brought back comes after the others: still the
    // scene saved.
    ctl.addBank();
    ASSERT_TRUE(ctl.saveAs(path, &error)) << error;
    ASSERT_FALSE(ctl.modified());
    ctl.removeBank();
    EXPECT_TRUE(ctl.modified());
    ctl.undo();
    EXPECT_FALSE(ctl.modified());
    clickHandle(COLLAPSE);
    EXPECT_TRUE(ctl.modified());
    EXPECT_NE(ctl.title().find(" *"), std::string::npos);
    clickHandle(COLLAPSE);
    EXPECT_EQ(ctl.document().undoSteps().size(), 3u);  // the bank added, collapsed, expanded
    EXPECT_EQ(bankOf(ctl).name(), "Face Rig");
    EXPECT_FALSE(ctl.modified());
    ctl.undo();  // collapsed again: not the scene saved
    EXPECT_TRUE(ctl.modified());
    ctl.undo();
    EXPECT_FALSE(ctl.modified());
    EXPECT_EQ(ctl.log().back(), "undo: \"Face Rig\" collapsed");
    ctl.redo();
    EXPECT_TRUE(ctl.modified());
    EXPECT_EQ(ctl.log().back(), "redo: \"Face Rig\" collapsed");
    // Saved collapsed, expanding it is a change, and collapsing it again
    // none: the scene last saved is the one to compare with.
    ASSERT_TRUE(ctl.saveAs("", &error)) << error;
    EXPECT_FALSE(ctl.modified());
    ctl.undo();
    EXPECT_TRUE(ctl.modified());
    ctl.redo();
    EXPECT_FALSE(ctl.modified());
    remove(path.c_str());
}

struct ChangeCase {
    const char *name;
    std::function<void(hostsim::BankRecordDesc &)> edit;
    std::string text;
};

class ViewChangeText : public ViewControllerTest,
                       public ::testing::WithParamInterface<ChangeCase> {};

// What an undo step is named after: the fields of the demonstration bank's
// record that an edit changed, sliders counted from 1.
TEST_P(ViewChangeText, NamesWhatChanged) {
    open("demo");
    const hostsim::DocumentSnapshot before = ctl.document().snapshot();
    hostsim::BankRecordDesc bank;
    ASSERT_TRUE(hostsim::readBankRecord(before.banks[0].second, &bank));
    GetParam().edit(bank);
    hostsim::DocumentSnapshot after = before;
    after.banks[0].second = hostsim::bankRecord(bank);
    EXPECT_EQ(hostsim::changeText(ctl.document().scene(), before, after), GetParam().text);
}

hostsim::BankRecordSlider sliderOn(const char *channel, const char *label) {
    hostsim::BankRecordSlider s;
    s.path = {"Face", channel};
    s.label = label;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ViewChangeText,
    ::testing::Values(
        // As a panel session after a press: the press bookkeeping changed too.
        ChangeCase{"Label",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders[0].label = "Grin";
                       b.bankFlags |= hostsim::RECORD_BANK_PRESS_BITS;
                   },
                   "label of slider 1 \"Smile\" -> \"Grin\""},
        // Names and labels as the module keeps them: Latin-1, quotes as they are.
        ChangeCase{"LatinOneName",
                   [](hostsim::BankRecordDesc &b) {
                       b.name = "R\xE9gie \"1\"";
                       b.sliders[0].label = "Sourire \xB0";
                   },
                   "name \"Face Rig\" -> \"R\xE9gie \"1\"\"; label of slider 1 \"Smile\" -> "
                   "\"Sourire \xB0\""},
        ChangeCase{"LabelsAroundAPressedSlider",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders[0].label = "Grin";
                       b.sliders[1].flags |= hostsim::RECORD_SLIDER_PRESS_BITS;
                       b.sliders[2].label = "Wink";
                   },
                   "label of slider 1 \"Smile\" -> \"Grin\"; label of slider 3 \"Blink R\" -> "
                   "\"Wink\""},
        ChangeCase{"StoredItem", [](hostsim::BankRecordDesc &b) { b.sliders[3].item = 9; },
                   "stored item of slider 4 1 -> 9"},
        ChangeCase{"PercentRange", [](hostsim::BankRecordDesc &b) { b.sliders[1].rangeMax = 0.5f; },
                   "range of slider 2 0.00%..100.00% -> 0.00%..50.00%"},
        ChangeCase{"AngleRangeAndColour",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders[4].rangeMin = static_cast<float>(-90 / 57.29577951308232);
                       b.sliders[6].color[2] = 0;
                   },
                   "range of slider 5 -45.00\xB0..45.00\xB0 -> -90.00\xB0..45.00\xB0; colour of "
                   "slider 7"},
        ChangeCase{"Units",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders[0].flags &= ~hostsim::RECORD_SLIDER_PERCENT;
                   },
                   "units of slider 1 percent -> plain numbers"},
        ChangeCase{"Channel",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders[2].path = {"Face", "Position.X"};
                   },
                   "channel of slider 3 Face/MorphGroup/Blink_R -> Face/Position.X"},
        ChangeCase{"TypedLabelLetGo",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders[3].flags &= ~hostsim::RECORD_SLIDER_CUSTOM_LABEL;
                   },
                   "label of slider 4 automatic"},
        ChangeCase{"BankFields",
                   [](hostsim::BankRecordDesc &b) {
                       b.name = "Face";
                       b.collapsed = 1;
                       b.width = 300;
                       b.x = 12;
                       b.y = 50;
                       b.color[0] = 0;
                       b.bankFlags ^= 0x02;
                   },
                   "name \"Face Rig\" -> \"Face\"; collapsed; width 340 -> 300; position 40,40 "
                   "-> 12,50; colour; bank flags"},
        ChangeCase{"MovedDown", [](hostsim::BankRecordDesc &b) { b.y = 50; },
                   "position 40,40 -> 40,50"},
        // Removed in the middle: the sliders after it are not changed.
        ChangeCase{"SliderRemoved",
                   [](hostsim::BankRecordDesc &b) { b.sliders.erase(b.sliders.begin() + 2); },
                   "slider 3 \"Blink R\" removed"},
        ChangeCase{"SliderRemovedWhileALaterOneWasPressed",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders.erase(b.sliders.begin() + 2);
                       b.sliders.back().flags |= hostsim::RECORD_SLIDER_PRESS_BITS;
                   },
                   "slider 3 \"Blink R\" removed"},
        ChangeCase{"SliderLikeTheLastAdded",
                   [](hostsim::BankRecordDesc &b) { b.sliders.push_back(b.sliders.back()); },
                   "slider 8 \"Head Lift\" added (Face/Head/Position.Y)"},
        ChangeCase{"SliderAddedAndOneEdited",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders[6].label = "Jaw";
                       b.sliders.push_back(sliderOn("Position.X", "Face X"));
                   },
                   "label of slider 7 \"Head Lift\" -> \"Jaw\"; slider 8 \"Face X\" added "
                   "(Face/Position.X)"},
        ChangeCase{"SliderInsertedFirst",
                   [](hostsim::BankRecordDesc &b) {
                       b.sliders.insert(b.sliders.begin(), sliderOn("Position.X", "Face X"));
                   },
                   "slider 1 \"Face X\" added (Face/Position.X)"},
        ChangeCase{"PressBookkeepingOnly",
                   [](hostsim::BankRecordDesc &b) {
                       b.bankFlags |= hostsim::RECORD_BANK_PRESS_BITS;
                       b.sliders[0].flags |= hostsim::RECORD_SLIDER_PRESS_BITS;
                   },
                   "nothing a save writes"}),
    testsupport::CaseName());

TEST_F(ViewControllerTest, ChangeTextNamesKeysBanksAndEachBankWhenSeveralChanged) {
    open("demo");
    ctl.addBank();
    const hostsim::DocumentSnapshot two = ctl.document().snapshot();
    ASSERT_EQ(two.banks.size(), 2u);
    hostsim::Scene &scene = ctl.document().scene();
    EXPECT_EQ(ctl.document().undoSteps().back().what, "add bank");
    // The same step as changeText tells it, and its undo.
    ctl.undo();
    const hostsim::DocumentSnapshot one = ctl.document().snapshot();
    EXPECT_EQ(hostsim::changeText(scene, one, two), "bank \"plinq_MasterPanel\" added");
    EXPECT_EQ(hostsim::changeText(scene, two, one), "bank \"plinq_MasterPanel\" removed");

    hostsim::DocumentSnapshot edited = two;
    for (auto &bank : edited.banks) {
        hostsim::BankRecordDesc d;
        ASSERT_TRUE(hostsim::readBankRecord(bank.second, &d));
        d.width += 10;
        bank.second = hostsim::bankRecord(d);
    }
    auto smile = edited.keys.end(), blink = edited.keys.end();
    for (auto it = edited.keys.begin(); it != edited.keys.end(); ++it) {
        const std::string path = hostsim::envelopePathText(scene, it->first);
        if (path == "Face/MorphGroup/Smile") smile = it;
        if (path == "Face/MorphGroup/Blink_L") blink = it;
    }
    ASSERT_NE(smile, edited.keys.end());
    ASSERT_NE(blink, edited.keys.end());
    smile->second.push_back({5, 0.5});
    // An envelope whose channel went, as after a channel's removal.
    edited.keys.erase(blink);
    const std::string text = hostsim::changeText(scene, two, edited);
    // The keyed channels in the scene's order, then each bank by its name.
    EXPECT_NE(text.find("keys of "), std::string::npos) << text;
    EXPECT_NE(text.find("Face/MorphGroup/Smile"), std::string::npos) << text;
    EXPECT_NE(text.find("Face/MorphGroup/Blink_L"), std::string::npos) << text;
    EXPECT_NE(text.find("; \"Face Rig\": width 340 -> 350; \"plinq_MasterPanel\": width "),
              std::string::npos)
        << text;
}

// ---------------------------------------------------------------- scale

// The module's viewport in its own pixels: the window's viewport divided by
// the scale; a scale of 0 or less counts as 1.
struct ScaleCase {
    float scale;
    hostsim::ViewRect viewport;
    int moduleWidth, moduleHeight;
};

class ViewControllerScaleTest : public ViewControllerTest,
                                public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ViewControllerScaleTest, TheModulesViewportIsTheWindowsDividedByTheScale) {
    const ScaleCase &c = GetParam();
    hostsim::ViewOptions options;
    options.scene = "demo";
    options.module = PLINQ_MODULE_PATH;
    options.scale = c.scale;
    std::string error;
    ASSERT_TRUE(ctl.open(options, c.viewport, &error)) << error;
    const hostsim::Viewport *v = ctl.document().host().viewports().find(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->width, c.moduleWidth);
    EXPECT_EQ(v->height, c.moduleHeight);
    EXPECT_EQ(ctl.viewportImage().width(), c.moduleWidth);
    EXPECT_EQ(ctl.viewportImage().height(), c.moduleHeight);
    // A new size is divided the same way.
    ctl.setViewport(hostsim::ViewRect{c.viewport.x, c.viewport.y, c.viewport.w / 2, c.viewport.h});
    EXPECT_EQ(v->width, std::max(1, c.moduleWidth / 2));
    EXPECT_EQ(ctl.viewportImage().width(), v->width);
}

INSTANTIATE_TEST_SUITE_P(Scales, ViewControllerScaleTest,
                         ::testing::Values(ScaleCase{1, {0, 21, 1000, 560}, 1000, 560},
                                           ScaleCase{2, {0, 21, 1000, 561}, 500, 280},
                                           ScaleCase{0.5f, {0, 21, 600, 300}, 1200, 600},
                                           ScaleCase{0, {0, 21, 1000, 560}, 1000, 560},
                                           ScaleCase{-2, {0, 21, 1000, 560}, 1000, 560},
                                           // Never less than one pixel.
                                           ScaleCase{2, {0, 21, 1, 1}, 1, 1}));

// At scale 2 the positions the controller takes and gives are window
// pixels: a handle is shown twice as far from the viewport's corner as the
// module puts it, and the pointer there, or 12 window pixels (6 of the
// module's) beside it, is over it.
TEST_F(ViewControllerTest, AtScale2THePointerIsMappedIntoTheModulesPixels) {
    auto knobAt = [this](float scale, int *x, int *y) {
        hostsim::ViewOptions options;
        options.scene = "demo";
        options.module = PLINQ_MODULE_PATH;
        options.scale = scale;
        std::string error;
        ASSERT_TRUE(ctl.open(options, hostsim::ViewRect{0, 21, 1000, 560}, &error)) << error;
        ctl.viewportImage();  // the bank drawn, as the window shows it
        ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), 0, x, y));
    };
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    knobAt(1, &x1, &y1);
    // At scale 1 the knob is under the pointer, and 20 pixels right of it
    // is clear of every handle.
    ctl.hover(x1, y1);
    EXPECT_EQ(shell.cursor, hostsim::ViewCursor::Hand);
    ctl.hover(x1 + 20, y1);
    EXPECT_EQ(shell.cursor, hostsim::ViewCursor::Arrow);
    knobAt(2, &x2, &y2);
    EXPECT_NEAR(x2, 2 * x1, 1);
    EXPECT_NEAR(y2 - 21, 2 * (y1 - 21), 1);
    ctl.hover(x2 + 12, y2);
    EXPECT_EQ(shell.cursor, hostsim::ViewCursor::Hand);
    ctl.hover(x2 + 40, y2);
    EXPECT_EQ(shell.cursor, hostsim::ViewCursor::Arrow);
    // A drag of 40 window pixels moves the knob 20 of the module's: its
    // handle follows the pointer.
    EXPECT_TRUE(pressAt(x2, y2, 40, 0, 4));
    int after = 0, afterY = 0;
    ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), 0, &after, &afterY));
    EXPECT_NEAR(after, x2 + 40, 2);
}

// At scale 2 each of the module's pixels is two window pixels square, from
// the viewport's corner: the two window rows that show the bank's first
// row reach the bank, the row above them does not; the same for columns.
// Left of and above the viewport's corner, at scale 2, the window pixel
// just past it is the module's pixel -1, not 0: a bank dragged by its
// title there goes one module pixel further than one dragged to the corner.
TEST_F(ViewControllerTest, AtScale2APointerPastTheViewportsCornerIsAtModulePixelMinus1) {
    hostsim::ViewOptions options;
    options.scene = "demo";
    options.module = PLINQ_MODULE_PATH;
    options.scale = 2;
    std::string error;
    ASSERT_TRUE(ctl.open(options, hostsim::ViewRect{10, 21, 1000, 560}, &error)) << error;
    ctl.viewportImage();
    std::vector<int> lefts, tops;
    for (const int past : {0, 1}) {
        const hostsim::LiveBank b = bankOf(ctl);
        const int x = 10 + static_cast<int>(2 * (b.x() + b.width() / 2));
        const int y = 21 + static_cast<int>(2 * (b.y() + 8));
        EXPECT_TRUE(pressAt(x, y, 10 - past - x, 21 - past - y, 4));
        lefts.push_back(bankOf(ctl).x());
        tops.push_back(bankOf(ctl).y());
        ctl.undo();
    }
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(lefts[1], lefts[0] - 1);
    EXPECT_EQ(tops[1], tops[0] - 1);
}

TEST_F(ViewControllerTest, AtScale2APressReachesTheModulePixelItsWindowPixelShows) {
    hostsim::ViewOptions options;
    options.scene = "demo";
    options.module = PLINQ_MODULE_PATH;
    options.scale = 2;
    std::string error;
    const hostsim::ViewRect vp{0, 21, 1000, 560};
    ASSERT_TRUE(ctl.open(options, vp, &error)) << error;
    ctl.viewportImage();
    double box[4];
    ASSERT_TRUE(ctl.document().viewportUser().extent(ctl.currentBank(), box));
    const int left = static_cast<int>(std::ceil(box[0])), top = static_cast<int>(std::ceil(box[1]));
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 0);
    // A column well inside the bank, its first row; its first column, a
    // row well inside.
    const int x = static_cast<int>(vp.x) + 2 * (left + 30), y = static_cast<int>(vp.y) + 2 * top;
    EXPECT_TRUE(pressAt(x, y));
    EXPECT_TRUE(pressAt(x, y + 1));
    EXPECT_FALSE(pressAt(x, y - 1));
    const int x0 = static_cast<int>(vp.x) + 2 * left, y0 = static_cast<int>(vp.y) + 2 * (top + 8);
    EXPECT_TRUE(pressAt(x0, y0));
    EXPECT_TRUE(pressAt(x0 + 1, y0));
    EXPECT_FALSE(pressAt(x0 - 1, y0));
}

// At scale 2 the tooltip and the outline follow the pointer's mapping: the
// window pixel of a handle shows the tip that handle shows at scale 1, and
// the outline is twice the size, from the viewport's corner.
TEST_F(ViewControllerTest, AtScale2TheTipAndTheOutlineMatchWhatIsShown) {
    const int handles[] = {MOVE, COLLAPSE, GRAPH_EDITOR, 0, 1, 2, 3, 9, 10};
    open("demo");
    ctl.viewportImage();
    std::vector<std::string> tips;
    for (int handle : handles) {
        int x = 0, y = 0;
        ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), handle, &x, &y));
        ctl.hover(x, y);
        tips.push_back(ctl.bankTip());
        EXPECT_NE(tips.back(), "") << handle;
    }
    hostsim::ViewRect outline1;
    ASSERT_TRUE(ctl.currentBankOutline(&outline1));

    hostsim::ViewOptions options;
    options.scene = "demo";
    options.module = PLINQ_MODULE_PATH;
    options.scale = 2;
    std::string error;
    const hostsim::ViewRect vp{0, 21, 1000, 560};
    ASSERT_TRUE(ctl.open(options, vp, &error)) << error;
    ctl.viewportImage();
    for (size_t i = 0; i < tips.size(); ++i) {
        int x = 0, y = 0;
        ASSERT_TRUE(ctl.handleAt(ctl.currentBank(), handles[i], &x, &y));
        ctl.hover(x, y);
        EXPECT_EQ(ctl.bankTip(), tips[i]) << handles[i];
    }
    hostsim::ViewRect outline2;
    ASSERT_TRUE(ctl.currentBankOutline(&outline2));
    EXPECT_FLOAT_EQ(outline2.x - vp.x, 2 * (outline1.x - vp.x));
    EXPECT_FLOAT_EQ(outline2.y - vp.y, 2 * (outline1.y - vp.y));
    EXPECT_FLOAT_EQ(outline2.w, 2 * outline1.w);
    EXPECT_FLOAT_EQ(outline2.h, 2 * outline1.h);
}

}  // namespace
