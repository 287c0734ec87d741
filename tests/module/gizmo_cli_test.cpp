// `hostsim render` and `hostsim drag`: what a user gets from the command line.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/files/scene_file.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/picture/png_writer.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/picture/scene_layer.h"
#include "hostsim/user/viewport_user.h"
#include "support/param_name.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using hostsim::Image;
using testsupport::runProgram;

// A colour of the scene layer as the rasteriser paints it, opaque.
hostsim::Rgba8 colourOf(const float c[4]) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
    return {byte(c[0]), byte(c[1]), byte(c[2]), 255};
}

class GizmoCli : public testsupport::TempDirTest {
protected:
    testsupport::CommandResult hostsim(std::vector<std::string> args) {
        args.push_back("--module");
        args.push_back(PLINQ_MODULE_PATH);
        return runProgram(PLINQ_HOSTSIM_PATH, args);
    }
    static Image readImage(const std::string &file) {
        Image image(0, 0);
        std::string error;
        EXPECT_TRUE(hostsim::readPng(file, &image, &error)) << error;
        return image;
    }
    // "X,Y" of a handle from `render --handles`, e.g. "knob of slider 5".
    std::string handlePoint(const std::string &kind, const std::string &time) {
        auto r = hostsim({"render", "--handles", "--time", time});
        std::istringstream lines(r.out);
        std::string line;
        while (std::getline(lines, line)) {
            size_t at = line.find(" " + kind + " at ");
            if (at == std::string::npos) continue;
            double x = 0, y = 0;
            if (sscanf(line.c_str() + at + kind.size() + 5, "%lf,%lf", &x, &y) != 2) break;
            return std::to_string(static_cast<int>(x) + 1) + "," +
                   std::to_string(static_cast<int>(y));
        }
        ADD_FAILURE() << "no " << kind << " in\n" << r.out;
        return "0,0";
    }
};

TEST_F(GizmoCli, RenderDrawsTheDemonstrationBank) {
    std::string png = path("bank.png");
    // Without --module: the module built beside the program.
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"render", "--time", "1", "-o", png});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote " + png + " (640x480, 1 bank, time 1 s)\n");
    Image image = readImage(png);
    ASSERT_EQ(image.width(), 640);
    ASSERT_EQ(image.height(), 480);
    // The bank sits at (40, 40) over the scene layer; around it the
    // viewport shows the layer's grid over the background, and no bank.
    auto sceneOnly = [](hostsim::Rgba8 c) {
        return c == hostsim::VIEWPORT_BACKGROUND || c == colourOf(hostsim::SCENE_GRID_COLOUR);
    };
    EXPECT_FALSE(sceneOnly(image.at(150, 100))) << image.at(150, 100);
    EXPECT_TRUE(sceneOnly(image.at(600, 400))) << image.at(600, 400);
    EXPECT_TRUE(sceneOnly(image.at(20, 20))) << image.at(20, 20);
}

// `--view` picks the view the scene is framed in; the bank is drawn in
// viewport pixels, so it draws the same calls in every view (the scene
// shows through its translucent body) and its handles are where they were.
TEST_F(GizmoCli, RenderViewsMoveTheSceneNotTheBank) {
    const std::string scene = std::string(PLINQ_SOURCE_DIR) + "/scenes/face_rig.scene";
    std::vector<Image> images;
    std::vector<std::string> handles;
    for (const char *view : {"front", "side", "top"}) {
        const std::string png = path(std::string(view) + ".png");
        auto r = hostsim({"render", scene, "--view", view, "--time", "1", "--handles", "-o", png});
        ASSERT_EQ(r.status, 0) << r.err;
        handles.push_back(r.out.substr(r.out.find('\n') + 1));
        images.push_back(readImage(png));
    }
    // What the bank draws and where, as the host lays it out, in each view.
    double box[4];
    std::vector<std::string> drawn;
    for (hostsim::ViewKind kind :
         {hostsim::ViewKind::Front, hostsim::ViewKind::Right, hostsim::ViewKind::Top}) {
        hostsim::ModuleSession session;
        hostsim::ViewportUser user(session);
        std::string error;
        ASSERT_TRUE(user.open(PLINQ_MODULE_PATH, scene, 640, 480, &error)) << error;
        user.frameView(0, kind);
        session.host().scene().setTime(1);
        hostsim::DrawRecorder recorder;
        user.drawAll(recorder);
        drawn.push_back(recorder.listing());
        ASSERT_EQ(user.banks().size(), 1u);
        ASSERT_TRUE(user.extent(user.banks()[0], box));
    }
    // Pixels that differ outside the bank's box: the scene seen another way.
    auto differingOutside = [&](const Image &a, const Image &b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.at(x, y) != b.at(x, y) &&
                     !(x >= box[0] && x < box[2] && y >= box[1] && y < box[3]);
        return n;
    };
    for (size_t v = 1; v < images.size(); ++v) {
        EXPECT_EQ(handles[v], handles[0]) << v;
        EXPECT_EQ(drawn[v], drawn[0]) << v;
        EXPECT_GT(differingOutside(images[v], images[0]), 100) << v;
    }
}

