// The window's host choices without a display: which presses reach a bank,
// clicks on the bank's buttons, Escape and Enter in dialogs, adding and
// removing banks as undo steps, the timeline's range and the log's words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/view/view_files.h"
#include "hostsim/view/view_log.h"
#include "hostsim/view/view_session.h"
#include "hostsim/view/view_timeline.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/view_script.h"

namespace {

using hostsim::ViewInput;
using hostsim::ViewSession;
using namespace viewscript;

constexpr int SLIDERS = 7;  // the demonstration bank's
constexpr int COLLAPSE = 3 * SLIDERS + 2;
constexpr int NEXT_ARROW_OF_SLIDER_0 = 2;

hostsim::LiveBank bankOf(ViewSession &s) {
    return hostsim::LiveBank(s.currentBank());
}

// A press at a point of the window, `motions` motions to (x + dx, y + dy)
// and the release there.
ScriptFrontend::Step pressAt(int x, int y, int dx = 0, int dy = 0, int motions = 0) {
    return [=](ViewSession &) {
        std::vector<ViewInput> in{ViewInput::move(x, y), ViewInput::down(x, y)};
        for (int i = 1; i <= motions; ++i)
            in.push_back(ViewInput::move(x + dx * i / motions, y + dy * i / motions));
        in.push_back(ViewInput::up(x + dx, y + dy));
        return in;
    };
}

// A click on handle `index` of the current bank, a pixel off its centre
// the way a hand lands.
ScriptFrontend::Step clickHandle(int index) {
    return [index](ViewSession &s) -> std::vector<ViewInput> {
        int x = 0, y = 0;
        if (!s.handleAt(s.currentBank(), index, &x, &y)) {
            ADD_FAILURE() << "no handle " << index;
            return {};
        }
        return {ViewInput::move(x + 1, y - 2), ViewInput::down(x + 1, y - 2),
                ViewInput::up(x + 1, y - 2)};
    };
}

class ViewController : public ::testing::Test, protected viewscript::ScriptedView {
};

TEST_F(ViewController, APressAndDragFarFromTheBankChangesNothing) {
    open("demo");
    hostsim::DocumentSnapshot before;
    size_t logLines = 0;
    fe.steps = {
        check([&](ViewSession &s) {
            before = s.document().snapshot();
            logLines = s.log().size();
        }),
        // 200 pixels below the bank's last row, then the viewport's far side.
        [&](ViewSession &s) {
            const hostsim::LiveBank b = bankOf(s);
            const hostsim::ViewRect vp = s.viewportRect();
            return pressAt(static_cast<int>(vp.x + b.x() + 20),
                           static_cast<int>(vp.y + b.y() + b.height() + 200), 60, 0, 4)(s);
        },
        [&](ViewSession &s) {
            const hostsim::ViewRect vp = s.viewportRect();
            return pressAt(static_cast<int>(vp.x + vp.w - 20),
                           static_cast<int>(vp.y + vp.h / 2))(s);
        },
        check([&](ViewSession &s) {
            EXPECT_TRUE(s.document().snapshot() == before);
            EXPECT_TRUE(s.document().undoSteps().empty());
            EXPECT_EQ(s.document().scene().frame(), 0);
            EXPECT_EQ(s.log().size(), logLines);
            EXPECT_EQ(bankOf(s).dirty(), 0);  // not even `down` reached the bank
        }),
    };
    play();
}

TEST_F(ViewController, AClickOnTheCollapseButtonCollapsesOnceAndUndoExpands) {
    open("demo");
    fe.steps = {
        clickHandle(COLLAPSE),
        check([](ViewSession &s) {
            EXPECT_EQ(bankOf(s).collapsed(), 1);
            EXPECT_EQ(s.log().back(), "\"Face Rig\" collapsed");
            ASSERT_EQ(s.document().undoSteps().size(), 1u);
        }),
        key('z', hostsim::VIEW_MOD_CTRL),
        check([](ViewSession &s) {
            EXPECT_EQ(bankOf(s).collapsed(), 0);
            EXPECT_EQ(s.log().back(), "undo: \"Face Rig\" collapsed");
        }),
    };
    play();
}

TEST_F(ViewController, AClickOnAnArrowStepsOneKeyAndSaysSo) {
    open("demo");
    fe.steps = {
        clickHandle(NEXT_ARROW_OF_SLIDER_0),
        check([](ViewSession &s) {
            EXPECT_EQ(s.document().scene().frame(), 30);  // Smile's key at 1 s
            // The host's own line for the command the arrow sent comes after.
            const std::vector<std::string> &log = s.log();
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[log.size() - 2], "next-key arrow: \"Face Rig\" / Smile: frame 0 -> 30");
            EXPECT_EQ(log.back(), "command \"GoToFrame 30\" (ok)");
        }),
    };
    play();
}

struct DialogKeyCase {
    const char *name;
    int key;
    std::string logLine;
};

