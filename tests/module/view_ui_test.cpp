// The interactive window's logic without a display: a script of a person's
// input (pointer, keys, text) played into a ViewUi over the module
// file, and what the host, the scene and the saved file then hold.
#include "hostsim/view/view_ui.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/files/scene_file.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/services/panels.h"
#include "hostsim/user/pointer_driver.h"
#include "hostsim/view/view_graph_model.h"
#include "hostsim/view/view_log.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/param_name.h"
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
    return hostsim::LiveBank(s.controller().currentBank());
}

std::vector<KeyValue> keysOfSlider(ViewUi &s, int slider) {
    hostsim::Scene &scene = s.controller().document().scene();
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
    const double fps = ui.controller().document().scene().framesPerSecond();
    size_t keysBefore = 0;
    fe.steps = {
        key(hostsim::VIEW_KEY_RIGHT),
        key(hostsim::VIEW_KEY_RIGHT),
        key(hostsim::VIEW_KEY_RIGHT),
        check([&](ViewUi &s) {
            EXPECT_EQ(s.controller().document().scene().frame(), 3);
            keysBefore = keysOfSlider(s, 0).size();
            EXPECT_FALSE(hasKeyAt(keysOfSlider(s, 0), 3 / fps));
        }),
        dragHandle(KNOB_OF_SLIDER_0, 40, 0, 5),
        check([&](ViewUi &s) {
            const std::vector<KeyValue> keys = keysOfSlider(s, 0);
            EXPECT_EQ(keys.size(), keysBefore + 1);
            EXPECT_TRUE(hasKeyAt(keys, 3 / fps));
            // Five motions, one step to undo.
            ASSERT_EQ(s.controller().document().undoSteps().size(), 1u);
            // The step and the log say what the drag did, in words.
            const std::string what = s.controller().document().undoSteps()[0].what;
            EXPECT_EQ(what.rfind("knob drag: \"Face Rig\" / Smile (Face/MorphGroup/Smile): ", 0),
                      0u)
                << what;
            EXPECT_NE(what.find(" at frame 3, key created"), std::string::npos) << what;
            EXPECT_EQ(s.controller().log().back(), what);
            EXPECT_TRUE(s.controller().document().modified());
            EXPECT_NE(s.controller().title().find(" *"), std::string::npos);
        }),
        key('z', hostsim::VIEW_MOD_CTRL),
        check([&](ViewUi &s) {
            EXPECT_EQ(s.controller().log().back(),
                      "undo: " + s.controller().document().redoSteps().back().what);
            EXPECT_EQ(keysOfSlider(s, 0).size(), keysBefore);
            EXPECT_FALSE(hasKeyAt(keysOfSlider(s, 0), 3 / fps));
            EXPECT_FALSE(s.controller().document().modified());
        }),
        key('z', hostsim::VIEW_MOD_CTRL | hostsim::VIEW_MOD_SHIFT),
        check([&](ViewUi &s) { EXPECT_TRUE(hasKeyAt(keysOfSlider(s, 0), 3 / fps)); }),
    };
    play();
    EXPECT_TRUE(ui.controller().document().host().misuseLog().empty());
}

TEST_F(ViewUiTest, ScrubbingSendsTimeChanges) {
    open("demo");
    hostsim::Instances &instances = ui.controller().document().host().instances();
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
    EXPECT_NEAR(ui.controller().document().scene().time(), 1.5, 0.1);
    EXPECT_DOUBLE_EQ(bankOf(ui).time(), ui.controller().document().scene().time());
    EXPECT_TRUE(ui.controller().document().undoSteps().empty());  // time is not an edit
}

TEST_F(ViewUiTest, PanelOpenedAndConfirmedThroughInputChangesTheBank) {
    open("demo");
    const int slidersBefore = bankOf(ui).storedSliderCount();
    fe.steps = {
        key('p'),
        check([](ViewUi &s) {
            ASSERT_EQ(s.controller().modalKinds(), std::vector<std::string>{"panel"});
        }),
        // Picking a channel in the browser adds it; the module asks its
        // "Been Here" question on every addition.
        click("panel/All Channels/Face/Position.X"),
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), (std::vector<std::string>{"panel", "message"}));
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
            ASSERT_EQ(s.controller().document().undoSteps().size(), 1u);
            EXPECT_EQ(s.controller().document().undoSteps()[0].what,
                      "panel: slider 8 \"Face X\" added (Face/Position.X)");
            EXPECT_TRUE(s.controller().modalKinds().empty());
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
            EXPECT_EQ(s.controller().modalKinds(), (std::vector<std::string>{"panel", "message"}));
        }),
        click("message/OK"),  // the warning
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"panel"});
        }),
        click("panel/Cancel"),
    };
    play();
    const auto &messages = ui.controller().document().host().messages().log();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, "okCancel");
    EXPECT_EQ(messages[1].kind, "warning");
    EXPECT_EQ(messages[1].line1, "Duplicate channel ID or channel name");
    EXPECT_EQ(bankOf(ui).storedSliderCount(), slidersBefore);
    EXPECT_TRUE(ui.controller().document().undoSteps().empty());
}

TEST_F(ViewUiTest, CtrlSWritesAFileThatHostsimSceneReadsBack) {
    const std::string scene = copyOf("face_rig.scene");
    open(scene);
    const double fps = ui.controller().document().scene().framesPerSecond();
    fe.steps = {key(hostsim::VIEW_KEY_RIGHT), key(hostsim::VIEW_KEY_RIGHT),
                dragHandle(KNOB_OF_SLIDER_0, 30, 0), key('s', hostsim::VIEW_MOD_CTRL)};
    play();
    EXPECT_FALSE(ui.controller().document().modified());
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
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"close"});
        }),
        click("close/Cancel"),
        check([&](ViewUi &s) {
            stillRunning = s.controller().running() && s.controller().modalKinds().empty();
        }),
        [](ViewUi &) { return std::vector<ViewInput>{ViewInput::of(ViewInput::CLOSE_REQUEST)}; },
        click("close/Discard"),
    };
    play();
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(ui.controller().running());
}

