// The interactive window's logic without a display: a script of a person's
// input (pointer, keys, text) played into a ViewUi over the module
// file, and what the host, the scene and the saved file then hold.
#include "hostsim/view/view_ui.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/files/scene_file.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/user/pointer_driver.h"
#include "hostsim/view/view_log.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/view_script.h"

namespace {

using hostsim::KeyValue;
using hostsim::ViewInput;
using hostsim::ViewRect;
using hostsim::ViewUi;
using namespace viewscript;

hostsim::LiveBank bankOf(ViewUi &s) {
    return hostsim::LiveBank(s.currentBank());
}

std::vector<KeyValue> keysOfSlider(ViewUi &s, int slider) {
    hostsim::Scene &scene = s.document().scene();
    return scene.keys(scene.channelEnvelope(bankOf(s).slider(slider).channel()));
}

bool hasKeyAt(const std::vector<KeyValue> &keys, double t) {
    for (const KeyValue &k : keys)
        if (std::fabs(k.time - t) < 1e-6) return true;
    return false;
}

class ViewUiTest : public testsupport::TempDirTest, protected viewscript::ScriptedView {
protected:
    // A copy of a sample scene to work on.
    std::string copyOf(const std::string &sample) {
        const std::string to = path(sample);
        std::ofstream(to, std::ios::binary)
            << testsupport::readFile(std::string(PLINQ_SOURCE_DIR) + "/scenes/" + sample);
        return to;
    }
};

constexpr int KNOB_OF_SLIDER_0 = 0;  // handle 3i is slider i's knob

TEST_F(ViewUiTest, KnobDragCreatesTheKeyAndIsOneUndoStep) {
    open("demo");
    const double fps = ui.document().scene().framesPerSecond();
    size_t keysBefore = 0;
    fe.steps = {
        key(hostsim::VIEW_KEY_RIGHT),
        key(hostsim::VIEW_KEY_RIGHT),
        key(hostsim::VIEW_KEY_RIGHT),
        check([&](ViewUi &s) {
            EXPECT_EQ(s.document().scene().frame(), 3);
            keysBefore = keysOfSlider(s, 0).size();
            EXPECT_FALSE(hasKeyAt(keysOfSlider(s, 0), 3 / fps));
        }),
        dragHandle(KNOB_OF_SLIDER_0, 40, 0, 5),
        check([&](ViewUi &s) {
            const std::vector<KeyValue> keys = keysOfSlider(s, 0);
            EXPECT_EQ(keys.size(), keysBefore + 1);
            EXPECT_TRUE(hasKeyAt(keys, 3 / fps));
            // Five motions, one step to undo.
            ASSERT_EQ(s.document().undoSteps().size(), 1u);
            // The step and the log say what the drag did, in words.
            const std::string what = s.document().undoSteps()[0].what;
            EXPECT_EQ(what.rfind("knob drag: \"Face Rig\" / Smile (Face/MorphGroup/Smile): ", 0),
                      0u)
                << what;
            EXPECT_NE(what.find(" at frame 3, key created"), std::string::npos) << what;
            EXPECT_EQ(s.log().back(), what);
            EXPECT_TRUE(s.document().modified());
            EXPECT_NE(s.title().find(" *"), std::string::npos);
        }),
        key('z', hostsim::VIEW_MOD_CTRL),
        check([&](ViewUi &s) {
            EXPECT_EQ(s.log().back(), "undo: " + s.document().redoSteps().back().what);
            EXPECT_EQ(keysOfSlider(s, 0).size(), keysBefore);
            EXPECT_FALSE(hasKeyAt(keysOfSlider(s, 0), 3 / fps));
            EXPECT_FALSE(s.document().modified());
        }),
        key('z', hostsim::VIEW_MOD_CTRL | hostsim::VIEW_MOD_SHIFT),
        check([&](ViewUi &s) { EXPECT_TRUE(hasKeyAt(keysOfSlider(s, 0), 3 / fps)); }),
    };
    play();
    EXPECT_TRUE(ui.document().host().misuseLog().empty());
}

TEST_F(ViewUiTest, ScrubbingSendsTimeChanges) {
    open("demo");
    hostsim::Instances &instances = ui.document().host().instances();
    instances.clearEventLog();
    ViewRect bar;
    fe.steps = {
        check([&](ViewUi &s) { ASSERT_TRUE(s.widget("timeline/scrub", &bar)); }),
        [&](ViewUi &) {
            // Press at the bar's middle and pull to three quarters.
            const int y = bar.centreY();
            const int x0 = static_cast<int>(bar.x + bar.w / 2),
                      x1 = static_cast<int>(bar.x + bar.w * 3 / 4);
            return std::vector<ViewInput>{ViewInput::move(x0, y), ViewInput::down(x0, y),
                                          ViewInput::move((x0 + x1) / 2, y), ViewInput::move(x1, y),
                                          ViewInput::up(x1, y)};
        },
    };
    play();
    int timeChanges = 0;
    for (const hostsim::DeliveredEvent &e : instances.eventLog()) timeChanges += e.code == 2;
    EXPECT_GE(timeChanges, 2);  // the press and each frame passed
    // The demo's keys run from 0 to 2 s: three quarters of the bar is about 1.5 s.
    EXPECT_NEAR(ui.document().scene().time(), 1.5, 0.1);
    EXPECT_DOUBLE_EQ(bankOf(ui).time(), ui.document().scene().time());
    EXPECT_TRUE(ui.document().undoSteps().empty());  // time is not an edit
}

TEST_F(ViewUiTest, PanelOpenedAndConfirmedThroughInputChangesTheBank) {
    open("demo");
    const int slidersBefore = bankOf(ui).storedSliderCount();
    fe.steps = {
        key('p'),
        check([](ViewUi &s) { ASSERT_EQ(s.modalKinds(), std::vector<std::string>{"panel"}); }),
        // Picking a channel in the browser adds it; the module asks its
        // "Been Here" question on every addition.
        click("panel/All Channels/Face/Position.X"),
        check([](ViewUi &s) {
            EXPECT_EQ(s.modalKinds(), (std::vector<std::string>{"panel", "message"}));
        }),
        click("message/OK"),
        click("panel/Label"),
        key('a', hostsim::VIEW_MOD_CTRL),  // select what the field holds, then type over it
        typeText("Face X"),
        key(hostsim::VIEW_KEY_ENTER),
        check([&](ViewUi &s) {
            const hostsim::LiveBank bank = bankOf(s);
            EXPECT_EQ(bank.slider(slidersBefore).label(), "Face X");
        }),
        click("panel/OK"),
        check([&](ViewUi &s) {
            const hostsim::LiveBank bank = bankOf(s);
            ASSERT_EQ(bank.storedSliderCount(), slidersBefore + 1);
            EXPECT_EQ(bank.slider(slidersBefore).label(), "Face X");
            EXPECT_TRUE(bank.slider(slidersBefore).channel() != nullptr);
            ASSERT_EQ(s.document().undoSteps().size(), 1u);
            EXPECT_EQ(s.document().undoSteps()[0].what,
                      "panel: slider 8 \"Face X\" added (Face/Position.X)");
            EXPECT_TRUE(s.modalKinds().empty());
        }),
        // The whole panel, opened to closed, is one undo step: the bank's record from
        // before the panel opened is loaded back.
        key('z', hostsim::VIEW_MOD_CTRL),
    };
    play();
    EXPECT_EQ(bankOf(ui).storedSliderCount(), slidersBefore);
}

TEST_F(ViewUiTest, UndoneAndRedonePanelEditsSaveAsBeforeAndAfter) {
    const std::string scene = copyOf("face_rig.scene");
    open(scene);
    std::string before, after;
    fe.steps = {
        key('s', hostsim::VIEW_MOD_CTRL),
        check([&](ViewUi &) { before = testsupport::readFile(scene); }),
        key('p'),
        click("panel/All Channels/Face/Position.X"),
        click("message/OK"),
        click("panel/Panel Name"),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText("Renamed"),
        key(hostsim::VIEW_KEY_ENTER),
        click("panel/OK"),
        key('s', hostsim::VIEW_MOD_CTRL),
        check([&](ViewUi &) { after = testsupport::readFile(scene); }),
        key('z', hostsim::VIEW_MOD_CTRL),
        key('s', hostsim::VIEW_MOD_CTRL),
        check([&](ViewUi &) { EXPECT_EQ(testsupport::readFile(scene), before); }),
        key('z', hostsim::VIEW_MOD_CTRL | hostsim::VIEW_MOD_SHIFT),
        key('s', hostsim::VIEW_MOD_CTRL),
    };
    play();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("\"Renamed\""), std::string::npos);
    EXPECT_EQ(testsupport::readFile(scene), after);
    // What the window saved loads and saves again to the same bytes.
    const std::string again = path("again.scene");
    testsupport::CommandResult r = testsupport::runProgram(
        PLINQ_HOSTSIM_PATH, {"scene", scene, "--module", PLINQ_MODULE_PATH, "--save", again});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testsupport::readFile(again), after);
}

