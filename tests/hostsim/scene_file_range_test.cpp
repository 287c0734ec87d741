// The scene's frame range as a scene file states it: whole frames within
// MAX_SCENE_FRAME either side of frame 0, the first no later than the
// last. Each bound is read on both sides, in the text encoding and, for
// frames a 32-bit entry can hold, in the binary one.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>

#include "hostsim/files/scene_file.h"
#include "support/param_name.h"

namespace {

using hostsim::SceneDocument;

struct RangeCase {
    const char *name;
    const char *first, *last;  // as the text line writes them
    bool accepted;
};

void PrintTo(const RangeCase &c, std::ostream *out) {
    *out << "range " << c.first << " " << c.last;
}

std::string sceneWithRange(const RangeCase &c) {
    return std::string("plinq-scene 2\nfps 30\ntime 0\nrange ") + c.first + " " + c.last +
           "\nend\n";
}

// The text as a whole number of frames, when it is one a binary entry holds.
bool wholeFrame(const char *text, int *frame) {
    const long long v = std::stoll(text);
    if (std::to_string(v) != text || v < INT32_MIN || v > INT32_MAX) return false;
    *frame = static_cast<int>(v);
    return true;
}

const RangeCase rangeCases[] = {
    {"FirstAtTheFarBound", "-1000000000", "0", true},
    {"FirstOnePastTheFarBound", "-1000000001", "0", false},
    {"FirstFarBack", "-2000000000", "0", false},
    {"LastAtTheFarBound", "0", "1000000000", true},
    {"LastOnePastTheFarBound", "0", "1000000001", false},
    {"FirstWhole", "1", "9", true},
    {"FirstAFraction", "0.5", "9", false},
    {"FirstANegativeFraction", "-0.5", "9", false},
    {"OneFrame", "7", "7", true},
    {"LastBeforeFirst", "7", "6", false},
};

class SceneFileRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SceneFileRange, TextLineIsReadOrRefusedAtEachBound) {
    const RangeCase &c = GetParam();
    SceneDocument doc;
    std::string error;
    const bool read = hostsim::parseSceneText(sceneWithRange(c), &doc, &error);
    EXPECT_EQ(read, c.accepted) << error;
    if (c.accepted) {
        EXPECT_EQ(std::to_string(doc.frameStart), c.first);
        EXPECT_EQ(std::to_string(doc.frameEnd), c.last);
    } else {
        EXPECT_EQ(error,
                  "line 4: expected a range of whole frames, the first no later than the last");
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, SceneFileRange, ::testing::ValuesIn(rangeCases),
                         testsupport::CaseName());

// The binary entry holds two 32-bit frames, so only the whole frames of the
// table can be written there; each is checked as the text line is.
TEST(SceneFileRangeBinary, EntryIsReadOrRefusedAtEachBound) {
    int checked = 0;
    for (const RangeCase &c : rangeCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        SceneDocument written;
        if (!wholeFrame(c.first, &written.frameStart) || !wholeFrame(c.last, &written.frameEnd))
            continue;
        ++checked;
        SceneDocument doc;
        std::string error;
        const bool read =
            hostsim::parseSceneBinary(hostsim::writeSceneBinary(written), &doc, &error);
        EXPECT_EQ(read, c.accepted) << error;
        if (c.accepted) {
            EXPECT_EQ(doc.frameStart, written.frameStart);
            EXPECT_EQ(doc.frameEnd, written.frameEnd);
        } else {
            EXPECT_NE(error.find("a range of whole frames"), std::string::npos) << error;
        }
    }
    EXPECT_EQ(checked, 8);
}

}  // namespace
