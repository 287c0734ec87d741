// `hostsim info`: what a user sees of a module file, and its refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "hostsim/core/module_loader.h"

#include "support/param_name.h"
#include "support/run_command.h"

namespace {

using testsupport::runProgram;

// The exit status is asserted before the output, so a refused module file is reported with the
// program's own error text instead of a row of failed searches.
TEST(HostsimInfo, ListsTheThreeServersActivated) {
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"info", PLINQ_MODULE_PATH});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("synchronisation code 0x04121994"), std::string::npos);
    EXPECT_NE(r.out.find("descriptor version 3"), std::string::npos);
    EXPECT_NE(r.out.find("machine type 0x300"), std::string::npos);
    // Each searched string spans the server line and the line below it, so a result of 0 counts
    // only when it belongs to the server named just above.
    for (const char *cls : {"MasterHandler", "MasterInterface", "MasterGizmo"})
        EXPECT_NE(r.out.find(std::string("server ") + cls + " \"plinq_Sliders\"\n  activation result 0 (ok)"),
                  std::string::npos)
            << cls << "\n" << r.out;
    EXPECT_EQ(r.out.find("misuse"), std::string::npos) << r.out;
}

// A server that cannot activate is part of the report, not a failure of the command, so the exit
// status stays 0.
TEST(HostsimInfo, WithoutViewportsShowsTheMessage) {
    auto r = runProgram(PLINQ_HOSTSIM_PATH,
                        {"info", PLINQ_MODULE_PATH, "--without", "LW Viewport Info 5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("server MasterHandler \"plinq_Sliders\"\n"
                         "  activation result 2 (required global service missing)\n"
                         "  message error: \"Can't get global\" / \"LW Viewport Info 5\"\n"),
              std::string::npos)
        << r.out;
}

TEST(HostsimInfo, WithoutItemInfoFailsSilently) {
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"info", PLINQ_MODULE_PATH, "--without", "LW Item Info 6"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The searched text runs on into the next server's line. A message line printed between the
    // two would break the match, which is how the silence is checked here.
    EXPECT_NE(r.out.find("server MasterHandler \"plinq_Sliders\"\n"
                         "  activation result 2 (required global service missing)\n"
                         "server MasterInterface"),
              std::string::npos)
        << r.out;
    // This widens the check to the whole output, so the servers after MasterHandler must be silent
    // too.
    EXPECT_EQ(r.out.find("message"), std::string::npos) << r.out;
}

// The path is a std::string because some cases join it at run time from a folder and a file name;
// the other fields point to literals.
struct BadInput {
    const char *name;
    std::string path;
    const char *expected;  // part of the one-line error
};

class HostsimInfoRefuses : public ::testing::TestWithParam<BadInput> {};

TEST_P(HostsimInfoRefuses, WithOneLineAndNonZeroExit) {
    auto r = runProgram(PLINQ_HOSTSIM_PATH, {"info", GetParam().path});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.empty()) << r.out;
    ASSERT_FALSE(r.err.empty());
    // The first newline must also be the last character: for "abc\n" both sides are 3. The check
    // for an empty text has to come first, since size() - 1 would wrap round to npos there and
    // equal the failed find.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(r.err.rfind("hostsim info: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().expected), std::string::npos) << r.err;
}

const std::string fixtures = PLINQ_FIXTURE_DIR;

// The cases follow a load step by step: dlopen, the descriptor symbol, the descriptor's fields,
// then what startup and the server list give. The README exists but is no shared object, so it
// reaches dlopen and fails there for another reason than the missing path.
INSTANTIATE_TEST_SUITE_P(
    Files, HostsimInfoRefuses,
    ::testing::Values(
        BadInput{"missing", "/nonexistent/plinq.so", "dlopen(/nonexistent/plinq.so)"},
        BadInput{"notModule", PLINQ_SOURCE_DIR "/README.md", "dlopen("},
        BadInput{"noDescriptor", fixtures + "/bad_no_descriptor.so", "dlsym(_mod_descrip)"},
        BadInput{"badSync", fixtures + "/bad_bad_sync.so",
                 "synchronisation code 0x12345678, expected 0x04121994"},
        BadInput{"badVersion", fixtures + "/bad_bad_version.so", "descriptor version 2, expected 3"},
        BadInput{"badMachine", fixtures + "/bad_bad_machine.so", "machine type 0x00000200"},
        BadInput{"nullStartup", fixtures + "/bad_null_startup.so", "startup() returned null"},
        BadInput{"noActivate", fixtures + "/bad_no_activate.so", "lacks an activation function"}),
    testsupport::CaseName());

// Wrong arguments must give exactly 2, while the refused files above need only some non-zero
// status. The second call ends with an option that lacks its value.
TEST(HostsimInfo, UsageErrors) {
    EXPECT_EQ(runProgram(PLINQ_HOSTSIM_PATH, {"info"}).status, 2);
    EXPECT_EQ(runProgram(PLINQ_HOSTSIM_PATH, {"info", PLINQ_MODULE_PATH, "--without"}).status, 2);
    EXPECT_EQ(runProgram(PLINQ_HOSTSIM_PATH, {"nonsense"}).status, 2);
}

}  // namespace

// A bare file name is a file of the current folder, as a user typing
// `hostsim info plinq_Vorelith_64.so` beside the module means it, not a
// name for the library search path.
TEST(HostsimLoader, BareFileNameLoadsFromTheCurrentFolder) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    const std::string module = PLINQ_MODULE_PATH;
    // The path is cut at its last slash: "/b/x.so" gives the folder "/b" and the bare name "x.so".
    // Without a slash there would be no folder to change to.
    const size_t slash = module.rfind('/');
    ASSERT_NE(slash, std::string::npos);
    ASSERT_EQ(chdir(module.substr(0, slash).c_str()), 0);
    std::string error;
    std::unique_ptr<hostsim::LoadedModule> loaded =
        hostsim::LoadedModule::open(module.substr(slash + 1), error);
    // The current folder belongs to the whole process, so it is restored before the result is
    // judged; a failed load then cannot leave later tests in the module's folder.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_NE(loaded, nullptr) << error;
}