TEST_F(ViewUiTest, CtrlSOnANewSceneAsksForANameAndCtrlOOpensAFile) {
    open("demo");
    const std::string saved = path("demo_saved.bscene");
    const std::string other = copyOf("two_banks.scene");
    fe.steps = {
        dragHandle(KNOB_OF_SLIDER_0, 20, 0),
        key('s', hostsim::VIEW_MOD_CTRL),
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"save as"});
        }),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(saved),
        key(hostsim::VIEW_KEY_ENTER),
        check([&](ViewUi &s) {
            EXPECT_EQ(s.controller().document().path(), saved);
            EXPECT_FALSE(s.controller().document().modified());
            EXPECT_EQ(s.controller().title(), "hostsim view: demo_saved.bscene");
        }),
        key('o', hostsim::VIEW_MOD_CTRL),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(other),
        click("prompt/OK"),
    };
    play();
    // A name ending in .bscene is written in the binary encoding.
    EXPECT_EQ(testsupport::readFile(saved).substr(0, 4), "PQSB");
    EXPECT_EQ(ui.controller().document().path(), other);
    EXPECT_EQ(ui.controller().document().viewportUser().banks().size(), 2u);
    EXPECT_TRUE(ui.controller().document().undoSteps().empty());
}

TEST_F(ViewUiTest, AddBankMakesANewInstanceWithItsGizmo) {
    open("");
    fe.steps = {key('b')};
    play();
    ASSERT_EQ(ui.controller().document().viewportUser().banks().size(), 1u);
    EXPECT_EQ(ui.controller().document().host().instances().live().size(), 1u);
    EXPECT_TRUE(ui.controller().document().modified());
}

// ------------------------------------------- the window's widgets and keys

constexpr int SLIDERS = 7;  // the demonstration bank's
constexpr int COLLAPSE = 3 * SLIDERS + 2;

// A click on handle `index` of the current bank, a pixel off its centre
// the way a hand lands.
ScriptFrontend::Step clickHandle(int index) {
    return [index](ViewUi &s) -> std::vector<ViewInput> {
        int x = 0, y = 0;
        if (!s.controller().handleAt(s.controller().currentBank(), index, &x, &y)) {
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
            EXPECT_TRUE(s.controller().document().viewportUser().banks().empty());
            EXPECT_EQ(s.controller().document().undoSteps().back().what, "remove bank");
        }),
        key('z', hostsim::VIEW_MOD_CTRL),
        check([](ViewUi &s) {
            ASSERT_EQ(s.controller().document().viewportUser().banks().size(), 1u);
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
    EXPECT_TRUE(ui.controller().document().host().misuseLog().empty());
}

TEST_F(ViewUiTest, HomeEndAndTheKeyButtonsMoveTheClock) {
    open("demo");
    fe.steps = {
        key(hostsim::VIEW_KEY_END),
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), 60); }),
        key(hostsim::VIEW_KEY_HOME),
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), 0); }),
        click("timeline/last key"),
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), 60); }),
        click("timeline/first key"),
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), 0); }),
    };
    play();
}

TEST_F(ViewUiTest, TheScrubBarStaysPutWhenTheFrameGainsDigits) {
    open("demo");
    hostsim::ViewRect at0, at9999;
    fe.steps = {
        check([&](ViewUi &s) { ASSERT_TRUE(s.widget("timeline/scrub", &at0)); }),
        check([](ViewUi &s) { s.controller().document().scene().goToFrame(9999); }),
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
        check([&](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"open"});
        }),
        key(hostsim::VIEW_KEY_ENTER),  // the field still has the focus: it takes the first Enter
        check([&](ViewUi &s) {
            EXPECT_EQ(s.controller().document().path(), scenes + "/face_rig.scene");
            EXPECT_TRUE(s.controller().modalKinds().empty());
        }),
        // Saving into a folder that does not exist: an error box, answered with Enter.
        click("menu/File"),
        click("menu/File/Save As"),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText("/no such folder/x.scene"),
        click("prompt/OK"),
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"message"});
            EXPECT_EQ(s.controller().log().back().rfind("save: ", 0), 0u);
        }),
        key(hostsim::VIEW_KEY_ENTER),
        check([](ViewUi &s) { EXPECT_TRUE(s.controller().modalKinds().empty()); }),
    };
    play();
}

// ------------------------------------------- the graph editor and tooltips

constexpr int GRAPH_EDITOR = 3 * SLIDERS + 3;

// A click on key `k` of curve `c` in the graph editor pane.
ScriptFrontend::Step clickGraphKey(size_t c, size_t k) {
    return [c, k](ViewUi &s) -> std::vector<ViewInput> {
        const hostsim::GraphModel *m = s.graphModel();
        if (!m || c >= m->curves.size() || k >= m->curves[c].keys.size()) {
            ADD_FAILURE() << "no key " << k << " of curve " << c << " in the pane";
            return {};
        }
        const int x = static_cast<int>(std::lround(m->curves[c].keys[k].x));
        const int y = static_cast<int>(std::lround(m->curves[c].keys[k].y));
        return {ViewInput::move(x, y), ViewInput::down(x, y), ViewInput::up(x, y)};
    };
}

// The pointer moved onto handle `index` of the current bank.
ScriptFrontend::Step hoverHandle(int index) {
    return [index](ViewUi &s) -> std::vector<ViewInput> {
        int x = 0, y = 0;
        if (!s.controller().handleAt(s.controller().currentBank(), index, &x, &y)) {
            ADD_FAILURE() << "no handle " << index;
            return {};
        }
        return {ViewInput::move(x + 1, y - 2)};
    };
}

