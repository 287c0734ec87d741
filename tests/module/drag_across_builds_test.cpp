// Knob drags on the face rig, saved: both builds compute the drag in the
// same double arithmetic, so each writes exactly the file stored here
// (scripts/make-drag-fixtures made them), byte for byte, in either build.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/param_name.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testsupport::handlePositions;
using testsupport::readFile;
using testsupport::runProgram;

const std::string sceneDir = std::string(PLINQ_SOURCE_DIR) + "/scenes/";
const std::string dragDir = std::string(PLINQ_SOURCE_DIR) + "/tests/fixtures/drags/";

struct DragRow {
    const char *name;  // the stored file: tests/fixtures/drags/<name>.scene
    int slider;
    int dx;     // pixels from the knob
    int steps;  // motions to get there
    const char *time;
};

void PrintTo(const DragRow &r, std::ostream *os) {
    *os << r.name;
}

class DragAcrossBuilds : public testsupport::TempDirTest,
                         public ::testing::WithParamInterface<DragRow> {};

TEST_P(DragAcrossBuilds, SavesTheStoredBytes) {
    const DragRow &r = GetParam();
    auto listed = runProgram(PLINQ_HOSTSIM_PATH,
                             {"render", sceneDir + "face_rig.scene", "--time", r.time, "--handles",
                              "-o", path("handles.png"), "--module", PLINQ_MODULE_PATH});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::pair<double, double>> handles = handlePositions(listed.out);
    ASSERT_GT(handles.size(), static_cast<size_t>(3 * r.slider)) << listed.out;
    const int x = static_cast<int>(handles[3 * r.slider].first) + 1;
    const int y = static_cast<int>(handles[3 * r.slider].second);
    const std::string out = path("dragged.scene");
    auto drag = runProgram(
        PLINQ_HOSTSIM_PATH,
        {"drag", sceneDir + "face_rig.scene", "--time", r.time, "--from",
         std::to_string(x) + "," + std::to_string(y), "--to",
         std::to_string(x + r.dx) + "," + std::to_string(y), "--steps", std::to_string(r.steps),
         "--save", out, "--module", PLINQ_MODULE_PATH});
    ASSERT_EQ(drag.status, 0) << drag.err;
    EXPECT_NE(drag.out.find("knob of slider " + std::to_string(r.slider)), std::string::npos)
        << drag.out;
    if (getenv("PLINQ_WRITE_DRAG_FIXTURES")) {  // scripts/make-drag-fixtures
        FILE *f = fopen((dragDir + r.name + ".scene").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string made = readFile(out);
        fwrite(made.data(), 1, made.size(), f);
        fclose(f);
    }
    const std::string stored = readFile(dragDir + r.name + ".scene");
    ASSERT_FALSE(stored.empty()) << "no stored file " << r.name;
    EXPECT_EQ(readFile(out), stored) << drag.out;
}

// Morph, angle and distance sliders; to the right and to the left; one to
// three motions; on a key and between keys.
const DragRow ROWS[] = {
    {"smile_right_1", 0, 37, 1, "0"},        {"blink_left_right_2", 1, 23, 2, "0"},
    {"blink_right_right_3", 2, 41, 3, "0.5"}, {"jaw_left_1", 3, -23, 1, "0"},
    {"jaw_right_3", 3, 29, 3, "0.25"},        {"head_left_2", 4, -51, 2, "1.1"},
    {"head_right_3", 4, 17, 3, "1.5"},        {"position_left_3", 5, -33, 3, "1"},
    {"position_right_2", 5, 13, 2, "0.7"},    {"scale_left_1", 6, -7, 1, "0"},
};

INSTANTIATE_TEST_SUITE_P(FaceRig, DragAcrossBuilds, ::testing::ValuesIn(ROWS),
                         testsupport::CaseName());

}  // namespace