// Opening a scene file frames viewport 0 on it, as the demonstration is
// framed: the view is what framing the scene now gives, not the view the
// host starts with; an empty scene keeps that one.
TEST(ViewportUserOpen, FramesTheSceneItOpens) {
    for (const std::string &scene : {std::string(PLINQ_SOURCE_DIR) + "/scenes/face_rig.scene",
                                     std::string("demo"), std::string()}) {
        hostsim::ModuleSession session;
        hostsim::ViewportUser user(session);
        std::string error;
        ASSERT_TRUE(user.open(PLINQ_MODULE_PATH, scene, 640, 480, &error)) << error;
        hostsim::Viewport *vp = session.host().viewports().find(0);
        const hostsim::Viewport opened = *vp;
        if (scene.empty()) {
            EXPECT_EQ(opened.unitsPerPixel, 1.0 / 64);
            EXPECT_FALSE(hostsim::frameScene(session.host(), 0));
            continue;
        }
        EXPECT_NE(opened.unitsPerPixel, 1.0 / 64) << scene;  // its items stand within a unit
        vp->unitsPerPixel = 1;
        vp->centre = {7, 8, 9};
        ASSERT_TRUE(hostsim::frameScene(session.host(), 0));
        EXPECT_EQ(vp->unitsPerPixel, opened.unitsPerPixel) << scene;
        EXPECT_EQ(vp->centre.x, opened.centre.x) << scene;
        EXPECT_EQ(vp->centre.y, opened.centre.y) << scene;
        EXPECT_EQ(vp->centre.z, opened.centre.z) << scene;
    }
}

// The usage lists the view option of both verbs that draw a viewport.
TEST_F(GizmoCli, UsageListsTheViews) {
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"--help"});
    ASSERT_EQ(r.status, 0);
    const size_t render = r.out.find("hostsim render"), drag = r.out.find("hostsim drag");
    const size_t next = r.out.find("hostsim view");
    ASSERT_NE(render, std::string::npos);
    ASSERT_NE(drag, std::string::npos);
    ASSERT_NE(next, std::string::npos);
    const std::string renderUsage = r.out.substr(render, drag - render);
    const std::string dragUsage = r.out.substr(drag, next - drag);
    EXPECT_NE(renderUsage.find("[--view front|side|top]"), std::string::npos) << r.out;
    EXPECT_NE(dragUsage.find("[--view front|side|top]"), std::string::npos) << r.out;
}

TEST_F(GizmoCli, RenderSizeAndHandles) {
    std::string png = path("small.png");
    auto r = hostsim({"render", "demo", "--size", "420x260", "-o", png, "--handles"});
    ASSERT_EQ(r.status, 0) << r.err;
    Image image = readImage(png);
    EXPECT_EQ(image.width(), 420);
    EXPECT_EQ(image.height(), 260);
    // 7 sliders: 3 handles each and 4 title buttons.
    size_t handles = 0;
    for (size_t at = 0; (at = r.out.find("\nbank 0 handle ", at)) != std::string::npos; ++at)
        ++handles;
    EXPECT_EQ(handles, 25u);
    EXPECT_NE(r.out.find("bank 0 handle 22 move button at 48.0,48.0\n"), std::string::npos)
        << r.out;
}