TEST_F(ViewUiTest, PanelCancelledLeavesNoUndoStepAndAWarningIsAnswered) {
    open("demo");
    const int slidersBefore = bankOf(ui).storedSliderCount();
    fe.steps = {
        click("timeline/panel"),
        // Smile is in the bank already: the module warns.
        scrollTo(fe, "panel/All Channels/Face/MorphGroup/Smile", "panel/All Channels"),
        click("panel/All Channels/Face/MorphGroup/Smile"),
        click("message/OK"),  // "Been Here"
        check([](ViewUi &s) {
            EXPECT_EQ(s.modalKinds(), (std::vector<std::string>{"panel", "message"}));
        }),
        click("message/OK"),  // the warning
        check([](ViewUi &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"panel"}); }),
        click("panel/Cancel"),
    };
    play();
    const auto &messages = ui.document().host().messages().log();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, "okCancel");
    EXPECT_EQ(messages[1].kind, "warning");
    EXPECT_EQ(messages[1].line1, "Duplicate channel ID or channel name");
    EXPECT_EQ(bankOf(ui).storedSliderCount(), slidersBefore);
    EXPECT_TRUE(ui.document().undoSteps().empty());
}

TEST_F(ViewUiTest, CtrlSWritesAFileThatHostsimSceneReadsBack) {
    const std::string scene = copyOf("face_rig.scene");
    open(scene);
    const double fps = ui.document().scene().framesPerSecond();
    fe.steps = {key(hostsim::VIEW_KEY_RIGHT), key(hostsim::VIEW_KEY_RIGHT),
                dragHandle(KNOB_OF_SLIDER_0, 30, 0), key('s', hostsim::VIEW_MOD_CTRL)};
    play();
    EXPECT_FALSE(ui.document().modified());
    const double value = bankOf(ui).slider(0).value();

    hostsim::SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::readSceneFile(scene, &doc, &error)) << error;
    std::ostringstream t;
    t << 2 / fps;
    testsupport::CommandResult r = testsupport::runProgram(
        PLINQ_HOSTSIM_PATH, {"scene", scene, "--time", t.str(), "--module", PLINQ_MODULE_PATH});
    ASSERT_EQ(r.status, 0) << r.err;
    // The report gives the first slider's value at that time as the drag left it.
    std::ostringstream shown;
    shown << value;
    EXPECT_NE(r.out.find(shown.str()), std::string::npos) << r.out << "\nwanted " << shown.str();
}

