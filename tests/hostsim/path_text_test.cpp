// A channel's path as hostsim's reports, the window and `import --bank`
// write it: the groups below the outermost one, then the channel, with a
// chosen word for a level the host gives no name.
#include <gtest/gtest.h>

#include <string>

#include "hostsim/core/host.h"
#include "hostsim/module_adapter/path_rules.h"
#include "hostsim/world/scene.h"

namespace {

class ChannelPathText : public ::testing::Test {
protected:
    hostsim::Host host;
    hostsim::Scene &scene = host.scene();
};

TEST_F(ChannelPathText, GroupsBelowTheOutermostThenTheChannel) {
    const HostItem face = scene.addObject("Face");
    const HostChanGroup morphs = scene.addGroup(scene.itemChanGroup(face), "MorphGroup");
    const HostChannel smile = scene.addChannel(morphs, "Smile");
    EXPECT_EQ(hostsim::channelPathText(scene, smile), "Face/MorphGroup/Smile");
    EXPECT_EQ(hostsim::channelPathText(scene, smile, ""), "Face/MorphGroup/Smile");
    // In the outermost group itself, or in none: the channel's name alone.
    EXPECT_EQ(hostsim::channelPathText(scene, scene.addChannel(scene.rootGroup(), "Top")), "Top");
    EXPECT_EQ(hostsim::channelPathText(scene, scene.addChannel(nullptr, "Loose")), "Loose");
    EXPECT_EQ(hostsim::channelPathText(scene, nullptr), "");
    EXPECT_EQ(hostsim::channelPathText(scene, nullptr, "?"), "");
}

TEST_F(ChannelPathText, AnUnnamedLevelReadsAsTheWordGiven) {
    const HostChanGroup unnamed = scene.addGroup(nullptr, nullptr);
    const HostChanGroup inner = scene.addGroup(unnamed, "Inner");
    const HostChannel named = scene.addChannel(inner, "X");
    const HostChannel nameless = scene.addChannel(inner, nullptr);
    EXPECT_EQ(hostsim::channelPathText(scene, named), "(unnamed)/Inner/X");
    EXPECT_EQ(hostsim::channelPathText(scene, nameless), "(unnamed)/Inner/(unnamed)");
    EXPECT_EQ(hostsim::channelPathText(scene, named, ""), "/Inner/X");
    EXPECT_EQ(hostsim::channelPathText(scene, nameless, ""), "/Inner/");
}

}  // namespace