TEST_F(GizmoCli, DragOnAKnobCreatesAKeyAndSavesTheScene) {
    const std::string from = handlePoint("knob of slider 5", "1.5");
    const int fromX = atoi(from.c_str());
    const std::string to = std::to_string(fromX + 30) + from.substr(from.find(','));
    std::string png = path("after.png"), scene = path("after.scene");
    auto r =
        hostsim({"drag", "--from", from, "--to", to, "--time", "1.5", "-o", png, "--save", scene});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("handle 15, knob of slider 5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("key created: Face/Jaw/Rotation.P at 1.5 s = "), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("no commands sent"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;

    // The saved scene holds the bank and the new key: its knob is where the drag left it.
    auto again = hostsim({"render", scene, "--time", "1.5", "--handles"});
    ASSERT_EQ(again.status, 0) << again.err;
    size_t at = again.out.find("knob of slider 5 at ");
    ASSERT_NE(at, std::string::npos) << again.out;
    EXPECT_NEAR(atof(again.out.c_str() + at + 20), fromX + 30 - 1, 1.5);
}

TEST_F(GizmoCli, DragOnTheArrowSendsGoToFrame) {
    const std::string arrow = handlePoint("next-key arrow of slider 0", "0");
    auto r = hostsim({"drag", "--from", arrow, "--to", arrow, "--steps", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("next-key arrow of slider 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("command: GoToFrame 30 (ok)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scene time 1 s\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no keys created or changed"), std::string::npos) << r.out;
}

// The graph-editor button's main effect is the envelope service's `edit`:
// the report lists each call with its channel's path, before the
// "GE_SetEnvID" commands for the other sliders.
TEST_F(GizmoCli, DragOnTheGraphEditorButtonListsItsEditCalls) {
    const std::string button = handlePoint("graph-editor button", "0");
    auto r = hostsim({"drag", "--from", button, "--to", button, "--steps", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("graph-editor button"), std::string::npos) << r.out;
    // Slider 0 of the demonstration bank is Face/MorphGroup/Smile.
    const size_t edit = r.out.find("edit: Face/MorphGroup/Smile\n");
    EXPECT_NE(edit, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("edit: ", edit + 1), std::string::npos) << "one step, one call";
    EXPECT_GT(r.out.find("command: GE_SetEnvID "), edit) << r.out;
    EXPECT_EQ(r.out.find("no envelope opened"), std::string::npos) << r.out;

    auto knob = hostsim({"drag", "--from", "60,76", "--to", "60,76", "--steps", "1"});
    ASSERT_EQ(knob.status, 0) << knob.err;
    EXPECT_NE(knob.out.find("no envelope opened for editing\n"), std::string::npos) << knob.out;
}

// A press away from every drawn control reaches no bank: the nearest
// handle is not taken however far it is.
TEST_F(GizmoCli, APressFarFromTheBankReachesNothing) {
    struct Press {
        std::string from, to, says;
    };
    const Press presses[] = {
        {"100,400", "300,400", "press at 100,400: no bank there: no handle under the press\n"},
        // Inside the bank, on a label: down is asked, no handle is taken.
        {"60,76", "61,76", "press at 60,76: down answered 0: no handle under the press\n"},
    };
    for (const Press &p : presses) {
        auto r = hostsim({"drag", "--from", p.from, "--to", p.to, "--steps", "3"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(p.says), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("no keys created or changed\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("no commands sent\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("scene time 0 s\n"), std::string::npos) << r.out;
    }
}

TEST_F(GizmoCli, AClickOnTheArrowActsOnce) {
    const std::string arrow = handlePoint("next-key arrow of slider 0", "0");
    const int x = atoi(arrow.c_str()), y = atoi(arrow.c_str() + arrow.find(',') + 1);
    const std::string shaken = std::to_string(x + 2) + "," + std::to_string(y + 2);
    auto r = hostsim({"drag", "--from", arrow, "--to", shaken, "--steps", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("a click (the pointer stayed within 3 px): one adjust without motion"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("scene time 1 s\n"), std::string::npos) << "one key on, not four\n"
                                                                 << r.out;
}

TEST_F(GizmoCli, DragOnTheTitleStripMovesTheBank) {
    std::string png = path("moved.png");
    auto r = hostsim({"drag", "--from", "150,48", "--to", "250,248", "-o", png});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("down answered 1"), std::string::npos) << r.out;
    Image image = readImage(png);
    EXPECT_EQ(image.at(150, 100), hostsim::VIEWPORT_BACKGROUND);  // where it was
    EXPECT_NE(image.at(250, 300), hostsim::VIEWPORT_BACKGROUND);  // where it went
}

// ------------------------------------------------------ a collapsed bank

const std::string sampleScenes = std::string(PLINQ_SOURCE_DIR) + "/scenes/";

// The face rig's sample scene with its bank changed by `change`, written to
// `file` (the sample's bank lies at 20,40, 320 wide, with 7 sliders).
template <typename Change>
void writeSampleWithBank(const std::string &file, Change change) {
    hostsim::SceneDocument doc;
    std::string error;
    ASSERT_TRUE(hostsim::readSceneFile(sampleScenes + "face_rig.scene", &doc, &error)) << error;
    ASSERT_EQ(doc.instances.size(), 1u);
    hostsim::BankRecordDesc bank;
    ASSERT_TRUE(hostsim::readBankRecord(doc.instances[0], &bank));
    change(bank);
    doc.instances[0] = hostsim::bankRecord(bank);
    ASSERT_TRUE(hostsim::writeSceneFile(file, doc, hostsim::SceneEncoding::Text, &error)) << error;
}

struct HiddenRowCase {
    const char *title;
    int collapsed;       // the bank's collapsed value in the scene
    const char *handle;  // the press lands on this handle's point
    int dx;              // then moves this far right and releases
    std::vector<std::string> says;
};

void PrintTo(const HiddenRowCase &c, std::ostream *out) {
    *out << c.title;
}

class GizmoCliCollapsed : public GizmoCli, public ::testing::WithParamInterface<HiddenRowCase> {
protected:
    // Where `render --handles` puts `kind` in `scene`, as "X,Y" whole pixels.
    std::string handleIn(const std::string &scene, const std::string &kind) {
        auto r = hostsim({"render", scene, "--handles", "-o", path("handles.png")});
        const size_t at = r.out.find(" " + kind + " at ");
        double x = 0, y = 0;
        if (at == std::string::npos ||
            sscanf(r.out.c_str() + at + kind.size() + 5, "%lf,%lf", &x, &y) != 2) {
            ADD_FAILURE() << "no " << kind << " in\n" << r.out;
            return "0,0";
        }
        return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    }
};

// The collapsed bank draws only its title: a press where its rows lie when
// it is open reaches no bank at all, however near a slider's handle it
// lands, while the same press on the open bank takes that handle; the
// collapsed bank's title buttons still take their presses.
TEST_P(GizmoCliCollapsed, APressOverTheHiddenRowsReachesNoSlider) {
    const HiddenRowCase &c = GetParam();
    const std::string scene = path("bank.scene");
    writeSampleWithBank(scene, [&](hostsim::BankRecordDesc &b) { b.collapsed = c.collapsed; });
    const std::string from = handleIn(scene, c.handle);
    const int x = atoi(from.c_str());
    const std::string to = std::to_string(x + c.dx) + from.substr(from.find(','));
    auto r = hostsim({"drag", scene, "--from", from, "--to", to, "--steps", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string &line : c.says) EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, GizmoCliCollapsed,
    ::testing::Values(HiddenRowCase{"OpenKnob",
                                    0,
                                    "knob of slider 0",
                                    30,
                                    {": handle 0, knob of slider 0, 0.0 px away\n",
                                     "key changed: Face/MorphGroup/smile at 0 s: 0 -> "}},
                      HiddenRowCase{"CollapsedKnob",
                                    1,
                                    "knob of slider 0",
                                    30,
                                    {": no bank there: no handle under the press\n",
                                     "no keys created or changed\n"}},
                      HiddenRowCase{"OpenArrow",
                                    0,
                                    "next-key arrow of slider 0",
                                    0,
                                    {": handle 2, next-key arrow of slider 0, 0.0 px away\n",
                                     "command: GoToFrame 30 (ok)\n"}},
                      HiddenRowCase{
                          "CollapsedArrow",
                          1,
                          "next-key arrow of slider 0",
                          0,
                          {": no bank there: no handle under the press\n", "no commands sent\n"}},
                      HiddenRowCase{"CollapsedExpandButton",
                                    1,
                                    "collapse button",
                                    0,
                                    {": handle 23, collapse button, 0.0 px away\n",
                                     "no keys created or changed\n"}}),
    testsupport::CaseTitle());

// A slider whose range is empty draws no knob; its handle is placed on the
// viewport's top row, which a bank at the top covers with its title's top
// edge, where `down` lets the host pick. The host takes only handles
// inside what the bank draws, so the press there takes none, collapsed or
// not; a drawn button of the same bank is taken.
TEST_F(GizmoCli, APressOnATitleEdgeTakesNoSliderHandleTheBankDoesNotDraw) {
    for (int collapsed : {1, 0}) {
        SCOPED_TRACE(collapsed ? "collapsed" : "open");
        const std::string scene = path("edge.scene");
        writeSampleWithBank(scene, [&](hostsim::BankRecordDesc &b) {
            b.collapsed = collapsed;
            b.y = 10;
            b.sliders[0].rangeMin = b.sliders[0].rangeMax = 0.5f;
        });
        auto handles = hostsim({"render", scene, "--handles", "-o", path("edge.png")});
        int knobX = 0, buttonX = 0, buttonY = 0;
        ASSERT_EQ(sscanf(handles.out.c_str() + handles.out.find("knob of slider 0 at "),
                         "knob of slider 0 at %d.0,0.0", &knobX),
                  1)
            << handles.out;
        ASSERT_EQ(sscanf(handles.out.c_str() + handles.out.find("collapse button at "),
                         "collapse button at %d.0,%d.0", &buttonX, &buttonY),
                  2)
            << handles.out;
        ASSERT_EQ(buttonY, 18);

        const std::string edge = std::to_string(knobX) + ",10";
        auto r = hostsim({"drag", scene, "--from", edge, "--to", edge, "--steps", "1"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("press at " + edge + ": down answered 0: no handle under the press\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("no keys created or changed\n"), std::string::npos) << r.out;

        const std::string button = std::to_string(buttonX) + ",10";
        auto b = hostsim({"drag", scene, "--from", button, "--to", button, "--steps", "1"});
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_NE(b.out.find(": handle 23, collapse button, 8.0 px away\n"), std::string::npos)
            << b.out;
    }
}

struct BadArgs {
    std::vector<std::string> args;
    int status;
    const char *message;
};

void PrintTo(const BadArgs &c, std::ostream *out) {
    for (const std::string &a : c.args) *out << a << ' ';
}

class GizmoCliRefuses : public GizmoCli, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(GizmoCliRefuses, WithOneLineOnStderr) {
    auto r = hostsim(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GizmoCliRefuses,
    ::testing::Values(
        BadArgs{{"render"}, 2, "hostsim render: no output given"},
        BadArgs{{"render", "-o", "x.png", "--size", "0x10"}, 2, "--size wants WxH"},
        BadArgs{{"render", "-o", "x.png", "--time", "soon"}, 2, "--time wants seconds"},
        BadArgs{{"render", "-o", "x.png", "--bogus"}, 2, "unknown option \"--bogus\""},
        BadArgs{{"render", "/nonexistent/s.scene", "-o", "x.png"}, 1, "hostsim render: "},
        BadArgs{{"render", "-o", "x.png", "--view", "back"},
                2,
                "--view wants front|side|top, not \"back\""},
        BadArgs{{"drag", "--from", "1,2", "--to", "3,4", "--view", "right"},
                2,
                "--view wants front|side|top, not \"right\""},
        BadArgs{{"drag", "--from", "1,2"}, 2, "both --from X,Y and --to X,Y are needed"},
        BadArgs{{"drag", "--from", "1;2", "--to", "3,4"}, 2, "--from wants X,Y"},
        BadArgs{{"drag", "--from", "1,2", "--to", "3,4", "--steps", "0"},
                2,
                "--steps wants 1 to 10000"}));

TEST_F(GizmoCli, MissingModuleIsReported) {
    auto r = runProgram(PLINQ_HOSTSIM_PATH,
                        {"render", "-o", path("x.png"), "--module", dir + "/none.so"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("hostsim render: ", 0), 0u) << r.err;
}

}  // namespace
