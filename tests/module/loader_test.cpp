/*
 * Opens the module file through the loader and checks that it offers exactly three servers.
 */
#include <gtest/gtest.h>

#include "hostsim/host.h"
#include "hostsim/module_loader.h"

namespace {

TEST(Loader, OpensTheModule) {
    hostsim::Host host;
    std::string error;
    auto module = hostsim::LoadedModule::open(PLINQ_MODULE_PATH, error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->servers().size(), 3u);
}

}  // namespace