TEST_F(ViewUiTest, ClosingWithUnsavedChangesAsks) {
    open("demo");
    bool stillRunning = false;
    fe.steps = {
        dragHandle(KNOB_OF_SLIDER_0, 25, 0),
        [](ViewUi &) { return std::vector<ViewInput>{ViewInput::of(ViewInput::CLOSE_REQUEST)}; },
        check([](ViewUi &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"close"}); }),
        click("close/Cancel"),
        check([&](ViewUi &s) { stillRunning = s.running() && s.modalKinds().empty(); }),
        [](ViewUi &) { return std::vector<ViewInput>{ViewInput::of(ViewInput::CLOSE_REQUEST)}; },
        click("close/Discard"),
    };
    play();
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(ui.running());
}

TEST_F(ViewUiTest, CtrlSOnANewSceneAsksForANameAndCtrlOOpensAFile) {
    open("demo");
    const std::string saved = path("demo_saved.bscene");
    const std::string other = copyOf("two_banks.scene");
    fe.steps = {
        dragHandle(KNOB_OF_SLIDER_0, 20, 0),
        key('s', hostsim::VIEW_MOD_CTRL),
        check([](ViewUi &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"save as"}); }),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(saved),
        key(hostsim::VIEW_KEY_ENTER),
        check([&](ViewUi &s) {
            EXPECT_EQ(s.document().path(), saved);
            EXPECT_FALSE(s.document().modified());
            EXPECT_EQ(s.title(), "hostsim view: demo_saved.bscene");
        }),
        key('o', hostsim::VIEW_MOD_CTRL),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(other),
        click("prompt/OK"),
    };
    play();
    // A name ending in .bscene is written in the binary encoding.
    EXPECT_EQ(testsupport::readFile(saved).substr(0, 4), "PQSB");
    EXPECT_EQ(ui.document().path(), other);
    EXPECT_EQ(ui.document().viewportUser().banks().size(), 2u);
    EXPECT_TRUE(ui.document().undoSteps().empty());
}

TEST_F(ViewUiTest, AddBankMakesANewInstanceWithItsGizmo) {
    open("");
    fe.steps = {key('b')};
    play();
    ASSERT_EQ(ui.document().viewportUser().banks().size(), 1u);
    EXPECT_EQ(ui.document().host().instances().live().size(), 1u);
    EXPECT_TRUE(ui.document().modified());
}

// ------------------------------------------- the window's widgets and keys

constexpr int SLIDERS = 7;  // the demonstration bank's
constexpr int COLLAPSE = 3 * SLIDERS + 2;

// A click on handle `index` of the current bank, a pixel off its centre
// the way a hand lands.
ScriptFrontend::Step clickHandle(int index) {
    return [index](ViewUi &s) -> std::vector<ViewInput> {
        int x = 0, y = 0;
        if (!s.handleAt(s.currentBank(), index, &x, &y)) {
            ADD_FAILURE() << "no handle " << index;
            return {};
        }
        return {ViewInput::move(x + 1, y - 2), ViewInput::down(x + 1, y - 2),
                ViewInput::up(x + 1, y - 2)};
    };
}

TEST_F(ViewUiTest, RemovingABankFromTheMenuIsUndoneWithItsSliders) {
    open("demo");
    fe.steps = {
        click("menu/Bank"),
        click("menu/Bank/Remove"),
        check([](ViewUi &s) {
            EXPECT_TRUE(s.document().viewportUser().banks().empty());
            EXPECT_EQ(s.document().undoSteps().back().what, "remove bank");
        }),
        key('z', hostsim::VIEW_MOD_CTRL),
        check([](ViewUi &s) {
            ASSERT_EQ(s.document().viewportUser().banks().size(), 1u);
            const hostsim::LiveBank b = bankOf(s);
            EXPECT_EQ(b.storedSliderCount(), SLIDERS);
            EXPECT_EQ(b.name(), "Face Rig");
            EXPECT_NE(b.slider(0).channel(), nullptr);  // bound again
        }),
        // The bank made again answers presses as before.
        clickHandle(COLLAPSE),
        check([](ViewUi &s) { EXPECT_EQ(bankOf(s).collapsed(), 1); }),
    };
    play();
    EXPECT_TRUE(ui.document().host().misuseLog().empty());
}

TEST_F(ViewUiTest, HomeEndAndTheKeyButtonsMoveTheClock) {
    open("demo");
    fe.steps = {
        key(hostsim::VIEW_KEY_END),
        check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), 60); }),
        key(hostsim::VIEW_KEY_HOME),
        check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), 0); }),
        click("timeline/last key"),
        check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), 60); }),
        click("timeline/first key"),
        check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), 0); }),
    };
    play();
}

TEST_F(ViewUiTest, TheScrubBarStaysPutWhenTheFrameGainsDigits) {
    open("demo");
    hostsim::ViewRect at0, at9999;
    fe.steps = {
        check([&](ViewUi &s) { ASSERT_TRUE(s.widget("timeline/scrub", &at0)); }),
        check([](ViewUi &s) { s.document().scene().goToFrame(9999); }),
        key(hostsim::VIEW_KEY_RIGHT),
        check([&](ViewUi &s) { ASSERT_TRUE(s.widget("timeline/scrub", &at9999)); }),
    };
    play();
    EXPECT_EQ(at0.x, at9999.x);
    EXPECT_EQ(at0.w, at9999.w);
}