TEST_F(ViewUiTest, TheGraphEditorButtonShowsTheCurvesAndAClickOnAKeyGoesToIt) {
    open("demo");
    const double fps = ui.controller().document().scene().framesPerSecond();
    size_t steps = 0;
    fe.steps = {
        check([](ViewUi &s) {
            EXPECT_EQ(s.graphModel(), nullptr);
            EXPECT_FALSE(s.widget("graph/plot", nullptr));
        }),
        clickHandle(GRAPH_EDITOR),
        check([&](ViewUi &s) {
            steps = s.controller().document().undoSteps().size();
            const hostsim::GraphModel *m = s.graphModel();
            ASSERT_NE(m, nullptr);
            ViewRect plot, pane;
            ASSERT_TRUE(s.widget("graph/plot", &plot));
            ASSERT_TRUE(s.widget("graph", &pane));
            // Over the viewport, inside the window.
            const ViewRect vp = s.controller().viewportRect();
            EXPECT_GE(pane.x, vp.x);
            EXPECT_GE(pane.y, vp.y);
            EXPECT_LE(pane.x + pane.w, vp.x + vp.w);
            EXPECT_LE(pane.y + pane.h, vp.y + vp.h);
            EXPECT_GT(plot.w, 200);
            EXPECT_GT(plot.h, 100);

            hostsim::Scene &scene = s.controller().document().scene();
            const std::vector<HostEnvelope> &list = scene.graphEditorList();
            ASSERT_EQ(list.size(), 7u);  // every slider's channel
            ASSERT_EQ(m->curves.size(), list.size());
            EXPECT_EQ(m->first, 0);
            EXPECT_EQ(m->last, 60);
            EXPECT_NEAR(m->nowX, plot.x, 1e-3);
            double highest = -1e9;
            float highestY = 0;
            for (size_t c = 0; c < list.size(); ++c) {
                const hostsim::GraphCurve &curve = m->curves[c];
                const std::string name = hostsim::envelopePathText(scene, list[c]);
                EXPECT_EQ(curve.name, name);
                EXPECT_TRUE(s.widget("graph/channel " + name, nullptr)) << name;
                EXPECT_EQ(curve.ys.size(), static_cast<size_t>(plot.w) + 1);
                // A point per key (every key of the demo lies in 0..60 frames),
                // across at its frame, up by its value.
                const std::vector<KeyValue> keys = scene.keys(list[c]);
                ASSERT_EQ(curve.keys.size(), keys.size()) << name;
                for (size_t k = 0; k < keys.size(); ++k) {
                    const hostsim::GraphKey &p = curve.keys[k];
                    EXPECT_NEAR(p.x, plot.x + keys[k].time * fps / 60 * plot.w, 1e-2) << name;
                    EXPECT_GT(p.y, plot.y);
                    EXPECT_LT(p.y, plot.y + plot.h);
                    if (k > 0) {
                        EXPECT_EQ(p.y<curve.keys[k - 1].y, keys[k].value> keys[k - 1].value)
                            << name << " key " << k;
                    }
                    if (keys[k].value > highest) {
                        highest = keys[k].value;
                        highestY = p.y;
                    }
                }
            }
            // The highest key of all (Blink_L's 1.0) a margin below the top.
            EXPECT_NEAR(highestY,
                        plot.y + plot.h * hostsim::GRAPH_VALUE_MARGIN /
                                     (1 + 2 * hostsim::GRAPH_VALUE_MARGIN),
                        0.01);
        }),
        // Resting on a key only tells it.
        [](ViewUi &s) -> std::vector<ViewInput> {
            const hostsim::GraphKey &k = s.graphModel()->curves[0].keys[1];
            return {ViewInput::move(static_cast<int>(std::lround(k.x)),
                                    static_cast<int>(std::lround(k.y)))};
        },
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), 0); }),
        clickGraphKey(0, 1),  // Smile's key at 1 s
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().document().scene().frame(), 30);
            EXPECT_NEAR(s.graphModel()->nowX, s.graphModel()->xOf(30), 1e-3);
        }),
        clickGraphKey(1, 1),  // Blink_L's key at 1.5 s
        check([&](ViewUi &s) {
            EXPECT_EQ(s.controller().document().scene().frame(), 45);
            EXPECT_EQ(s.controller().document().undoSteps().size(), steps);  // time is not an edit
        }),
        // A key made with the knob shows at once.
        dragHandle(KNOB_OF_SLIDER_0, 30, 0),
        check([](ViewUi &s) {
            const hostsim::GraphCurve &smile = s.graphModel()->curves[0];
            ASSERT_EQ(smile.keys.size(), 4u);
            EXPECT_DOUBLE_EQ(smile.keys[2].frame, 45);
            EXPECT_NEAR(smile.keys[2].y, s.graphModel()->yOf(smile.keys[2].value), 1e-3);
        }),
        click("graph/close"),
        check([](ViewUi &s) {
            EXPECT_EQ(s.graphModel(), nullptr);
            EXPECT_FALSE(s.controller().graphEditorOpen());
            EXPECT_FALSE(s.widget("graph/plot", nullptr));
            EXPECT_EQ(s.controller().document().scene().frame(), 45);
        }),
        // The button opens it again.
        clickHandle(GRAPH_EDITOR),
        check([](ViewUi &s) { EXPECT_NE(s.graphModel(), nullptr); }),
    };
    play();
    EXPECT_TRUE(ui.controller().document().host().misuseLog().empty());
}

