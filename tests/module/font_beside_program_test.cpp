// The hostsim program finds its font beside itself before the system's, as
// the release archives rely on: a copy of the program with another face
// beside it under the font's name places the bank's knobs by that face's
// widths, and the same copy with nothing beside it places them as the build.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "hostsim/core/font.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

using testsupport::runProgram;

class FontBesideProgram : public testsupport::TempDirTest {
protected:
    // Copies `from` to `to`, the file's mode included.
    static void copy(const std::string &from, const std::string &to, mode_t mode) {
        std::ifstream in(from, std::ios::binary);
        ASSERT_TRUE(in.good()) << "no " << from;
        std::ofstream(to, std::ios::binary) << in.rdbuf();
        ASSERT_EQ(chmod(to.c_str(), mode), 0);
    }
    // The handle list of the demonstration bank by `hostsim`.
    static std::string handles(const std::string &hostsim) {
        testsupport::CommandResult r =
            runProgram(hostsim, {"render", "demo", "--handles", "--module", PLINQ_MODULE_PATH});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << "the font loads";
        return r.out;
    }
};

TEST_F(FontBesideProgram, TheFileBesideTheProgramComesBeforeTheSystems) {
    const std::string hostsim = path("hostsim");
    copy(PLINQ_HOSTSIM_PATH, hostsim, 0755);
    const std::string built = handles(PLINQ_HOSTSIM_PATH);
    ASSERT_NE(built.find(" knob of slider 0 at "), std::string::npos) << built;
    EXPECT_EQ(handles(hostsim), built) << "nothing beside the copy: the system's font";

    // DejaVu Sans Mono, from the same package, under DejaVu Sans's name:
    // its wider letters move the knobs right of the labels.
    const std::string system = hostsim::fontFiles("unused").back();
    copy(system.substr(0, system.rfind('/') + 1) + "DejaVuSansMono.ttf",
         path(hostsim::fontFileName()), 0644);
    const auto knobs = testsupport::handlePositions(handles(hostsim));
    const auto builtKnobs = testsupport::handlePositions(built);
    ASSERT_EQ(knobs.size(), builtKnobs.size());
    ASSERT_GT(knobs.size(), 0u);
    EXPECT_GT(knobs[0].first, builtKnobs[0].first) << "slider 1's knob, right of a wider label";
}

}  // namespace
