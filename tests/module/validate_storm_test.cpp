// The event storm's findings name the step that made the bank differ, by
// the happening it was: a module whose sliders forget their stored paths
// when their channel is destroyed (planted fault 24,
// tests/fixtures/planted_faults.cpp) is found at a step that destroyed a
// bound channel, whichever of the storm's ways did it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_command.h"

namespace {

// What a storm step that destroys channels is named by: on its own, with
// its item (deleted, by the host or by "DeleteItem"), with its item's
// channels rebuilt, or bound channels remade after a copy or a reload of
// the bank.
const char *const destroyingSteps[] = {
    "(a channel destroyed)",
    "(an item deleted",
    "(an item renamed, its channels rebuilt)",
    "(\"DeleteItem ",
    " of its bound channel(s) destroyed and made again)",
};

// The step a finding names: "at step N (...)" up to the ':' that ends it.
std::string stepNamed(const std::string &out) {
    const std::string mark = "the bank differs from the path rules at step ";
    const size_t at = out.find(mark);
    if (at == std::string::npos) return "";
    const size_t end = out.find("): value ", at);
    if (end == std::string::npos) return "";
    return out.substr(at + mark.size(), end + 1 - at - mark.size());
}

TEST(EventStormFindings, NameTheStepThatDestroyedTheChannel) {
    const std::string module = std::string(PLINQ_FIXTURE_DIR) + "/planted_destroy_forgets_path.so";
    bool alone = false;
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const testsupport::CommandResult r = testsupport::runProgram(
            PLINQ_HOSTSIM_PATH, {"validate", module, "--only", "event-storms", "--seed",
                                 std::to_string(seed), "--level", "1"});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const std::string step = stepNamed(r.out);
        ASSERT_FALSE(step.empty()) << r.out;
        bool destroying = false;
        for (const char *name : destroyingSteps)
            if (step.find(name) != std::string::npos) destroying = true;
        EXPECT_TRUE(destroying) << step;
        // The forgotten path is what the model holds against the bank.
        EXPECT_NE(r.out.find(step + ": value "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("'s path name 0): expected Str "), std::string::npos) << r.out;
        if (step.find("(a channel destroyed)") != std::string::npos) alone = true;
    }
    // Most bound channels go with their items or are remade after a copy;
    // among these seeds at least one goes on its own (seed 6, step 9).
    EXPECT_TRUE(alone);
}

}  // namespace