TEST_F(ViewUiTest, TheBanksButtonsAndKnobsHaveTooltips) {
    open("demo");
    fe.steps = {
        hoverHandle(COLLAPSE),
        check([](ViewUi &s) { EXPECT_EQ(s.bankTip(), "Collapse: show the title bar only"); }),
        hoverHandle(KNOB_OF_SLIDER_0),
        check([](ViewUi &s) {
            EXPECT_EQ(s.bankTip(),
                      "Face/MorphGroup/Smile: 10.00%\nKnob: drag to set the value at frame 0");
        }),
        // The value follows the time while the pointer rests.
        key(hostsim::VIEW_KEY_RIGHT),
        check([](ViewUi &s) {
            EXPECT_EQ(s.bankTip(),
                      "Face/MorphGroup/Smile: 12.50%\nKnob: drag to set the value at frame 1");
        }),
        // Not under an open menu.
        click("menu/File"),
        hoverHandle(COLLAPSE),
        check([](ViewUi &s) {
            EXPECT_TRUE(s.widget("menu/File/Open", nullptr));
            EXPECT_EQ(s.bankTip(), "");
        }),
        key(hostsim::VIEW_KEY_ESCAPE),
        hoverHandle(COLLAPSE),
        check([](ViewUi &s) { EXPECT_EQ(s.bankTip(), "Collapse: show the title bar only"); }),
        // A click hides it until the pointer moves.
        clickHandle(COLLAPSE),
        check([](ViewUi &s) {
            EXPECT_EQ(bankOf(s).collapsed(), 1);
            EXPECT_EQ(s.bankTip(), "");
        }),
        hoverHandle(COLLAPSE),
        check([](ViewUi &s) { EXPECT_EQ(s.bankTip(), "Expand: show the sliders again"); }),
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
    auto viewport = [](ViewUi &s) { return *s.controller().document().host().viewports().find(0); };
    const hostsim::Viewport atOpen = viewport(ui);
    EXPECT_EQ(atOpen.kind, hostsim::ViewKind::Front);
    int kx = 0, ky = 0;
    ASSERT_TRUE(
        ui.controller().handleAt(ui.controller().currentBank(), KNOB_OF_SLIDER_0, &kx, &ky));
    std::vector<uint8_t> front;
    auto sameBankPlace = [&](ViewUi &s) {
        int x = 0, y = 0;
        ASSERT_TRUE(
            s.controller().handleAt(s.controller().currentBank(), KNOB_OF_SLIDER_0, &x, &y));
        EXPECT_EQ(x, kx);
        EXPECT_EQ(y, ky);
    };
    // What the same scene framed in `kind` gives, from the host's own framing.
    auto framedAs = [](ViewUi &s, hostsim::ViewKind kind) {
        hostsim::Host &host = s.controller().document().host();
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
        EXPECT_EQ(s.controller().log().back(), std::string(hostsim::viewName(kind)) + " view");
        sameBankPlace(s);
    };
    fe.steps = {
        check([&](ViewUi &s) { front = s.controller().viewportImage().bytes(); }),
        click("menu/View"),
        click("menu/View/Side"),
        check([&](ViewUi &s) {
            expectView(s, hostsim::ViewKind::Right);
            // The camera stands 5 units behind the face: side on, the
            // picture is another.
            EXPECT_NE(s.controller().viewportImage().bytes(), front);
        }),
        key('3'),
        check([&](ViewUi &s) { expectView(s, hostsim::ViewKind::Top); }),
        key('1'),
        check([&](ViewUi &s) {
            expectView(s, hostsim::ViewKind::Front);
            EXPECT_EQ(s.controller().viewportImage().bytes(), front);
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
            const double fps = s.controller().document().scene().framesPerSecond();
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
            EXPECT_TRUE(s.controller().modalKinds().empty());
            EXPECT_EQ(viewport(s).kind, hostsim::ViewKind::Right);
            const hostsim::Viewport want = framedAs(s, hostsim::ViewKind::Right);
            EXPECT_EQ(viewport(s).centre.z, want.centre.z);
            EXPECT_EQ(viewport(s).unitsPerPixel, want.unitsPerPixel);
        }),
    };
    play();
    EXPECT_TRUE(ui.controller().document().host().misuseLog().empty());
}

// ------------------------------------------------------------ small window

TEST_F(ViewUiTest, ATinyWindowKeepsMostOfItsHeightForTheViewport) {
    open("demo", 320, 240);
    EXPECT_GE(ui.controller().viewportRect().h, 0.55f * 240);
}

TEST_F(ViewUiTest, ANarrowWindowKeepsEveryTimelineControlWithinReach) {
    open("demo", 320, 240);
    const float viewportHeight = ui.controller().viewportRect().h;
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
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), 60); }),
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
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().document().scene().sceneInfo()->frameEnd, 90);
        }),
    };
    play();
    EXPECT_EQ(ui.controller().viewportRect().h, viewportHeight);  // still one row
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
            EXPECT_TRUE(s.controller().running());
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
        if (!s.controller().handleAt(s.controller().currentBank(), index, &x, &y)) {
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
    const hostsim::DocumentSnapshot before = ui.controller().document().snapshot();
    bool stillOpen = false;
    for (ScriptFrontend::Step &step : c.steps()) fe.steps.push_back(step);
    fe.steps.push_back(check([&](ViewUi &s) {
        EXPECT_EQ(s.controller().document().undoSteps().size(), c.undoSteps);
        EXPECT_TRUE(hostsim::sameScene(s.controller().document().snapshot(), before));
        EXPECT_FALSE(s.controller().modified());
        EXPECT_TRUE(s.controller().modalKinds().empty());
        if (*c.logLine) {
            EXPECT_EQ(s.controller().log().back(), c.logLine);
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
    EXPECT_TRUE(ui.controller().document().host().misuseLog().empty());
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
                             EXPECT_NE(s.controller().title().find(" *"), std::string::npos)
                                 << s.controller().title();
                         }));
                         for (auto &step : typeInto("timeline/end frame", "60"))
                             steps.push_back(step);
                         return steps;
                     },
                     0, true, ""}),
    testsupport::CaseName());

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
                    ASSERT_EQ(s.controller().document().undoSteps().size(), 1u);
                    EXPECT_EQ(s.controller().document().undoSteps()[0].what, want);
                    EXPECT_NE(s.controller().title().find(" *"), std::string::npos);
                }),
                key('z', hostsim::VIEW_MOD_CTRL),
                check([&](ViewUi &s) {
                    EXPECT_EQ(s.controller().log().back(), "undo: " + want);
                    EXPECT_EQ(bankOf(s).slider(0).label(), "MorphGroup:smile");
                    EXPECT_EQ(s.controller().title().find(" *"), std::string::npos)
                        << s.controller().title();
                }),
                key('z', hostsim::VIEW_MOD_CTRL | hostsim::VIEW_MOD_SHIFT),
                check([&](ViewUi &s) { EXPECT_EQ(s.controller().log().back(), "redo: " + want); }),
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
            d.line = s.controller().log().back();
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
    EXPECT_EQ(ui.controller().document().undoSteps().back().what, turn.line);
}

// A click on a knob where its channel has no key creates one (auto-key is
// on), at the value the channel has there: a change, and one step.
TEST_F(ViewUiTest, AKnobClickOffAKeyKeysTheValueThereAndIsAStep) {
    open("demo");
    fe.steps = {key(hostsim::VIEW_KEY_RIGHT), clickHandle(KNOB_OF_SLIDER_0)};
    play();
    ASSERT_EQ(ui.controller().document().undoSteps().size(), 1u);
    const std::string &what = ui.controller().document().undoSteps()[0].what;
    EXPECT_NE(what.find(" at frame 1, key created"), std::string::npos) << what;
    EXPECT_TRUE(
        hasKeyAt(keysOfSlider(ui, 0), 1 / ui.controller().document().scene().framesPerSecond()));
    EXPECT_TRUE(ui.controller().document().modified());
}

// ------------------------------------------------------- the frame field

