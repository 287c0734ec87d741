// `hostsim view` end to end: the real window under Xvfb, driven by xdotool.
// scripts/view-e2e: a knob drag at a frame without a key, then Ctrl+S: the
// saved scene holds the new key, and the window's viewport shows, pixel for
// pixel, what the window's logic paints for that saved scene.
// scripts/view-e2e-presses: a stray drag, a click on the collapse button,
// Escape in the panel, a bank added and undone: the log and the saved
// scene show each did what a person expects.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/files/scene_file.h"
#include "hostsim/module_adapter/live_bank.h"
#include "hostsim/picture/png_writer.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/view_script.h"

namespace {

using namespace viewscript;

constexpr int WIDTH = 900, HEIGHT = 600;
constexpr int DRAG_PX = 36;

// A folder for an end-to-end script: the scene it opens and what the script
// leaves there, removed after the test.
struct ScriptFolder : testsupport::TempDir {
    ScriptFolder() {
        for (const char *f : {"shot.png", "view.out", "xvfb.out"}) path(f);
    }
};

// A ViewUi without a display on `scene` at the window's size, `frames`
// frames on (after the keys `first`): where the first knob is, and what the
// viewport shows.
struct Headless {
    ScriptFrontend fe;
    ViewUi ui{fe};
    Headless(const std::string &scene, int frames, std::vector<int> first = {}) {
        fe.ui = &ui;
        hostsim::ViewOptions options;
        options.scene = scene;
        options.module = PLINQ_MODULE_PATH;
        options.width = WIDTH;
        options.height = HEIGHT;
        std::string error;
        EXPECT_TRUE(ui.open(options, &error)) << error;
        for (int k : first) fe.steps.push_back(key(k));
        for (int i = 0; i < frames; ++i) fe.steps.push_back(key(hostsim::VIEW_KEY_RIGHT));
        ui.run();
    }
};

TEST(ViewWindow, CommandLineRefusesBadOptionsAndTellsItsKeys) {
    using testsupport::runProgram;
    testsupport::CommandResult help = runProgram(PLINQ_HOSTSIM_PATH, {"view", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Ctrl+Z"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  --scale N "), std::string::npos) << help.out;
    // The program's own list of verbs names it too.
    testsupport::CommandResult verbs = runProgram(PLINQ_HOSTSIM_PATH, {"--help"});
    EXPECT_EQ(verbs.status, 0);
    EXPECT_NE(verbs.out.find("[--size WxH] [--scale N]"), std::string::npos) << verbs.out;
    testsupport::CommandResult size = runProgram(PLINQ_HOSTSIM_PATH, {"view", "--size", "0x10"});
    EXPECT_EQ(size.status, 2);
    EXPECT_NE(size.err.find("hostsim view: --size wants WxH"), std::string::npos) << size.err;
    testsupport::CommandResult unknown = runProgram(PLINQ_HOSTSIM_PATH, {"view", "--fast"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown option \"--fast\""), std::string::npos) << unknown.err;
    if (!PLINQ_HOSTSIM_WINDOW) {
        testsupport::CommandResult none = runProgram(PLINQ_HOSTSIM_PATH, {"view", "demo"});
        EXPECT_EQ(none.status, 1);
        EXPECT_NE(none.err.find("this build has no window"), std::string::npos) << none.err;
    }
}

TEST(ViewWindow, KnobDragUnderXvfbSavesTheKeyAndShowsTheBank) {
    if (!PLINQ_HOSTSIM_WINDOW) GTEST_SKIP() << "this build has no window (64-bit builds only)";
    ScriptFolder dir;
    ASSERT_TRUE(dir.made());
    const std::string scene = dir.path("face.scene");
    std::ofstream(scene, std::ios::binary)
        << testsupport::readFile(std::string(PLINQ_SOURCE_DIR) + "/scenes/face_rig.scene");

    int kx = 0, ky = 0;
    double fps = 30;
    {
        Headless before(scene, 3);
        ASSERT_TRUE(
            before.ui.controller().handleAt(before.ui.controller().currentBank(), 0, &kx, &ky));
        fps = before.ui.controller().document().scene().framesPerSecond();
    }
    testsupport::CommandResult r = testsupport::runProgram(
        std::string(PLINQ_SOURCE_DIR) + "/scripts/view-e2e",
        {dir.dir(), PLINQ_HOSTSIM_PATH, PLINQ_MODULE_PATH, scene, std::to_string(WIDTH),
         std::to_string(HEIGHT), std::to_string(kx), std::to_string(ky), std::to_string(DRAG_PX)});
    if (r.status == 77) GTEST_SKIP() << "end-to-end window test " << r.out;
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("saved"), std::string::npos) << r.out;

    // The saved scene holds a new key at frame 3 on the first slider's
    // channel, and the time the window was at.
    Headless after(scene, 0);
    EXPECT_EQ(after.ui.controller().document().scene().frame(), 3);
    const hostsim::LiveBank bank(after.ui.controller().currentBank());
    hostsim::Scene &s = after.ui.controller().document().scene();
    bool keyed = false;
    for (const hostsim::KeyValue &k : s.keys(s.channelEnvelope(bank.slider(0).channel())))
        keyed = keyed || std::fabs(k.time - 3 / fps) < 1e-6;
    EXPECT_TRUE(keyed) << "no key at frame 3 in the saved scene";

