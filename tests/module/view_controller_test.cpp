// The window's application without a display: the controller driven
// through its intents (press, drag, release, undo, addBank, dialogs
// answered), as the ImGui layer drives it. Which presses reach a bank,
// clicks on the bank's buttons, Escape and Enter in dialogs, adding and
// removing banks as undo steps, playback, the timeline's range and the
// log's words.
#include "hostsim/view/view_controller.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "hostsim/core/host.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/view/view_clock.h"
#include "hostsim/view/view_files.h"
#include "hostsim/view/view_log.h"
#include "hostsim/view/view_timeline_model.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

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
    [](const auto &info) { return std::string(info.param.name); });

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

TEST(ViewFileList, OpenAlsoShowsRigs) {
    char tmpl[] = "/tmp/plinq_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const char *names[] = {"walk.BVH", "face.gltf", "a.scene", "notes.txt", "b.bscene"};
    for (const char *n : names) fclose(fopen((dir + "/" + n).c_str(), "w"));
    auto listed = [&](bool rigs) {
        std::string out;
        for (const hostsim::FolderEntry &e : hostsim::sceneFolder(dir, rigs)) out += e.name + " ";
        return out;
    };
    EXPECT_EQ(listed(false), ".. a.scene b.bscene ");
    EXPECT_EQ(listed(true), ".. a.scene b.bscene face.gltf walk.BVH ");
    for (const char *n : names) unlink((dir + "/" + n).c_str());
    rmdir(tmpl);
}

// ------------------------------------------------------------------ clock

// The clock on a scene of its own, without a module: a new scene's range
// widened to its keys, and a time change told for every move it makes.
TEST(ViewClock, WidensANewRangeToTheKeysAndTellsEveryMove) {
    hostsim::Host host;
    hostsim::Scene &scene = host.scene();
    HostItem face = scene.addObject("Face");
    scene.addStandardChannels(face);
    const HostEnvelope env = scene.channelEnvelope(scene.itemChannel(face, "Position.X"));
    const double fps = scene.framesPerSecond();
    scene.setKey(env, -10 / fps, 0);
    scene.setKey(env, 75 / fps, 1);
    double now = 0;
    int moves = 0;
    hostsim::ViewClock clock([&] { return now; }, [&] { ++moves; });
    clock.attach(scene);
    clock.fitRangeToKeys();
    EXPECT_EQ(scene.sceneInfo()->frameStart, -10);
    EXPECT_EQ(scene.sceneInfo()->frameEnd, 75);
    EXPECT_FALSE(clock.rangeChanged()) << "fitted on opening, not set by the person";

    clock.setSceneEnd(-20);  // the start moves along
    EXPECT_EQ(scene.sceneInfo()->frameStart, -20);
    EXPECT_TRUE(clock.rangeChanged());
    clock.setSceneStart(0);
    clock.setSceneEnd(40);
    clock.fitRangeToKeys();  // a range the person set stays
    EXPECT_EQ(scene.sceneInfo()->frameStart, 0);
    EXPECT_EQ(scene.sceneInfo()->frameEnd, 40);
    clock.rangeSaved();
    EXPECT_FALSE(clock.rangeChanged());
    EXPECT_EQ(moves, 0) << "setting the range moves no frame";

    clock.setFrame(39);
    clock.setPlaying(true);
    now = 3 / fps + 1e-9;  // three frames on: past the end, round to the start
    clock.tick();
    EXPECT_EQ(scene.frame(), 1);
    clock.tick();  // no frame passed: nothing sent
    EXPECT_EQ(moves, 2);
    clock.stepFrame(-2);
    EXPECT_FALSE(clock.playing());
    EXPECT_EQ(scene.frame(), -1);
    clock.goToEnd();
    EXPECT_EQ(scene.frame(), 40);
    EXPECT_EQ(moves, 4);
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

}  // namespace