TEST_F(ViewUiTest, AFrameTypedInTheTimelineIsGoneToAndBadTextGivesWay) {
    open("demo");
    for (auto &step : typeInto("timeline/frame", "42")) fe.steps.push_back(step);
    fe.steps.push_back(
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), 42); }));
    // Typed, then a click elsewhere (the log) ends the typing.
    fe.steps.push_back(click("timeline/frame"));
    fe.steps.push_back(key('a', hostsim::VIEW_MOD_CTRL));
    fe.steps.push_back(typeText("-7"));
    fe.steps.push_back(click("log"));
    fe.steps.push_back(
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), -7); }));
    // No frame: the field gives way to the frame it showed; a 5 typed at its
    // end makes -75 of it.
    for (auto &step : typeInto("timeline/frame", "1.5")) fe.steps.push_back(step);
    fe.steps.push_back(
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), -7); }));
    fe.steps.push_back(click("timeline/frame"));
    fe.steps.push_back(key(hostsim::VIEW_KEY_END));
    fe.steps.push_back(typeText("5"));
    fe.steps.push_back(key(hostsim::VIEW_KEY_ENTER));
    fe.steps.push_back(
        check([](ViewUi &s) { EXPECT_EQ(s.controller().document().scene().frame(), -75); }));
    // Escape while typing moves nothing.
    fe.steps.push_back(click("timeline/frame"));
    fe.steps.push_back(typeText("12"));
    fe.steps.push_back(key(hostsim::VIEW_KEY_ESCAPE));
    fe.steps.push_back(check([](ViewUi &s) {
        EXPECT_EQ(s.controller().document().scene().frame(), -75);
        EXPECT_TRUE(s.controller().document().undoSteps().empty());  // time is no edit
    }));
    // Nor while the scene plays on: the frame the field showed when the
    // typing began is not gone back to, and playback goes on.
    fe.steps.push_back(key(' '));
    fe.steps.push_back(click("timeline/frame"));
    fe.steps.push_back(typeText("12"));
    fe.steps.push_back(key(hostsim::VIEW_KEY_ESCAPE));
    fe.steps.push_back(check([](ViewUi &s) {
        EXPECT_TRUE(s.controller().playing());
        EXPECT_GT(s.controller().document().scene().frame(), -75);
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
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"save as"});
        }),
        key('a', hostsim::VIEW_MOD_CTRL),
        typeText(other),
        key(hostsim::VIEW_KEY_ENTER),
    };
    play();
    EXPECT_EQ(ui.controller().document().path(), other);
    EXPECT_FALSE(ui.controller().document().modified());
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
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"close"});
        }),
        closeRequest,
        check([&](ViewUi &s) {
            keptAfterOpen = s.controller().running() && s.controller().modalKinds().empty() &&
                            s.controller().modified() && bankOf(s).collapsed() == 1;
        }),
        key('q', hostsim::VIEW_MOD_CTRL),
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"close"});
        }),
        closeRequest,
        check([&](ViewUi &) { stillOpen = true; }),  // reached only while the window is open
    };
    play();
    EXPECT_TRUE(keptAfterOpen);
    EXPECT_FALSE(stillOpen);
}

// ------------------------------------------------------------------ scale

// The panel's widgets as drawn: every control's box (with OK and Cancel),
// each with its label where it has one, relative to the panel's control
// area, and that area.
struct PanelGeometry {
    std::map<std::string, ViewRect> boxes, labels;
    ViewRect area;
    ImVec2 framePadding;  // a button's caption is clipped this far inside it
};

bool isInside(const ViewRect &in, const ViewRect &out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w &&
           in.y + in.h <= out.y + out.h;
}