class ViewDialogKeys : public ViewController,
                       public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(ViewDialogKeys, EscapeCancelsAndEnterConfirmsThePanel) {
    open("demo");
    fe.steps = {
        key('p'),
        check([](ViewSession &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"panel"}); }),
        key(GetParam().key),
        check([](ViewSession &s) {
            EXPECT_TRUE(s.modalKinds().empty());
            EXPECT_EQ(s.log().back(), GetParam().logLine);
        }),
    };
    play();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewDialogKeys,
    ::testing::Values(
        DialogKeyCase{"Escape", hostsim::VIEW_KEY_ESCAPE, "panel: Cancel: nothing changed"},
        DialogKeyCase{"Enter", hostsim::VIEW_KEY_ENTER, "panel: OK: nothing changed"},
        DialogKeyCase{"KeypadEnter", hostsim::VIEW_KEY_KEYPAD_ENTER, "panel: OK: nothing changed"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ViewController, EscapeAtTheCloseQuestionKeepsTheWindow) {
    open("demo");
    fe.steps = {
        clickHandle(COLLAPSE),  // a change, so closing asks
        key('q', hostsim::VIEW_MOD_CTRL),
        check([](ViewSession &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"close"}); }),
        key(hostsim::VIEW_KEY_ESCAPE),
        check([](ViewSession &s) {
            EXPECT_TRUE(s.modalKinds().empty());
            EXPECT_TRUE(s.running());
        }),
    };
    play();
}

TEST_F(ViewController, AddingABankIsAnUndoStepAndItAppearsBesideTheOthers) {
    open("demo");
    fe.steps = {
        key('b'),
        check([](ViewSession &s) {
            const std::vector<void *> &banks = s.document().gizmos().banks();
            ASSERT_EQ(banks.size(), 2u);
            double face[4], added[4];
            ASSERT_TRUE(s.document().gizmos().extent(banks[0], face));
            ASSERT_TRUE(s.document().gizmos().extent(banks[1], added));
            // Inside the viewport and clear of the face rig's bank.
            const hostsim::ViewRect vp = s.viewportRect();
            EXPECT_GE(added[0], 0);
            EXPECT_LE(added[2], vp.w);
            EXPECT_LE(added[3], vp.h);
            EXPECT_TRUE(added[0] > face[2] || added[2] < face[0] || added[1] > face[3] ||
                        added[3] < face[1]);
            ASSERT_EQ(s.document().undoSteps().size(), 1u);
            EXPECT_EQ(s.document().undoSteps()[0].what, "add bank");
        }),
        key('z', hostsim::VIEW_MOD_CTRL),
        check([](ViewSession &s) {
            EXPECT_EQ(s.document().gizmos().banks().size(), 1u);
            EXPECT_EQ(s.document().host().instances().live().size(), 1u);
            EXPECT_EQ(s.log().back(), "undo: add bank");
            EXPECT_FALSE(s.document().modified());
        }),
        key('z', hostsim::VIEW_MOD_CTRL | hostsim::VIEW_MOD_SHIFT),
        check([](ViewSession &s) { EXPECT_EQ(s.document().gizmos().banks().size(), 2u); }),
    };
    play();
    EXPECT_TRUE(session.document().host().misuseLog().empty());
}

TEST_F(ViewController, RemovingABankFromTheMenuIsUndoneWithItsSliders) {
    open("demo");
    fe.steps = {
        click("menu/Bank"),
        click("menu/Bank/Remove"),
        check([](ViewSession &s) {
            EXPECT_TRUE(s.document().gizmos().banks().empty());
            EXPECT_EQ(s.document().undoSteps().back().what, "remove bank");
        }),
        key('z', hostsim::VIEW_MOD_CTRL),
        check([](ViewSession &s) {
            ASSERT_EQ(s.document().gizmos().banks().size(), 1u);
            const hostsim::LiveBank b = bankOf(s);
            EXPECT_EQ(b.storedSliderCount(), SLIDERS);
            EXPECT_EQ(b.name(), "Face Rig");
            EXPECT_NE(b.slider(0).channel(), nullptr);  // bound again
        }),
        // The bank made again answers presses as before.
        clickHandle(COLLAPSE),
        check([](ViewSession &s) { EXPECT_EQ(bankOf(s).collapsed(), 1); }),
    };
    play();
    EXPECT_TRUE(session.document().host().misuseLog().empty());
}

// ---------------------------------------------------------------- timeline