TEST_F(ViewUiTest, OpeningAFileFromTheListAndAFailedSaveShowsABox) {
    open("demo");
    const std::string scenes = std::string(PLINQ_SOURCE_DIR) + "/scenes";
    fe.steps = {
        key('o', hostsim::VIEW_MOD_CTRL),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(scenes + "/"),
        click("prompt/file face_rig.scene"),
        check([&](ViewUi &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"open"}); }),
        key(hostsim::VIEW_KEY_ENTER),  // the field still has the focus: it takes the first Enter
        check([&](ViewUi &s) {
            EXPECT_EQ(s.document().path(), scenes + "/face_rig.scene");
            EXPECT_TRUE(s.modalKinds().empty());
        }),
        // Saving into a folder that does not exist: an error box, answered with Enter.
        click("menu/File"),
        click("menu/File/Save As"),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText("/no such folder/x.scene"),
        click("prompt/OK"),
        check([](ViewUi &s) {
            EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"message"});
            EXPECT_EQ(s.log().back().rfind("save: ", 0), 0u);
        }),
        key(hostsim::VIEW_KEY_ENTER),
        check([](ViewUi &s) { EXPECT_TRUE(s.modalKinds().empty()); }),
    };
    play();
}

// ------------------------------------------------------------------ views

// The View menu and the keys 1, 2 and 3 make the viewport a front, side or
// top view framed on the scene; F frames it again at the current frame.
// The bank stays where it was drawn, its knob still drags, and the view
// stays through File > Open and a new window size.
TEST_F(ViewUiTest, TheViewMenuAndKeysPickAFramedViewUnderTheBank) {
    const std::string scene = copyOf("face_rig.scene");
    open(scene);
    auto viewport = [](ViewUi &s) { return *s.document().host().viewports().find(0); };
    const hostsim::Viewport atOpen = viewport(ui);
    EXPECT_EQ(atOpen.kind, hostsim::ViewKind::Front);
    int kx = 0, ky = 0;
    ASSERT_TRUE(ui.handleAt(ui.currentBank(), KNOB_OF_SLIDER_0, &kx, &ky));
    std::vector<uint8_t> front;
    auto sameBankPlace = [&](ViewUi &s) {
        int x = 0, y = 0;
        ASSERT_TRUE(s.handleAt(s.currentBank(), KNOB_OF_SLIDER_0, &x, &y));
        EXPECT_EQ(x, kx);
        EXPECT_EQ(y, ky);
    };
    // What the same scene framed in `kind` gives, from the host's own framing.
    auto framedAs = [](ViewUi &s, hostsim::ViewKind kind) {
        hostsim::Host &host = s.document().host();
        const hostsim::Viewport keep = *host.viewports().find(0);
        host.viewports().find(0)->kind = kind;
        EXPECT_TRUE(hostsim::frameScene(host, 0));
        const hostsim::Viewport framed = *host.viewports().find(0);
        *host.viewports().find(0) = keep;
        return framed;
    };
    auto expectView = [&](ViewUi &s, hostsim::ViewKind kind) {
        const hostsim::Viewport now = viewport(s), want = framedAs(s, kind);
        EXPECT_EQ(now.kind, kind);
        EXPECT_EQ(now.unitsPerPixel, want.unitsPerPixel);
        EXPECT_EQ(now.centre.x, want.centre.x);
        EXPECT_EQ(now.centre.y, want.centre.y);
        EXPECT_EQ(now.centre.z, want.centre.z);
        EXPECT_EQ(s.log().back(), std::string(hostsim::viewName(kind)) + " view");
        sameBankPlace(s);
    };
    fe.steps = {
        check([&](ViewUi &s) { front = s.viewportImage().bytes(); }),
        click("menu/View"),
        click("menu/View/Side"),
        check([&](ViewUi &s) {
            expectView(s, hostsim::ViewKind::Right);
            // The camera stands 5 units behind the face: side on, the
            // picture is another.
            EXPECT_NE(s.viewportImage().bytes(), front);
        }),
        key('3'),
        check([&](ViewUi &s) { expectView(s, hostsim::ViewKind::Top); }),
        key('1'),
        check([&](ViewUi &s) {
            expectView(s, hostsim::ViewKind::Front);
            EXPECT_EQ(s.viewportImage().bytes(), front);
        }),
        key('2'),
        // At frame 30 the face has risen a quarter unit: F centres on it there.
        check([&](ViewUi &s) { s.controller().setFrame(30); }),
        key('f'),
        check([&](ViewUi &s) {
            const hostsim::Viewport now = viewport(s);
            const hostsim::Viewport want = framedAs(s, hostsim::ViewKind::Right);
            EXPECT_EQ(now.kind, hostsim::ViewKind::Right);
            EXPECT_EQ(now.centre.y, want.centre.y);
            s.controller().setFrame(0);
            EXPECT_NE(now.centre.y, framedAs(s, hostsim::ViewKind::Right).centre.y);
            s.controller().setFrame(30);
        }),
        // The knob still drags: a key at frame 30 on the first slider.
        dragHandle(KNOB_OF_SLIDER_0, 40, 0, 4),
        check([&](ViewUi &s) {
            const double fps = s.document().scene().framesPerSecond();
            EXPECT_TRUE(hasKeyAt(keysOfSlider(s, 0), 30 / fps));
        }),
        // A new window size keeps the view where it was.
        [](ViewUi &) {
            ViewInput resize = ViewInput::of(ViewInput::RESIZE);
            resize.x = 1100;
            resize.y = 760;
            return std::vector<ViewInput>{resize};
        },
        check([&](ViewUi &s) {
            EXPECT_EQ(viewport(s).kind, hostsim::ViewKind::Right);
            EXPECT_EQ(viewport(s).width, 1100);
            EXPECT_EQ(viewport(s).centre.y, framedAs(s, hostsim::ViewKind::Right).centre.y);
        }),
        // Opening a file keeps the side view, framed on the new scene.
        key('o', hostsim::VIEW_MOD_CTRL),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(scene),
        click("prompt/OK"),
        check([&](ViewUi &s) {
            EXPECT_TRUE(s.modalKinds().empty());
            EXPECT_EQ(viewport(s).kind, hostsim::ViewKind::Right);
            const hostsim::Viewport want = framedAs(s, hostsim::ViewKind::Right);
            EXPECT_EQ(viewport(s).centre.z, want.centre.z);
            EXPECT_EQ(viewport(s).unitsPerPixel, want.unitsPerPixel);
        }),
    };
    play();
    EXPECT_TRUE(ui.document().host().misuseLog().empty());
}