bool overlaps(const ViewRect &a, const ViewRect &b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PanelGeometry panelGeometry(ViewUi &s) {
    PanelGeometry g;
    EXPECT_TRUE(s.widget("panel/controls", &g.area));
    g.framePadding = ImGui::GetStyle().FramePadding;
    const std::vector<std::string> names = s.widgetNames();
    auto tracked = [&](const std::string &n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    // A control's own widgets (rows, items, channels, its label) are named
    // below the control's name.
    auto ownerOf = [&](const std::string &n) -> std::string {
        for (size_t slash = n.find('/', 6); slash != std::string::npos;
             slash = n.find('/', slash + 1))
            if (tracked(n.substr(0, slash))) return n.substr(0, slash);
        return "";
    };
    for (const std::string &n : names) {
        if (n.rfind("panel/", 0) != 0 || n == "panel/controls") continue;
        ViewRect r;
        s.widget(n, &r);
        r.x -= g.area.x;
        r.y -= g.area.y;
        const std::string owner = ownerOf(n);
        if (owner.empty())
            g.boxes[n] = r;
        else if (n == owner + "/label")
            g.labels[owner] = r;
    }
    g.area.x = g.area.y = 0;
    return g;
}

std::string text(const ViewRect &r) {
    std::ostringstream o;
    o << r.x << "," << r.y << " " << r.w << "x" << r.h;
    return o.str();
}

// The panel drawn at the window's scale: no two controls overlap, no label
// runs into a control, every label lies inside its window (a field's
// label and a list's heading in the panel's area, a button's caption in
// its button), and at scale 2 every box and label is the one of scale 1
// twice as large.
TEST_F(ViewUiTest, ThePanelIsDrawnScaledAsAWhole) {
    std::map<float, PanelGeometry> at;
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        ScriptedView second;
        ASSERT_NO_FATAL_FAILURE(second.open("demo", static_cast<int>(800 * scale),
                                            static_cast<int>(700 * scale), scale));
        ScriptFrontend &fe2 = second.fe;
        ViewUi &ui2 = second.ui;
        fe2.steps = {key('p'), check([&](ViewUi &s) {
                         ASSERT_EQ(s.controller().modalKinds(), std::vector<std::string>{"panel"});
                         at[scale] = panelGeometry(s);
                     })};
        ui2.run();
        const PanelGeometry &g = at[scale];
        ASSERT_GE(g.boxes.size(), 8u);
        // The module puts Move Up over the list's last pixels: the list ends
        // where the buttons begin. The browser, with nothing over it, keeps
        // its own height below its heading.
        const ViewRect list = g.boxes.at("panel/Selected Channels"),
                       moveUp = g.boxes.at("panel/Move Up"),
                       browser = g.boxes.at("panel/All Channels");
        EXPECT_EQ(list.y + list.h, moveUp.y);
        EXPECT_EQ(browser.h, 190 * scale);
        ASSERT_GE(g.labels.size(), 5u);
        for (auto a = g.boxes.begin(); a != g.boxes.end(); ++a) {
            for (auto b = std::next(a); b != g.boxes.end(); ++b)
                EXPECT_FALSE(overlaps(a->second, b->second))
                    << a->first << " " << text(a->second) << " and " << b->first << " "
                    << text(b->second);
            if (a->first != "panel/OK" && a->first != "panel/Cancel") {
                EXPECT_TRUE(isInside(a->second, g.area)) << a->first << " " << text(a->second);
            }
        }
        for (const auto &l : g.labels) {
            const ViewRect &own = g.boxes.at(l.first);
            if (overlaps(l.second, own)) {
                // A button's caption: whole inside the button, where the UI
                // library does not clip it.
                const ViewRect inner{own.x + g.framePadding.x, own.y + g.framePadding.y,
                                     own.w - 2 * g.framePadding.x, own.h - 2 * g.framePadding.y};
                EXPECT_TRUE(isInside(l.second, inner))
                    << l.first << " caption " << text(l.second) << ", button " << text(own);
            } else {
                EXPECT_TRUE(isInside(l.second, g.area))
                    << l.first << " label " << text(l.second) << ", area " << text(g.area);
            }
            // A field's label in front of it sits on the line of its text.
            if (l.second.x + l.second.w <= own.x && l.second.y < own.y + own.h) {
                EXPECT_NEAR(l.second.y + l.second.h / 2, own.y + own.h / 2, 1) << l.first;
            }
            for (const auto &b : g.boxes) {
                if (b.first == l.first) continue;
                EXPECT_FALSE(overlaps(l.second, b.second))
                    << l.first << " label " << text(l.second) << " and " << b.first << " "
                    << text(b.second);
            }
        }
    }
    // Scaled as a whole: positions and sizes twice as large, within the
    // rounding of the text's width.
    const PanelGeometry &one = at[1], &two = at[2];
    ASSERT_EQ(one.boxes.size(), two.boxes.size());
    // A box is placed and sized from the panel's whole pixels; a label's
    // width is the font's, which is not quite linear in its size.
    auto twice = [](const std::string &what, const ViewRect &a, const ViewRect &b, float slack) {
        EXPECT_NEAR(b.x, 2 * a.x, slack) << what;
        EXPECT_NEAR(b.y, 2 * a.y, slack) << what;
        EXPECT_NEAR(b.w, 2 * a.w, slack) << what;
        EXPECT_NEAR(b.h, 2 * a.h, slack) << what;
    };
    for (const auto &b : one.boxes) {
        if (b.first == "panel/OK" || b.first == "panel/Cancel") continue;  // below the area
        ASSERT_TRUE(two.boxes.count(b.first)) << b.first;
        twice(b.first, b.second, two.boxes.at(b.first), 1);
    }
    for (const auto &l : one.labels)
        if (l.first != "panel/OK" && l.first != "panel/Cancel")
            twice(l.first + "/label", l.second, two.labels.at(l.first), 2 + 0.03f * l.second.w);
    EXPECT_NEAR(two.area.w, 2 * one.area.w, 1);
    EXPECT_NEAR(two.area.h, 2 * one.area.h, 1);
}

// The bank at scale 2: the module draws and is pressed in its own pixels,
// the window shows its picture twice as large, and a drag of 2 N window
// pixels is the module's drag of N pixels, so it keys what a drag of N
// pixels keys at scale 1.
TEST_F(ViewUiTest, AKnobDragAtScale2KeysWhatTheSameDragKeysAtScale1) {
    struct Run {
        double value = 0;
        int knobX = 0, knobY = 0, imageW = 0, imageH = 0;
        ViewRect viewport;
    };
    auto dragAt = [](float scale, int dx) {
        Run run;
        ScriptedView second;
        second.open("demo", static_cast<int>(1000 * scale), static_cast<int>(700 * scale), scale);
        ScriptFrontend &fe2 = second.fe;
        ViewUi &ui2 = second.ui;
        run.viewport = ui2.controller().viewportRect();
        run.imageW = ui2.controller().viewportImage().width();
        run.imageH = ui2.controller().viewportImage().height();
        EXPECT_TRUE(ui2.controller().handleAt(ui2.controller().currentBank(), KNOB_OF_SLIDER_0,
                                              &run.knobX, &run.knobY));
        fe2.steps = {key(hostsim::VIEW_KEY_RIGHT), key(hostsim::VIEW_KEY_RIGHT),
                     dragHandle(KNOB_OF_SLIDER_0, dx, 0, 4)};
        ui2.run();
        const std::vector<KeyValue> keys = keysOfSlider(ui2, 0);
        const double t = 2 / ui2.controller().document().scene().framesPerSecond();
        for (const KeyValue &k : keys)
            if (std::fabs(k.time - t) < 1e-6) run.value = k.value;
        EXPECT_TRUE(hasKeyAt(keys, t)) << "scale " << scale << ", drag " << dx;
        return run;
    };
    const Run one = dragAt(1, 24), two = dragAt(2, 48), twoShort = dragAt(2, 24);
    EXPECT_EQ(two.value, one.value);
    // Half the drag in the module's pixels is another value: the mapping
    // is what makes the two the same.
    EXPECT_NE(twoShort.value, one.value);
    // The picture is the viewport in module pixels, and the knob is shown
    // where scale 1 shows it, twice as far from the viewport's corner.
    EXPECT_EQ(one.imageW, static_cast<int>(one.viewport.w));
    EXPECT_EQ(two.imageW, static_cast<int>(two.viewport.w / 2));
    EXPECT_EQ(two.imageH, static_cast<int>(two.viewport.h / 2));
    EXPECT_NEAR(two.knobX - two.viewport.x, 2 * (one.knobX - one.viewport.x), 1);
    EXPECT_NEAR(two.knobY - static_cast<int>(two.viewport.y),
                2 * (one.knobY - static_cast<int>(one.viewport.y)), 1);
}

// ------------------------------------------------------------ panel fields

// What becomes of a label typed in the panel, by how the typing ends:
// applied when the field loses the keyboard, reverted by Escape, and
// Escape a second time is the panel's Cancel, as a click on Cancel is.
struct FieldCase {
    const char *name;
    std::vector<ScriptFrontend::Step> after;  // once "Grin" is typed in the label field
    // The one slider label that changed, from what the label field showed
    // before the typing; null: none did.
    std::string (*becomes)(const std::string &field);
    bool open;           // the panel is still open
    const char *closed;  // the log's last line once it closed
};

class PanelFieldTest : public ViewUiTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PanelFieldTest, TypedTextIsAppliedWhenTheFieldIsLeftAndEscapeRevertsIt) {
    const FieldCase &c = GetParam();
    open("demo");
    std::vector<std::string> before;
    for (int i = 0; i < bankOf(ui).storedSliderCount(); ++i)
        before.push_back(bankOf(ui).slider(i).label());
    std::vector<std::string> labels;
    std::string field;
    bool open = false;
    fe.steps = {key('p'), check([&](ViewUi &s) {
                    const hostsim::PanelState *panel =
                        s.controller().document().host().panels().livePanel();
                    ASSERT_NE(panel, nullptr);
                    field = panel->find("Label", "EditControl")->text;
                }),
                click("panel/Label"), key('a', hostsim::VIEW_MOD_CTRL), typeText("Grin")};
    for (const auto &step : c.after) fe.steps.push_back(step);
    fe.steps.push_back(check([&](ViewUi &s) {
        open = s.controller().modalKinds() == std::vector<std::string>{"panel"};
        for (int i = 0; i < bankOf(s).storedSliderCount(); ++i)
            labels.push_back(bankOf(s).slider(i).label());
    }));
    play();
    EXPECT_EQ(open, c.open);
    ASSERT_EQ(labels.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] == before[i]) continue;
        ++changed;
        ASSERT_TRUE(c.becomes) << "slider " << i << ": \"" << before[i] << "\" -> \"" << labels[i]
                               << "\"";
        EXPECT_EQ(labels[i], c.becomes(field)) << "slider " << i;
    }
    EXPECT_EQ(changed, c.becomes ? 1 : 0);
    if (c.closed) {
        EXPECT_EQ(ui.controller().log().back(), c.closed);
    }
}