TEST_F(ViewController, TheTimelineSpansTheSceneRangeAndKeepsThePlayheadOnIt) {
    open("demo");
    hostsim::Scene &scene = session.document().scene();
    const void *bank = session.currentBank();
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

struct TickCase {
    int span;
    float barWidth, labelWidth;
    int want;
};

class TimelineTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(TimelineTicks, LabelsNeverTouch) {
    const TickCase &c = GetParam();
    EXPECT_EQ(hostsim::tickStep(c.span, c.barWidth, c.labelWidth), c.want);
}

INSTANTIATE_TEST_SUITE_P(Spans, TimelineTicks,
                         ::testing::Values(TickCase{60, 1200, 10, 1},   // 20 px a frame
                                           TickCase{60, 600, 30, 5},    // 10 px a frame
                                           TickCase{600, 800, 30, 50},  // 1.33 px a frame
                                           TickCase{100000, 300, 40, 20000},
                                           TickCase{0, 300, 40, 1}));

TEST_F(ViewController, HomeEndAndTheKeyButtonsMoveTheClock) {
    open("demo");
    fe.steps = {
        key(hostsim::VIEW_KEY_END),
        check([](ViewSession &s) { EXPECT_EQ(s.document().scene().frame(), 60); }),
        key(hostsim::VIEW_KEY_HOME),
        check([](ViewSession &s) { EXPECT_EQ(s.document().scene().frame(), 0); }),
        click("timeline/last key"),
        check([](ViewSession &s) { EXPECT_EQ(s.document().scene().frame(), 60); }),
        click("timeline/first key"),
        check([](ViewSession &s) { EXPECT_EQ(s.document().scene().frame(), 0); }),
    };
    play();
}

TEST_F(ViewController, TheScrubBarStaysPutWhenTheFrameGainsDigits) {
    open("demo");
    hostsim::ViewRect at0, at9999;
    fe.steps = {
        check([&](ViewSession &s) { ASSERT_TRUE(s.widget("timeline/scrub", &at0)); }),
        check([](ViewSession &s) { s.document().scene().goToFrame(9999); }),
        key(hostsim::VIEW_KEY_RIGHT),
        check([&](ViewSession &s) { ASSERT_TRUE(s.widget("timeline/scrub", &at9999)); }),
    };
    play();
    EXPECT_EQ(at0.x, at9999.x);
    EXPECT_EQ(at0.w, at9999.w);
}

// ------------------------------------------------------------ file dialogs

struct FolderCase {
    std::string path, folder, parent;
};

class ViewFileNames : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ViewFileNames, FolderAndParentOfATypedName) {
    EXPECT_EQ(hostsim::folderOf(GetParam().path), GetParam().folder);
    EXPECT_EQ(hostsim::parentOf(GetParam().folder), GetParam().parent);
}

INSTANTIATE_TEST_SUITE_P(Names, ViewFileNames,
                         ::testing::Values(FolderCase{"a.scene", ".", ".."},
                                           FolderCase{"", ".", ".."},
                                           FolderCase{"scenes/a.scene", "scenes", "."},
                                           FolderCase{"/tmp/x/", "/tmp/x", "/tmp"},
                                           FolderCase{"/a.scene", "/", "/"},
                                           FolderCase{"../b/c.bscene", "../b", ".."}));

TEST(ViewFileList, ShowsFoldersThenSceneFilesOnly) {
    const std::string root = std::string(PLINQ_SOURCE_DIR);
    std::vector<hostsim::FolderEntry> scenes = hostsim::sceneFolder(root + "/scenes");
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].name, "..");
    for (size_t i = 1; i < scenes.size(); ++i) {
        EXPECT_FALSE(scenes[i].folder);
        const std::string &n = scenes[i].name;
        EXPECT_TRUE(n.find(".scene") != std::string::npos || n.find(".bscene") != std::string::npos)
            << n;
    }
    // The source folder: its folders, no README or CMakeLists.
    bool sawScenes = false;
    for (const hostsim::FolderEntry &e : hostsim::sceneFolder(root)) {
        EXPECT_TRUE(e.folder) << e.name;
        sawScenes = sawScenes || e.name == "scenes";
    }
    EXPECT_TRUE(sawScenes);
    EXPECT_TRUE(hostsim::sceneFolder(root + "/no such folder").empty());
}

TEST_F(ViewController, OpeningAFileFromTheListAndAFailedSaveShowsABox) {
    open("demo");
    const std::string scenes = std::string(PLINQ_SOURCE_DIR) + "/scenes";
    fe.steps = {
        key('o', hostsim::VIEW_MOD_CTRL),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(scenes + "/"),
        click("prompt/file face_rig.scene"),
        check([&](ViewSession &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"open"}); }),
        key(hostsim::VIEW_KEY_ENTER),  // the field still has the focus: it takes the first Enter
        check([&](ViewSession &s) {
            EXPECT_EQ(s.document().path(), scenes + "/face_rig.scene");
            EXPECT_TRUE(s.modalKinds().empty());
        }),
        // Saving into a folder that does not exist: an error box, answered with Enter.
        click("menu/File"),
        click("menu/File/Save As"),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText("/no such folder/x.scene"),
        click("prompt/OK"),
        check([](ViewSession &s) {
            EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"message"});
            EXPECT_EQ(s.log().back().rfind("save: ", 0), 0u);
        }),
        key(hostsim::VIEW_KEY_ENTER),
        check([](ViewSession &s) { EXPECT_TRUE(s.modalKinds().empty()); }),
    };
    play();
}

// ------------------------------------------------------------ small window

TEST_F(ViewController, ATinyWindowKeepsMostOfItsHeightForTheViewport) {
    open("demo", 320, 240);
    EXPECT_GE(session.viewportRect().h, 0.55f * 240);
}

}  // namespace