    // The window's viewport is what the UI paints for the saved scene. The
    // window framed the scene when it opened it, at frame 0, and kept that
    // framing at frame 3: the saved scene is framed at frame 0 too (Home,
    // F), then shown at frame 3.
    hostsim::Image shot(1, 1);
    std::string error;
    ASSERT_TRUE(hostsim::readPng(dir.dir() + "/shot.png", &shot, &error)) << error;
    ASSERT_EQ(shot.width(), WIDTH);
    ASSERT_EQ(shot.height(), HEIGHT);
    Headless framed(scene, 3, {hostsim::VIEW_KEY_HOME, 'f'});
    ASSERT_EQ(framed.ui.controller().document().scene().frame(), 3);
    const hostsim::Image &painted = framed.ui.controller().viewportImage();
    const ViewRect vp = framed.ui.controller().viewportRect();
    int differing = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            hostsim::Rgba8 a = shot.at(x + static_cast<int>(vp.x), y + static_cast<int>(vp.y));
            hostsim::Rgba8 b = painted.at(x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_EQ(differing, 0) << "viewport pixels that differ from the painted scene";
    if (differing && getenv("VIEW_TEST_KEEP")) {
        hostsim::writePng(std::string(getenv("VIEW_TEST_KEEP")) + "/painted.png", painted);
        hostsim::writePng(std::string(getenv("VIEW_TEST_KEEP")) + "/shot.png", shot);
    }
}

TEST(ViewWindow, PressesClicksAndKeysUnderXvfbDoWhatAPersonExpects) {
    if (!PLINQ_HOSTSIM_WINDOW) GTEST_SKIP() << "this build has no window (64-bit builds only)";
    ScriptFolder dir;
    ASSERT_TRUE(dir.made());
    const std::string scene = dir.path("face.scene");
    const std::string original = std::string(PLINQ_SOURCE_DIR) + "/scenes/face_rig.scene";
    std::ofstream(scene, std::ios::binary) << testsupport::readFile(original);

    // Where the collapse button is, and a point well below the bank.
    int cx = 0, cy = 0, fx = 0, fy = 0;
    {
        Headless before(scene, 0);
        ViewUi &s = before.ui;
        const hostsim::LiveBank bank(s.controller().currentBank());
        ASSERT_TRUE(s.controller().handleAt(s.controller().currentBank(),
                                            3 * bank.storedSliderCount() + 2, &cx, &cy));
        const ViewRect vp = s.controller().viewportRect();
        fx = static_cast<int>(vp.x + bank.x() + 10);
        fy = static_cast<int>(vp.y + bank.y() + bank.height() + 60);
        ASSERT_LT(fy, vp.y + vp.h - 10);
    }
    testsupport::CommandResult r =
        testsupport::runProgram(std::string(PLINQ_SOURCE_DIR) + "/scripts/view-e2e-presses",
                                {dir.dir(), PLINQ_HOSTSIM_PATH, PLINQ_MODULE_PATH, scene,
                                 std::to_string(WIDTH), std::to_string(HEIGHT), std::to_string(fx),
                                 std::to_string(fy), std::to_string(cx), std::to_string(cy)});
    if (r.status == 77) GTEST_SKIP() << "end-to-end window test " << r.out;
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // The log, line by line after the scene opened: the stray drag left
    // none; each of the other steps left its own.
    std::vector<std::string> lines;
    std::istringstream log(r.out);
    for (std::string line; std::getline(log, line);)
        if (line.rfind("opened ", 0) != 0 && line.rfind("wrote ", 0) != 0) lines.push_back(line);
    ASSERT_GE(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], "\"Face\" collapsed") << r.out;  // the sample scene's bank
    EXPECT_EQ(lines[1], "panel: Cancel: nothing changed") << r.out;
    EXPECT_EQ(lines[2].rfind("added a bank", 0), 0u) << r.out;
    EXPECT_EQ(lines[3], "undo: add bank") << r.out;
    EXPECT_EQ(lines[4].rfind("saved ", 0), 0u) << r.out;

    // The saved scene: one bank, collapsed, and the keys as they were.
    Headless after(scene, 0);
    EXPECT_EQ(after.ui.controller().document().viewportUser().banks().size(), 1u);
    EXPECT_EQ(hostsim::LiveBank(after.ui.controller().currentBank()).collapsed(), 1);
    Headless untouched(original, 0);
    hostsim::DocumentSnapshot a = after.ui.controller().document().snapshot();
    hostsim::DocumentSnapshot b = untouched.ui.controller().document().snapshot();
    ASSERT_EQ(a.keys.size(), b.keys.size());
    auto ai = a.keys.begin();
    for (auto bi = b.keys.begin(); bi != b.keys.end(); ++ai, ++bi) {
        ASSERT_EQ(ai->second.size(), bi->second.size());
        for (size_t k = 0; k < ai->second.size(); ++k) {
            EXPECT_EQ(ai->second[k].time, bi->second[k].time);
            EXPECT_EQ(ai->second[k].value, bi->second[k].value);
        }
    }
}

}  // namespace