std::string grin(const std::string &) {
    return "Grin";
}
std::string bang(const std::string &field) {
    return field + "!";
}
std::string grinBang(const std::string &) {
    return "Grin!";
}

const char *const CANCEL_KEPT = "panel: Cancel: edits kept; Ctrl+Z undoes the session";
const char *const CANCEL_NOTHING = "panel: Cancel: nothing changed";

INSTANTIATE_TEST_SUITE_P(
    Endings, PanelFieldTest,
    ::testing::Values(
        FieldCase{"Tab", {key(hostsim::VIEW_KEY_TAB)}, grin, true, nullptr},
        FieldCase{"ClickOnAnotherField", {click("panel/Panel Name")}, grin, true, nullptr},
        FieldCase{"ClickOnAList", {click("panel/Selected Channels")}, grin, true, nullptr},
        FieldCase{"Enter", {key(hostsim::VIEW_KEY_ENTER)}, grin, true, nullptr},
        FieldCase{"EnterThenEscape",
                  {key(hostsim::VIEW_KEY_ENTER), key(hostsim::VIEW_KEY_ESCAPE)},
                  grin,
                  false,
                  CANCEL_KEPT},
        FieldCase{"Escape", {key(hostsim::VIEW_KEY_ESCAPE)}, nullptr, true, nullptr},
        // The field shows its value again: more typed after it is the
        // value and the more, not "Grin".
        FieldCase{"EscapeThenTypingAgain",
                  {key(hostsim::VIEW_KEY_ESCAPE), click("panel/Label"), key(hostsim::VIEW_KEY_END),
                   typeText("!"), key(hostsim::VIEW_KEY_TAB)},
                  bang,
                  true,
                  nullptr},
        FieldCase{"EscapeTwice",
                  {key(hostsim::VIEW_KEY_ESCAPE), key(hostsim::VIEW_KEY_ESCAPE)},
                  nullptr,
                  false,
                  CANCEL_NOTHING},
        FieldCase{"EscapeThenCancel",
                  {key(hostsim::VIEW_KEY_ESCAPE), click("panel/Cancel")},
                  nullptr,
                  false,
                  CANCEL_NOTHING},
        // Tab puts the keyboard in the colour's red component; Escape there
        // takes back that field alone, and the label typed again applies.
        FieldCase{"TabEscapeThenTypingAgain",
                  {key(hostsim::VIEW_KEY_TAB), key(hostsim::VIEW_KEY_ESCAPE), click("panel/Label"),
                   key(hostsim::VIEW_KEY_END), typeText("!"), key(hostsim::VIEW_KEY_TAB)},
                  grinBang,
                  true,
                  nullptr},
        FieldCase{"Cancel", {click("panel/Cancel")}, grin, false, CANCEL_KEPT},
        FieldCase{"OK", {click("panel/OK")}, grin, false, nullptr}),
    testsupport::CaseName());

// A number and a colour component typed: applied when the field lets go
// (Tab, Enter), nothing when Escape took the typing back.
struct ValueFieldCase {
    const char *name;
    ScriptFrontend::Step focus;  // puts the keyboard in the field
    int end;                     // the key that ends the typing
    bool applied;
    // What the field edits, read from the bank.
    std::vector<double> (*probe)(ViewUi &s);
};

class PanelValueFieldTest : public ViewUiTest,
                            public ::testing::WithParamInterface<ValueFieldCase> {};

TEST_P(PanelValueFieldTest, TypedValueIsAppliedWhenLetGoAndEscapeRevertsIt) {
    const ValueFieldCase &c = GetParam();
    open("demo");
    const std::vector<double> before = c.probe(ui);
    std::vector<double> after;
    bool open = false;
    fe.steps = {key('p'),
                c.focus,
                key('a', hostsim::VIEW_MOD_CTRL),
                typeText("200"),
                key(c.end),
                check([&](ViewUi &s) {
                    open = s.controller().modalKinds() == std::vector<std::string>{"panel"};
                    after = c.probe(s);
                })};
    play();
    EXPECT_TRUE(open);
    ASSERT_EQ(after.size(), before.size());
    if (c.applied)
        EXPECT_NE(after, before);
    else
        EXPECT_EQ(after, before);
}

std::vector<double> rangeMaxima(ViewUi &s) {
    std::vector<double> v;
    for (int i = 0; i < bankOf(s).storedSliderCount(); ++i)
        v.push_back(bankOf(s).slider(i).rangeMax());
    return v;
}

std::vector<double> bankColour(ViewUi &s) {
    const float *c = bankOf(s).color();
    return {c[0], c[1], c[2]};
}

// A Ctrl+click on one of the colour's components (0 red, 1 green, 2 blue)
// makes it a typing field. The three share the width left of the swatch,
// a square at the right end.
ScriptFrontend::Step typeInComponent(const std::string &widget, int component) {
    return [widget, component](ViewUi &s) -> std::vector<ViewInput> {
        ViewRect r;
        if (!s.widget(widget, &r)) {
            ADD_FAILURE() << "no widget " << widget;
            return {};
        }
        const float cell = (r.w - r.h) / 3;
        const int x = static_cast<int>(r.x + cell * (component + 0.5f)), y = r.centreY();
        ViewInput down = ViewInput::down(x, y), up = ViewInput::up(x, y);
        down.mods = up.mods = hostsim::VIEW_MOD_CTRL;
        return {ViewInput::move(x, y), down, up};
    };
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PanelValueFieldTest,
    ::testing::Values(ValueFieldCase{"RangeTab", click("panel/Range Max"), hostsim::VIEW_KEY_TAB,
                                     true, rangeMaxima},
                      ValueFieldCase{"RangeEscape", click("panel/Range Max"),
                                     hostsim::VIEW_KEY_ESCAPE, false, rangeMaxima},
                      ValueFieldCase{"RedEnter", typeInComponent("panel/", 0),
                                     hostsim::VIEW_KEY_ENTER, true, bankColour},
                      ValueFieldCase{"BlueEnter", typeInComponent("panel/", 2),
                                     hostsim::VIEW_KEY_ENTER, true, bankColour},
                      ValueFieldCase{"RedEscape", typeInComponent("panel/", 0),
                                     hostsim::VIEW_KEY_ESCAPE, false, bankColour}),
    testsupport::CaseName());