// ------------------------------------------------------------ small window

TEST_F(ViewUiTest, ATinyWindowKeepsMostOfItsHeightForTheViewport) {
    open("demo", 320, 240);
    EXPECT_GE(ui.viewportRect().h, 0.55f * 240);
}

TEST_F(ViewUiTest, ANarrowWindowKeepsEveryTimelineControlWithinReach) {
    open("demo", 320, 240);
    const float viewportHeight = ui.viewportRect().h;
    auto inside = [](ViewUi &s, const std::string &name) {
        ViewRect r;
        ASSERT_TRUE(s.widget(name, &r)) << name;
        EXPECT_GE(r.x, 0) << name;
        EXPECT_LE(r.x + r.w, s.windowWidth()) << name;
        EXPECT_LE(r.y + r.h, s.windowHeight()) << name;
    };
    fe.steps = {
        check([&](ViewUi &s) {
            for (const char *name : {"timeline/start", "timeline/first key", "timeline/previous",
                                     "timeline/play", "timeline/next", "timeline/last key",
                                     "timeline/end", "timeline/panel", "timeline/more"})
                inside(s, name);
            EXPECT_FALSE(s.widget("timeline/start frame", nullptr));  // behind "..."
        }),
        click("timeline/end"),
        check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), 60); }),
        // The rest is behind "...": the range can be set there.
        click("timeline/more"),
        check([&](ViewUi &s) {
            inside(s, "timeline/start frame");
            inside(s, "timeline/end frame");
            inside(s, "timeline/all channels");
        }),
        click("timeline/end frame"),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText("90"),
        key(hostsim::VIEW_KEY_ENTER),
        check([](ViewUi &s) { EXPECT_EQ(s.document().scene().sceneInfo()->frameEnd, 90); }),
    };
    play();
    EXPECT_EQ(ui.viewportRect().h, viewportHeight);  // still one row
}

TEST_F(ViewUiTest, EscapeClosesAnOpenMenuAndTheTimelinesMoreBox) {
    open("demo", 320, 240);
    fe.steps = {
        click("timeline/more"),
        check([](ViewUi &s) { EXPECT_TRUE(s.widget("timeline/start frame", nullptr)); }),
        key(hostsim::VIEW_KEY_ESCAPE),
        check([](ViewUi &s) { EXPECT_FALSE(s.widget("timeline/start frame", nullptr)); }),
        click("menu/File"),
        check([](ViewUi &s) { EXPECT_TRUE(s.widget("menu/File/Open", nullptr)); }),
        key(hostsim::VIEW_KEY_ESCAPE),
        check([](ViewUi &s) {
            EXPECT_FALSE(s.widget("menu/File/Open", nullptr));
            EXPECT_TRUE(s.running());
        }),
    };
    play();
}

// ------------------------------------------------------------ honest undo

constexpr int MOVE = 3 * SLIDERS + 1;
constexpr int PREVIOUS_ARROW_OF_SLIDER_0 = 1, NEXT_ARROW_OF_SLIDER_0 = 2;

// Two clicks on handle `index` in a row, as a double-click comes.
ScriptFrontend::Step doubleClickHandle(int index) {
    return [index](ViewUi &s) -> std::vector<ViewInput> {
        int x = 0, y = 0;
        if (!s.handleAt(s.currentBank(), index, &x, &y)) {
            ADD_FAILURE() << "no handle " << index;
            return {};
        }
        return {ViewInput::move(x, y), ViewInput::down(x, y), ViewInput::up(x, y),
                ViewInput::down(x, y), ViewInput::up(x, y)};
    };
}

// A frame typed into a timeline field, then Enter.
std::vector<ScriptFrontend::Step> typeInto(const std::string &field, const std::string &text) {
    return {click(field), key('a', hostsim::VIEW_MOD_CTRL), typeText(text),
            key(hostsim::VIEW_KEY_ENTER)};
}

struct NoChangeCase {
    const char *name;
    const char *scene;  // "demo", or a sample scene's file name
    std::function<std::vector<ScriptFrontend::Step>()> steps;
    size_t undoSteps;      // steps the actions make: a collapse and an expand are two
    bool changedOnTheWay;  // a change made and taken back: " *" shown for a while
    const char *logLine;   // the log's last line after them; "" for any
};

class ViewNoChange : public ViewUiTest, public ::testing::WithParamInterface<NoChangeCase> {};

