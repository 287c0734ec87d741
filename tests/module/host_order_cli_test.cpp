// The module under every host order and reader hostsim can take, through
// `hostsim scene` and the built module file: the sample scenes and the
// owner fixtures save the same file whichever order the host loads them in
// and however its numeric reads answer, and a second copy of a character
// merged into an open scene leaves each bank driving its own copy.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::readFile;
using testsupport::runProgram;

const std::string sourceDir = PLINQ_SOURCE_DIR;

// The scene files of a folder with one of the two endings, sorted.
std::vector<std::string> sceneFiles(const std::string &dir) {
    std::vector<std::string> files;
    DIR *d = opendir(dir.c_str());
    if (!d) return files;
    while (dirent *e = readdir(d)) {
        const std::string n = e->d_name;
        auto ends = [&](const std::string &s) {
            return n.size() > s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0;
        };
        if (ends(".scene") || ends(".bscene")) files.push_back(dir + "/" + n);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
    return files;
}

struct Choice {
    const char *order;
    const char *reader;
};
const Choice choices[] = {
    {"items-first", "zero"},  {"items-first", "bytes"}, {"banks-first", "count"},
    {"banks-first", "zero"},  {"banks-first", "bytes"}, {"merge", "count"},
    {"merge", "zero"},        {"merge", "bytes"},
};

class HostOrderScenes : public testsupport::TempDirTest {};

// Each scene is saved as the plain host (items first, counts answered)
// saves it, then by a host of every other choice: the same bytes, and the
// same report of every bank and slider.
TEST_F(HostOrderScenes, EverySceneSavesTheSameFileInEveryOrder) {
    std::vector<std::string> files = sceneFiles(sourceDir + "/scenes");
    for (const std::string &f : sceneFiles(sourceDir + "/tests/fixtures/owners")) files.push_back(f);
    ASSERT_GE(files.size(), 10u);
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        const std::string plain = path("plain.scene");
        auto ref = runProgram(PLINQ_HOSTSIM_PATH, {"scene", file, "--save", plain});
        ASSERT_EQ(ref.status, 0) << ref.err;
        const std::string expected = readFile(plain);
        ASSERT_FALSE(expected.empty());
        for (const Choice &c : choices) {
            SCOPED_TRACE(std::string(c.order) + ", " + c.reader);
            const std::string out = path("out.scene");
            auto r = runProgram(PLINQ_HOSTSIM_PATH, {"scene", file, "--host-order", c.order,
                                                     "--reader", c.reader, "--save", out});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, ref.out);
            EXPECT_EQ(readFile(out), expected);
        }
    }
}

// The face rig merged into an open copy of itself: the same names
// throughout. Each bank's sliders are bound to its own copy's items, as
// their stored owners say, and the merged bank saves its copy's ids.
TEST_F(HostOrderScenes, AMergedCopyOfACharacterDrivesItsOwnItems) {
    const std::string face = sourceDir + "/scenes/face_rig.scene";
    const std::string out = path("merged.scene");
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"scene", face, "--merge", face, "--save", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;

    // The owners each bank's sliders report, in order.
    auto owners = [&](const std::string &report, const std::string &bank) {
        std::vector<std::string> found;
        size_t at = report.find(bank);
        const size_t end = report.find("\nbank ", at + 1);
        for (at = report.find("bound, owner ", at); at != std::string::npos && at < end;
             at = report.find("bound, owner ", at + 1))
            found.push_back(report.substr(at, report.find('\n', at) - at));
        return found;
    };
    const std::vector<std::string> first = owners(r.out, "bank 1:");
    const std::vector<std::string> second = owners(r.out, "bank 2:");
    ASSERT_EQ(first.size(), 7u) << r.out;
    EXPECT_EQ(first[0], "bound, owner 1 \"Face\"");
    EXPECT_EQ(first[3], "bound, owner 3 \"Jaw\"");
    // The merged items follow the open scene's five.
    ASSERT_EQ(second.size(), 7u) << r.out;
    EXPECT_EQ(second[0], "bound, owner 6 \"Face\"");
    EXPECT_EQ(second[3], "bound, owner 8 \"Jaw\"");
    EXPECT_EQ(second[6], "bound, owner 10 \"Camera\"") << r.out;

    // Saved and loaded again (items first): the same file, and the second
    // bank still on the second copy.
    const std::string again = path("again.scene");
    auto r2 = runProgram(PLINQ_HOSTSIM_PATH, {"scene", out, "--save", again});
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_EQ(readFile(again), readFile(out));
    EXPECT_EQ(owners(r2.out, "bank 2:"), second);
}

}  // namespace