// A scale outside 0.5 to 4 is kept to the nearest end, for the window and
// the module's pixels alike.
TEST_F(ViewUiTest, AScaleOutOfRangeIsKeptTo0_5To4) {
    for (const auto &c : {std::make_pair(0.1f, 0.5f), std::make_pair(10.0f, 4.0f)}) {
        ScriptedView second;
        ASSERT_NO_FATAL_FAILURE(second.open("demo", 1600, 1200, c.first));
        ViewUi &ui2 = second.ui;
        EXPECT_EQ(ui2.scale(), c.second);
        EXPECT_EQ(ui2.controller().scale(), c.second);
        EXPECT_EQ(ui2.controller().viewportImage().width(), static_cast<int>(1600 / c.second));
    }
}

// A colour component dragged with the pointer: applied when let go, but
// not when Escape came during the drag; the panel stays open.
TEST_F(ViewUiTest, EscapeDuringAColourDragTakesItBack) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        ScriptedView second;
        const hostsim::ViewOptions plain;  // the window's size when none is asked for
        ASSERT_NO_FATAL_FAILURE(second.open("demo", plain.width, plain.height));
        ScriptFrontend &fe2 = second.fe;
        ViewUi &ui2 = second.ui;
        const std::vector<double> before = bankColour(ui2);
        std::vector<double> after;
        bool open = false;
        fe2.steps = {key('p'),
                     [escape](ViewUi &s) -> std::vector<ViewInput> {
                         ViewRect r;
                         EXPECT_TRUE(s.widget("panel/", &r));
                         // The red component, dragged 40 pixels to the left.
                         const int x = static_cast<int>(r.x + 8), y = r.centreY();
                         std::vector<ViewInput> in{ViewInput::move(x, y), ViewInput::down(x, y)};
                         for (int i = 1; i <= 4; ++i) in.push_back(ViewInput::move(x - 10 * i, y));
                         if (escape) {
                             in.push_back(ViewInput::keyDown(hostsim::VIEW_KEY_ESCAPE));
                             in.push_back(ViewInput::keyUp(hostsim::VIEW_KEY_ESCAPE));
                         }
                         in.push_back(ViewInput::up(x - 40, y));
                         return in;
                     },
                     check([&](ViewUi &s) {
                         open = s.controller().modalKinds() == std::vector<std::string>{"panel"};
                         after = bankColour(s);
                     })};
        ui2.run();
        EXPECT_TRUE(open);
        if (escape)
            EXPECT_EQ(after, before);
        else
            EXPECT_NE(after, before);
    }
}

// The bank's colour dragged from its swatch onto the slider's swatch: the
// slider's colour field takes it at once, with nothing of its own held.
TEST_F(ViewUiTest, AColourDroppedOnASwatchIsApplied) {
    open("demo");
    auto sliderColours = [](ViewUi &s) {
        std::vector<double> v;
        for (int i = 0; i < bankOf(s).storedSliderCount(); ++i)
            for (int k = 0; k < 3; ++k) v.push_back(bankOf(s).slider(i).color()[k]);
        return v;
    };
    const std::vector<double> before = sliderColours(ui);
    const float *bank = bankOf(ui).color();
    const std::vector<double> bankRgb{bank[0], bank[1], bank[2]};
    std::vector<double> after;
    fe.steps = {
        key('p'),
        [](ViewUi &s) -> std::vector<ViewInput> {
            ViewRect from, to;
            EXPECT_TRUE(s.widget("panel/", &from));
            EXPECT_TRUE(s.widget("panel/#2", &to));
            // The swatch is the square at each field's right end.
            const int x0 = static_cast<int>(from.x + from.w - from.h / 2), y0 = from.centreY();
            const int x1 = static_cast<int>(to.x + to.w - to.h / 2), y1 = to.centreY();
            std::vector<ViewInput> in{ViewInput::move(x0, y0), ViewInput::down(x0, y0)};
            for (int i = 1; i <= 6; ++i)
                in.push_back(ViewInput::move(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6));
            in.push_back(ViewInput::up(x1, y1));
            return in;
        },
        check([&](ViewUi &s) { after = sliderColours(s); })};
    play();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); i += 3) {
        if (std::equal(after.begin() + i, after.begin() + i + 3, before.begin() + i)) continue;
        ++changed;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[i + k], bankRgb[k], 1.0 / 255);
    }
    EXPECT_EQ(changed, 1);
}

// A field not being typed in shows what the module puts in it: after a
// label is applied, picking another slider shows that slider's label, and
// typing on from there edits it.
TEST_F(ViewUiTest, AFieldLeftShowsWhatTheModuleSetsInIt) {
    open("demo");
    const std::string second = bankOf(ui).slider(1).label();
    fe.steps = {key('p'),
                click("panel/Label"),
                key('a', hostsim::VIEW_MOD_CTRL),
                typeText("Grin"),
                key(hostsim::VIEW_KEY_ENTER),
                click("panel/Selected Channels/row 1"),
                click("panel/Label"),
                key(hostsim::VIEW_KEY_END),
                typeText("!"),
                key(hostsim::VIEW_KEY_ENTER),
                click("panel/OK")};
    play();
    EXPECT_EQ(bankOf(ui).slider(1).label(), second + "!");
}

// Escape with the panel's colour list open closes the list; the next one
// is the panel's Cancel.
TEST_F(ViewUiTest, EscapeClosesAListOpenInThePanelBeforeThePanel) {
    open("demo");
    fe.steps = {
        key('p'),
        click("panel/Color Preset"),
        check([](ViewUi &s) { EXPECT_TRUE(s.widget("panel/Color Preset/item 0", nullptr)); }),
        key(hostsim::VIEW_KEY_ESCAPE),
        check([](ViewUi &s) {
            EXPECT_EQ(s.controller().modalKinds(), std::vector<std::string>{"panel"});
            EXPECT_FALSE(s.widget("panel/Color Preset/item 0", nullptr));
        }),
        key(hostsim::VIEW_KEY_ESCAPE),
        check([](ViewUi &s) { EXPECT_TRUE(s.controller().modalKinds().empty()); })};
    play();
}

}  // namespace