// Each action is the first press the bank gets, so the press bookkeeping
// the module keeps in its record does change: that alone makes no step and
// no unsaved scene. Ctrl+Q then closes at once, without asking.
TEST_P(ViewNoChange, MakesNoUndoStepAndLeavesTheSceneSaved) {
    const NoChangeCase &c = GetParam();
    open(std::string(c.scene) == "demo" ? "demo" : copyOf(c.scene));
    const hostsim::DocumentSnapshot before = ui.document().snapshot();
    bool stillOpen = false;
    for (ScriptFrontend::Step &step : c.steps()) fe.steps.push_back(step);
    fe.steps.push_back(check([&](ViewUi &s) {
        EXPECT_EQ(s.document().undoSteps().size(), c.undoSteps);
        EXPECT_TRUE(hostsim::sameScene(s.document().snapshot(), before));
        EXPECT_FALSE(s.controller().modified());
        EXPECT_TRUE(s.modalKinds().empty());
        if (*c.logLine) {
            EXPECT_EQ(s.log().back(), c.logLine);
        }
    }));
    fe.steps.push_back(key('q', hostsim::VIEW_MOD_CTRL));
    // Reached only while the window is open: the close question is up.
    fe.steps.push_back(check([&](ViewUi &) { stillOpen = true; }));
    play();
    EXPECT_FALSE(stillOpen);
    ASSERT_FALSE(fe.titles.empty());
    EXPECT_EQ(fe.titles.back().find(" *"), std::string::npos) << fe.titles.back();
    if (!c.changedOnTheWay) {
        for (const std::string &title : fe.titles)
            EXPECT_EQ(title.find(" *"), std::string::npos) << title;
    }
    EXPECT_TRUE(ui.document().host().misuseLog().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ViewNoChange,
    ::testing::Values(
        NoChangeCase{"MoveButtonClickedWithoutMotion", "demo",
                     [] { return std::vector<ScriptFrontend::Step>{clickHandle(MOVE)}; }, 0, false,
                     "move button: nothing changed"},
        // Smile has a key at frame 0: the click sets it to the value it has.
        NoChangeCase{"KnobDoubleClickedOnAKey", "demo",
                     [] { return std::vector<ScriptFrontend::Step>{doubleClickHandle(0)}; }, 0,
                     false,
                     "knob drag: \"Face Rig\" / Smile (Face/MorphGroup/Smile): 10.00% at frame 0: "
                     "nothing changed"},
        NoChangeCase{"PreviousArrowWithNoKeyBefore", "demo",
                     [] {
                         return std::vector<ScriptFrontend::Step>{
                             clickHandle(PREVIOUS_ARROW_OF_SLIDER_0)};
                     },
                     0, false, "previous-key arrow: \"Face Rig\" / Smile: no key before frame 0"},
        NoChangeCase{"NextArrowWithNoKeyAfter", "demo",
                     [] {
                         return std::vector<ScriptFrontend::Step>{
                             key(hostsim::VIEW_KEY_END), clickHandle(NEXT_ARROW_OF_SLIDER_0)};
                     },
                     0, false, "next-key arrow: \"Face Rig\" / Smile: no key after frame 60"},
        // The second slider's channel (Prop's) is not in the scene.
        NoChangeCase{"DragOnAnUnboundSlider", "channels_appear_later.scene",
                     [] { return std::vector<ScriptFrontend::Step>{dragHandle(3, 30, 0)}; }, 0,
                     false, "\"Waiting\" / Prop:Position.X: no channel with keys, nothing changed"},
        NoChangeCase{"CollapseClickedTwice", "demo",
                     [] {
                         return std::vector<ScriptFrontend::Step>{clickHandle(COLLAPSE),
                                                                  clickHandle(COLLAPSE)};
                     },
                     2, true, "\"Face Rig\" expanded"},
        NoChangeCase{"PanelClosedWithOkWithoutEdits", "demo",
                     [] {
                         return std::vector<ScriptFrontend::Step>{key('p'), click("panel/OK")};
                     },
                     0, false, "panel: OK: nothing changed"},
        NoChangeCase{"RangeSetBackToTheSavedOne", "face_rig.scene",
                     [] {
                         std::vector<ScriptFrontend::Step> steps =
                             typeInto("timeline/end frame", "90");
                         steps.push_back(check([](ViewUi &s) {
                             EXPECT_NE(s.title().find(" *"), std::string::npos) << s.title();
                         }));
                         for (auto &step : typeInto("timeline/end frame", "60"))
                             steps.push_back(step);
                         return steps;
                     },
                     0, true, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The fifth slider, the head's turn, shows degrees (in the demonstration
// and in the sample face rig).
constexpr int HEAD_TURN = 4;

// A real change: one step, named after what changed; undo and redo say
// that name, and what is saved reads back and saves again unchanged.
TEST_F(ViewUiTest, APanelEditIsOneStepNamedAfterWhatChanged) {
    const std::string scene = copyOf("face_rig.scene");
    open(scene);
    const std::string want =
        "panel: label of slider 1 \"MorphGroup:smile\" -> \"Grin\"; range of slider 5 "
        "-85.94\xB0..85.94\xB0 -> -85.94\xB0..90.00\xB0";
    fe.steps = {key('p'),
                click("panel/Selected Channels/row 0"),
                click("panel/Label"),
                key('a', hostsim::VIEW_MOD_CTRL),
                typeText("Grin"),
                key(hostsim::VIEW_KEY_ENTER),
                click("panel/Selected Channels/row 4"),
                click("panel/Range Max"),
                key('a', hostsim::VIEW_MOD_CTRL),
                typeText("90"),
                key(hostsim::VIEW_KEY_ENTER),
                click("panel/OK"),
                check([&](ViewUi &s) {
                    ASSERT_EQ(s.document().undoSteps().size(), 1u);
                    EXPECT_EQ(s.document().undoSteps()[0].what, want);
                    EXPECT_NE(s.title().find(" *"), std::string::npos);
                }),
                key('z', hostsim::VIEW_MOD_CTRL),
                check([&](ViewUi &s) {
                    EXPECT_EQ(s.log().back(), "undo: " + want);
                    EXPECT_EQ(bankOf(s).slider(0).label(), "MorphGroup:smile");
                    EXPECT_EQ(s.title().find(" *"), std::string::npos) << s.title();
                }),
                key('z', hostsim::VIEW_MOD_CTRL | hostsim::VIEW_MOD_SHIFT),
                check([&](ViewUi &s) { EXPECT_EQ(s.log().back(), "redo: " + want); }),
                key('s', hostsim::VIEW_MOD_CTRL)};
    play();
    const std::string saved = testsupport::readFile(scene);
    hostsim::SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::parseSceneText(saved, &doc, &error)) << error;
    ASSERT_EQ(doc.instances.size(), 1u);
    hostsim::BankRecordDesc bank;
    ASSERT_TRUE(hostsim::readBankRecord(doc.instances[0], &bank));
    ASSERT_EQ(bank.sliders.size(), static_cast<size_t>(SLIDERS));
    EXPECT_EQ(bank.sliders[0].label, "Grin");
    EXPECT_FLOAT_EQ(bank.sliders[HEAD_TURN].rangeMax, static_cast<float>(90 / 57.29577951308232));
    EXPECT_FLOAT_EQ(bank.sliders[HEAD_TURN].rangeMin, -1.5f);
    // Loaded and saved again, by the command line: the same bytes.
    const std::string again = path("again.scene");
    testsupport::CommandResult r = testsupport::runProgram(
        PLINQ_HOSTSIM_PATH, {"scene", scene, "--module", PLINQ_MODULE_PATH, "--save", again});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testsupport::readFile(again), saved);
}

// ------------------------------------------------------------------ units

// The log gives a knob drag's values as the bank shows them: percent for
// Smile, degrees for the head's turn.
TEST_F(ViewUiTest, KnobDragsAreLoggedInTheBanksUnits) {
    open("demo");
    struct Drag {
        int slider;
        double before, after;
        std::string line;
    } drags[] = {{0, 0, 0, ""}, {HEAD_TURN, 0, 0, ""}};
    std::vector<ScriptFrontend::Step> steps = {key(hostsim::VIEW_KEY_RIGHT),
                                               key(hostsim::VIEW_KEY_RIGHT)};
    for (Drag &d : drags) {
        steps.push_back(check([&d](ViewUi &s) { d.before = bankOf(s).slider(d.slider).value(); }));
        steps.push_back(dragHandle(3 * d.slider, 40, 0, 4));
        steps.push_back(check([&d](ViewUi &s) {
            d.after = bankOf(s).slider(d.slider).value();
            d.line = s.log().back();
        }));
    }
    fe.steps.assign(steps.begin(), steps.end());
    play();
    auto shown = [](double v, const char *format, double scale) {
        char text[32];
        snprintf(text, sizeof text, format, v * scale);
        return std::string(text);
    };
    const Drag &smile = drags[0], &turn = drags[1];
    EXPECT_NE(smile.before, smile.after);
    EXPECT_EQ(smile.line, "knob drag: \"Face Rig\" / Smile (Face/MorphGroup/Smile): " +
                              shown(smile.before, "%.2f%%", 100) + " -> " +
                              shown(smile.after, "%.2f%%", 100) + " at frame 2, key created");
    EXPECT_NE(turn.before, turn.after);
    EXPECT_EQ(turn.line, "knob drag: \"Face Rig\" / Head Turn (Face/Head/Rotation.H): " +
                             shown(turn.before, "%.2f\xB0", 57.29577951308232) + " -> " +
                             shown(turn.after, "%.2f\xB0", 57.29577951308232) +
                             " at frame 2, key created");
    // Undone, the step says the same.
    EXPECT_EQ(ui.document().undoSteps().back().what, turn.line);
}

// A click on a knob where its channel has no key creates one (auto-key is
// on), at the value the channel has there: a change, and one step.
TEST_F(ViewUiTest, AKnobClickOffAKeyKeysTheValueThereAndIsAStep) {
    open("demo");
    fe.steps = {key(hostsim::VIEW_KEY_RIGHT), clickHandle(KNOB_OF_SLIDER_0)};
    play();
    ASSERT_EQ(ui.document().undoSteps().size(), 1u);
    const std::string &what = ui.document().undoSteps()[0].what;
    EXPECT_NE(what.find(" at frame 1, key created"), std::string::npos) << what;
    EXPECT_TRUE(hasKeyAt(keysOfSlider(ui, 0), 1 / ui.document().scene().framesPerSecond()));
    EXPECT_TRUE(ui.document().modified());
}

// ------------------------------------------------------- the frame field

TEST_F(ViewUiTest, AFrameTypedInTheTimelineIsGoneToAndBadTextGivesWay) {
    open("demo");
    for (auto &step : typeInto("timeline/frame", "42")) fe.steps.push_back(step);
    fe.steps.push_back(check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), 42); }));
    // Typed, then a click elsewhere (the log) ends the typing.
    fe.steps.push_back(click("timeline/frame"));
    fe.steps.push_back(key('a', hostsim::VIEW_MOD_CTRL));
    fe.steps.push_back(typeText("-7"));
    fe.steps.push_back(click("log"));
    fe.steps.push_back(check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), -7); }));
    // No frame: the field gives way to the frame it showed; a 5 typed at its
    // end makes -75 of it.
    for (auto &step : typeInto("timeline/frame", "1.5")) fe.steps.push_back(step);
    fe.steps.push_back(check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), -7); }));
    fe.steps.push_back(click("timeline/frame"));
    fe.steps.push_back(key(hostsim::VIEW_KEY_END));
    fe.steps.push_back(typeText("5"));
    fe.steps.push_back(key(hostsim::VIEW_KEY_ENTER));
    fe.steps.push_back(check([](ViewUi &s) { EXPECT_EQ(s.document().scene().frame(), -75); }));
    // Escape while typing moves nothing.
    fe.steps.push_back(click("timeline/frame"));
    fe.steps.push_back(typeText("12"));
    fe.steps.push_back(key(hostsim::VIEW_KEY_ESCAPE));
    fe.steps.push_back(check([](ViewUi &s) {
        EXPECT_EQ(s.document().scene().frame(), -75);
        EXPECT_TRUE(s.document().undoSteps().empty());  // time is no edit
    }));
    // Nor while the scene plays on: the frame the field showed when the
    // typing began is not gone back to, and playback goes on.
    fe.steps.push_back(key(' '));
    fe.steps.push_back(click("timeline/frame"));
    fe.steps.push_back(typeText("12"));
    fe.steps.push_back(key(hostsim::VIEW_KEY_ESCAPE));
    fe.steps.push_back(check([](ViewUi &s) {
        EXPECT_TRUE(s.controller().playing());
        EXPECT_GT(s.document().scene().frame(), -75);
    }));
    play();
}

