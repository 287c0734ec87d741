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

namespace {

using testsupport::runProgram;

const std::string fixtureDir = std::string(PLINQ_SOURCE_DIR) + "/tests/fixtures/scenes/";

class ExtremeValues : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/extreme_values_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        for (const std::string &f : made) unlink(f.c_str());
        rmdir(dir.c_str());
    }
    std::string path(const std::string &name) {
        made.push_back(dir + "/" + name);
        return made.back();
    }
    testsupport::CommandResult hostsim(std::vector<std::string> args) {
        args.push_back("--module");
        args.push_back(PLINQ_MODULE_PATH);
        return runProgram(PLINQ_HOSTSIM_PATH, args);
    }
    std::string dir;
    std::vector<std::string> made;
};

// Every "X,Y" after " at " in a handle list, as numbers.
std::vector<std::pair<double, double>> handlePositions(const std::string &out) {
    std::vector<std::pair<double, double>> positions;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        size_t at = line.find(" at ");
        if (line.find(" handle ") == std::string::npos || at == std::string::npos) continue;
        double x = NAN, y = NAN;
        sscanf(line.c_str() + at + 4, "%lf,%lf", &x, &y);
        positions.push_back({x, y});
    }
    return positions;
}

// The envelope is NaN at 1 s: the knob and its handle sit at the track's
// start, every handle has a place, the picture shows the knob there, and
// the value text is what the number format makes of NaN.
TEST_F(ExtremeValues, NaNValueKeepsItsKnobAtTheTrackStart) {
    std::string png = path("nan.png");
    auto r = hostsim(
        {"render", fixtureDir + "overflowing_keys.scene", "--time", "1", "--handles", "-o", png});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<double, double>> handles = handlePositions(r.out);
    ASSERT_EQ(handles.size(), 10u) << r.out;
    for (const auto &h : handles) {
        EXPECT_TRUE(std::isfinite(h.first) && std::isfinite(h.second)) << r.out;
    }
    // The NaN knob's handle is the track's start (its left edge, half a
    // knob before it, raised to the track); the plain one's left edge is
    // half a knob before a quarter of the track (listed to 0.1 pixel).
    const double trackStart = handles[0].first;
    const double trackLength = handles[1].first - 14 - trackStart;
    EXPECT_NEAR(handles[3].first + 4 - trackStart, 0.25 * trackLength, 0.1);

    hostsim::Image image(0, 0);
    std::string error;
    ASSERT_TRUE(hostsim::readPng(png, &image, &error)) << error;
    // The knob's groove (light columns 6-7 of the icon, tinted red by the
    // slider's colour) lies just right of the track's start on its row.
    const int kx = static_cast<int>(trackStart) - 4 + 6,
              ky = static_cast<int>(handles[0].second) - 6;
    const hostsim::Rgba8 knob = image.at(kx, ky);
    EXPECT_GT(knob.r, 150) << "knob not at the track's start";
    EXPECT_LT(knob.g, 100);
}

TEST_F(ExtremeValues, NaNValueDragsFromTheTrackStartAndKeysANumber) {
    auto r = hostsim({"drag", fixtureDir + "overflowing_keys.scene", "--time", "1", "--from",
                      "118,76", "--to", "181,76"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("handle 0, knob of slider 0"), std::string::npos) << r.out;
    // 63 of the track's pixels from its start: about half the range.
    size_t at = r.out.find("key changed: Box/Scale.X at 1 s: 1e+308 -> ");
    ASSERT_NE(at, std::string::npos) << r.out;
    double value = NAN;
    sscanf(r.out.c_str() + at + 44, "%lf", &value);
    EXPECT_TRUE(std::isfinite(value)) << r.out;
    EXPECT_GT(value, 0.4);
    EXPECT_LT(value, 0.7);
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
