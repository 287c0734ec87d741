// Scene files with numbers far out of the usual: colours of 1e30, a bank
// 1e38 pixels wide, a range of +-1e38, and an envelope whose keys overflow
// so that the host evaluates it to NaN. Loaded, drawn, dragged and shown in
// the panel through the module file; the sanitizer build checks that no
// conversion on the way is undefined.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "hostsim/picture/png_writer.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testsupport::handlePositions;
using testsupport::runProgram;

const std::string fixtureDir = std::string(PLINQ_SOURCE_DIR) + "/tests/fixtures/scenes/";

class ExtremeValues : public testsupport::TempDirTest {
protected:
    testsupport::CommandResult hostsim(std::vector<std::string> args) {
        args.push_back("--module");
        args.push_back(PLINQ_MODULE_PATH);
        return runProgram(PLINQ_HOSTSIM_PATH, args);
    }
};

// What the host's envelope gives at 1 s for keys 0, 1e308 and -1e308 at 0, 1
// and 2 s: the keys' difference overflows in double precision, in both
// builds, and the value is NaN.
double overflowingValue(const testsupport::CommandResult &scene) {
    const std::string marker = "value at 1: ";
    size_t at = scene.out.find(marker);
    double value = 0;
    if (at == std::string::npos ||
        sscanf(scene.out.c_str() + at + marker.size(), "%lf", &value) != 1)
        ADD_FAILURE() << "no value in\n" << scene.out;
    return value;
}

// The knob of a value that is no number sits at the track's start (one far
// above the range at its end), every handle has a place, and the picture
// shows the knob there. The drag below starts from where the knob shows.
TEST_F(ExtremeValues, NaNValueKeepsItsKnobAtTheTrackStart) {
    const double value =
        overflowingValue(hostsim({"scene", fixtureDir + "overflowing_keys.scene", "--time", "1"}));
    ASSERT_TRUE(std::isnan(value)) << value;
    std::string png = path("nan.png");
    auto r = hostsim(
        {"render", fixtureDir + "overflowing_keys.scene", "--time", "1", "--handles", "-o", png});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<double, double>> handles = handlePositions(r.out);
    ASSERT_EQ(handles.size(), 10u) << r.out;
    for (const auto &h : handles) {
        EXPECT_TRUE(std::isfinite(h.first) && std::isfinite(h.second)) << r.out;
    }
    // The track from the other handles: the plain knob's left edge is half
    // a knob before a quarter of it, the previous-key arrow 14 past its end.
    const double trackLength = (handles[1].first - handles[3].first - 18) / 0.75;
    const double trackStart = handles[3].first + 4 - 0.25 * trackLength;
    EXPECT_NEAR(handles[0].first, trackStart, 0.2) << r.out;

    hostsim::Image image(0, 0);
    std::string error;
    ASSERT_TRUE(hostsim::readPng(png, &image, &error)) << error;
    // The knob's groove (light columns 6-7 of the icon, tinted red by the
    // slider's colour), a few pixels right of the knob's left edge.
    const double knobLeft = trackStart - 4;
    const hostsim::Rgba8 knob =
        image.at(static_cast<int>(knobLeft) + 6, static_cast<int>(handles[0].second) - 6);
    EXPECT_GT(knob.r, 150) << "no knob where the value puts it";
    EXPECT_LT(knob.g, 100);
}

TEST_F(ExtremeValues, NaNValueDragsFromTheTrackStartAndKeysANumber) {
    const double value =
        overflowingValue(hostsim({"scene", fixtureDir + "overflowing_keys.scene", "--time", "1"}));
    ASSERT_TRUE(std::isnan(value)) << value;
    auto listed = hostsim({"render", fixtureDir + "overflowing_keys.scene", "--time", "1",
                           "--handles", "-o", path("before.png")});
    std::vector<std::pair<double, double>> handles = handlePositions(listed.out);
    ASSERT_EQ(handles.size(), 10u) << listed.out;
    const int x = static_cast<int>(handles[0].first) + 1, y = static_cast<int>(handles[0].second);
    const int toX = x + 63;
    auto r = hostsim({"drag", fixtureDir + "overflowing_keys.scene", "--time", "1", "--from",
                      std::to_string(x) + "," + std::to_string(y), "--to",
                      std::to_string(toX) + "," + std::to_string(y)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("handle 0, knob of slider 0"), std::string::npos) << r.out;
    const std::string changed = "key changed: Box/Scale.X at 1 s: 1e+308 -> ";
    size_t at = r.out.find(changed);
    ASSERT_NE(at, std::string::npos) << r.out;
    double keyed = NAN;
    sscanf(r.out.c_str() + at + changed.size(), "%lf", &keyed);
    EXPECT_TRUE(std::isfinite(keyed)) << r.out;
    // 63 pixels from the track's start, about half the track: about half
    // the range.
    EXPECT_GT(keyed, 0.4) << r.out;
    EXPECT_LT(keyed, 0.7) << r.out;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;
}

// A bank 1e38 pixels wide with a range of +-1e38 and colours of 1e30 loads,
// is kept as loaded, and can be dragged by its move button.
TEST_F(ExtremeValues, HugeWidthRangeAndColoursLoadAndDrag) {
    auto scene = hostsim({"scene", fixtureDir + "huge_numbers.scene"});
    ASSERT_EQ(scene.status, 0) << scene.err;
    EXPECT_NE(scene.out.find("width 1e+38"), std::string::npos) << scene.out;
    EXPECT_NE(scene.out.find("colour 1e+30 -1e+30 0.5"), std::string::npos) << scene.out;
    EXPECT_NE(scene.out.find("range -1e+38 to 1e+38"), std::string::npos) << scene.out;

    auto drag = hostsim({"drag", fixtureDir + "huge_numbers.scene", "--from", "18,28", "--to",
                         "60,60", "--steps", "3"});
    ASSERT_EQ(drag.status, 0) << drag.err;
    EXPECT_NE(drag.out.find("handle 7, move button"), std::string::npos) << drag.out;
    EXPECT_EQ(drag.out.find("misuse"), std::string::npos) << drag.out;
}

// The editing panel shows colours of 1e30 and -1e30 held to 0..255, in its
// colour controls (set by the module) and in the report; the stored values
// stay as loaded.
TEST_F(ExtremeValues, PanelShowsHugeColoursHeldTo0To255) {
    std::string actions = path("ok.actions"), png = path("panel.png"), saved = path("out.scene");
    FILE *f = fopen(actions.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("select \"Selected Channels\" 0\nok\n", f);
    fclose(f);
    auto r = hostsim({"panel", fixtureDir + "huge_numbers.scene", "--actions", actions, "-o", png,
                      "--save", saved});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    // The bank: 1e30, -1e30, 0.5; the first slider: 1e30, -1e30, 3e38.
    EXPECT_NE(r.out.find("  colour 255 0 128\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    colour 255 0 255, flags"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("-2147483648"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;
    hostsim::Image image(0, 0);
    std::string error;
    EXPECT_TRUE(hostsim::readPng(png, &image, &error)) << error;
    auto again = hostsim({"scene", saved});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("colour 1e+30 -1e+30 0.5"), std::string::npos) << again.out;
}

}  // namespace