// -------------------------------------------------------------- save as

TEST_F(ViewUiTest, CtrlShiftSAsksForANewNameForASceneThatHasOne) {
    const std::string scene = copyOf("face_rig.scene");
    open(scene);
    const std::string other = path("other.scene");
    const std::string original = testsupport::readFile(scene);
    fe.steps = {
        clickHandle(COLLAPSE),
        key('s', hostsim::VIEW_MOD_CTRL | hostsim::VIEW_MOD_SHIFT),
        check([](ViewUi &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"save as"}); }),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(other),
        key(hostsim::VIEW_KEY_ENTER),
    };
    play();
    EXPECT_EQ(ui.document().path(), other);
    EXPECT_FALSE(ui.document().modified());
    // The change went to the new file only.
    EXPECT_EQ(testsupport::readFile(scene), original);
    hostsim::SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::readSceneFile(other, &doc, &error)) << error;
    hostsim::BankRecordDesc bank;
    ASSERT_TRUE(hostsim::readBankRecord(doc.instances.at(0), &bank));
    EXPECT_EQ(bank.collapsed, 1);
}

// ------------------------------------------------------- the scrub tip

class ViewScrubTip : public ViewUiTest, public ::testing::WithParamInterface<float> {};

// Dragged at the bar's start, middle or end, the tip lies above the bar,
// wholly inside the window, and so covers neither the bar nor the playhead.
TEST_P(ViewScrubTip, KeepsClearOfTheBarWhileDragging) {
    open("demo");
    ViewRect bar, tip;
    bool tipShown = false;
    fe.steps = {
        check([&](ViewUi &s) { ASSERT_TRUE(s.widget("timeline/scrub", &bar)); }),
        [&](ViewUi &) {
            const int y = bar.centreY(), x0 = bar.centreX();
            const int x1 = static_cast<int>(bar.x + bar.w * GetParam());
            return std::vector<ViewInput>{ViewInput::move(x0, y), ViewInput::down(x0, y),
                                          ViewInput::move(x1, y), ViewInput::move(x1, y + 3)};
        },
        check([&](ViewUi &s) {
            tipShown = s.widget("timeline/scrub tip", &tip);
            // No other tip either: none of the window's tooltips covers the bar.
            const ImGuiContext &g = *ImGui::GetCurrentContext();
            int tips = 0;
            for (int i = 0; i < g.Windows.Size; ++i) {
                const ImGuiWindow &w = *g.Windows[i];
                if (!(w.Flags & ImGuiWindowFlags_Tooltip) || !w.Active) continue;
                ++tips;
                EXPECT_LE(w.Pos.y + w.Size.y, bar.y) << w.Name;
            }
            EXPECT_EQ(tips, 1);
        }),
        [&](ViewUi &) { return std::vector<ViewInput>{ViewInput::up(bar.centreX(), bar.y)}; },
        check([](ViewUi &s) { EXPECT_FALSE(s.widget("timeline/scrub tip", nullptr)); }),
    };
    play();
    ASSERT_TRUE(tipShown);
    EXPECT_GT(tip.w, 0);
    EXPECT_LE(tip.y + tip.h, bar.y);
    EXPECT_GE(tip.y, 0);
    EXPECT_GE(tip.x, 0);
    EXPECT_LE(tip.x + tip.w, ui.windowWidth());
}

