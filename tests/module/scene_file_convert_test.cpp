// `hostsim convert` and `hostsim scene` on scene files: a file converts to
// the other encoding and back byte for byte, and a malformed one is refused
// in one line that says where and what was expected, with nothing written.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testsupport::readFile;
using testsupport::runProgram;

// Each test starts the hostsim program, then judges it by exit status, captured output and the
// files left in a temporary directory. The conversion test chains three runs, each reading what
// the one before wrote, so their order matters. The refusal test feeds one table of bad inputs to
// both verbs.
const std::string sceneDir = std::string(PLINQ_SOURCE_DIR) + "/scenes/";

class SceneFileConvert : public testsupport::TempDirTest {};

TEST_F(SceneFileConvert, ConvertsToTheOtherEncodingAndBack) {
    std::string binary = path("out.bscene"), text = path("out.scene");
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"convert", sceneDir + "face_rig.scene", binary});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(text) to " + binary + " (binary)"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(binary), readFile(sceneDir + "face_rig.bscene"));
    r = runProgram(PLINQ_HOSTSIM_PATH, {"convert", binary, text});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(text), readFile(sceneDir + "face_rig.scene"));
    // The input is already text and the target still ends in .bscene, so only the flag can explain
    // a text result.
    r = runProgram(PLINQ_HOSTSIM_PATH, {"convert", text, binary, "--text"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(binary), readFile(text)) << "the encoding asked for wins";
}

struct BadFile {
    const char *verb;
    std::string bytes;
    std::string where;  // after the file name
    const char *expected;
};

TEST_F(SceneFileConvert, MalformedFilesAreRefusedWithOneLine) {
    std::string in = path("in.scene"), out = path("out.out");
    const std::string itemWithoutGroup = "plinq-scene 1\nobject 1 \"A\"\nend\n";
    // The binary rows pass the length 8 because the literal holds zero bytes: without it the
    // string would end after five. The data stops at offset 8, hence "byte 8".
    const BadFile cases[] = {
        {"convert", itemWithoutGroup, ":2: expected ", "\"group ID\""},
        {"scene", itemWithoutGroup, ":2: expected ", "\"group ID\""},
        {"convert", std::string("PQSB\1\0\0\0", 8), ": byte 8: expected ", "the frames per second"},
        {"scene", std::string("PQSB\1\0\0\0", 8), ": byte 8: expected ", "the frames per second"},
    };
    for (const BadFile &c : cases) {
        // Binary rows also go into in.scene, so the expected byte offset shows that content, not
        // extension, picks the parser.
        FILE *f = fopen(in.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        std::vector<std::string> args{c.verb, in};
        if (std::string(c.verb) == "convert") args.push_back(out);
        auto r = runProgram(PLINQ_HOSTSIM_PATH, args);
        EXPECT_EQ(r.status, 1) << c.verb;
        EXPECT_TRUE(r.out.empty()) << r.out;
        std::string prefix = std::string("hostsim ") + c.verb + ": " + in + c.where;
        EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // Empty output would pass here, as both sides become npos, but the prefix check above
        // fails on it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_NE(access(out.c_str(), F_OK), 0) << "nothing written for a refused file";
    }
}

}  // namespace