INSTANTIATE_TEST_SUITE_P(Places, ViewScrubTip, ::testing::Values(0.01f, 0.5f, 0.99f));

// ---------------------------------------------- the window closed under a question

// Closing the window while the save question is up: before closing, the
// changes are let go and the window closes; before opening, the open is
// given up and the window stays with its changes.
TEST_F(ViewUiTest, AWindowClosedUnderTheSaveQuestion) {
    open("demo");
    auto closeRequest = [](ViewUi &) {
        return std::vector<ViewInput>{ViewInput::of(ViewInput::CLOSE_REQUEST)};
    };
    bool keptAfterOpen = false, stillOpen = false;
    fe.steps = {
        clickHandle(COLLAPSE),
        key('o', hostsim::VIEW_MOD_CTRL),
        check([](ViewUi &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"close"}); }),
        closeRequest,
        check([&](ViewUi &s) {
            keptAfterOpen = s.running() && s.modalKinds().empty() && s.controller().modified() &&
                            bankOf(s).collapsed() == 1;
        }),
        key('q', hostsim::VIEW_MOD_CTRL),
        check([](ViewUi &s) { EXPECT_EQ(s.modalKinds(), std::vector<std::string>{"close"}); }),
        closeRequest,
        check([&](ViewUi &) { stillOpen = true; }),  // reached only while the window is open
    };
    play();
    EXPECT_TRUE(keptAfterOpen);
    EXPECT_FALSE(stillOpen);
}

}  // namespace
