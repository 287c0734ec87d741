// Channel binding and the bank lifecycle through the module file, as a host
// sees them: descriptions, the per-channel callbacks the host counts, and
// what the banks write into the scene after the scene changed under them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostsim/files/instance_record.h"
#include "hostsim/core/host.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/handler_host.h"

namespace {

using hostsim::RecordValue;

// Where a one-slider record's slider starts: version, name, count, flags,
// collapsed, width, x, y and three colour values come first.
constexpr size_t SLIDER_START = 11;

class BindingThroughModule : public ::testing::Test, public plinq_test::HandlerHost {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(activateModule(PLINQ_MODULE_PATH, &error)) << error;
        cube = scene().addObject("Cube");
        scene().addStandardChannels(cube);
    }
    void TearDown() override { tearDown(); }

    hostsim::Scene &scene() { return host.scene(); }
    hostsim::Instances &instances() { return host.instances(); }
    HostChannel cubeX() { return scene().itemChannel(cube, "Position.X"); }

    // A bank named `name` whose one slider names the "Position.X" of
    // `owner` (Cube when none), as a scene file holds it, loaded into a new
    // instance.
    void *loadBank(const char *name, HostItem owner = nullptr) {
        if (!owner) owner = cube;
        const std::string ownerName = scene().itemName(owner);
        hostsim::InstanceRecord record;
        record.server = "plinq_Sliders";
        auto &v = record.values;
        v = {RecordValue::i4(2), RecordValue::str(name), RecordValue::i4(1), RecordValue::i4(1),
             RecordValue::i4(0), RecordValue::fp(256),   RecordValue::i2(0), RecordValue::i2(0),
             RecordValue::fp(1), RecordValue::fp(1),     RecordValue::fp(1)};
        v.push_back(RecordValue::str(ownerName));
        v.push_back(RecordValue::str("Position.X"));
        v.push_back(RecordValue::u4(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner))));
        for (float f : {-1.0f, 1.0f, 0.5f, 0.5f, 0.5f}) v.push_back(RecordValue::fp(f));
        v.push_back(RecordValue::i4(0));
        v.push_back(RecordValue::str(ownerName + ":Position.X"));

        void *inst = instances().create();
        EXPECT_NE(inst, nullptr);
        hostsim::RecordReader reader(record);
        EXPECT_EQ(instances().funcs().load(inst, reader.state()), nullptr);
        return inst;
    }

    std::vector<RecordValue> saved(void *inst) {
        hostsim::InstanceRecord record;
        record.server = "plinq_Sliders";
        hostsim::RecordWriter writer(record);
        EXPECT_EQ(instances().funcs().save(inst, writer.state()), nullptr);
        return record.values;
    }

    HostItem cube = nullptr;
};

TEST_F(BindingThroughModule, DescribesEachBankByItsName) {
    void *fresh = instances().create();
    void *arm = loadBank("Arm");
    const std::string long255(255, 'n');
    void *longName = loadBank(long255.c_str());
    EXPECT_EQ(instances().describe(fresh), "Slider_plinq_MasterPanel");
    EXPECT_EQ(instances().describe(arm), "Slider_Arm");
    EXPECT_EQ(instances().describe(longName), "Slider_" + long255);
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(BindingThroughModule, RenameThatRebuildsChannelsRebindsAtTheNextTimeChange) {
    void *bank = loadBank("Face");
    ASSERT_EQ(scene().callbackCountOn(cubeX()), 1);

    scene().renameItemRebuild(cube, "Box");
    EXPECT_EQ(instances().callbacksInstalled(bank), 0);
    scene().setTime(1.0);
    EXPECT_EQ(scene().callbackCountOn(cubeX()), 1);  // the channel made again
    EXPECT_EQ(instances().callbacksInstalled(bank), 1);

    // The bank now names the channel by the item's new name and retitled it.
    std::vector<RecordValue> values = saved(bank);
    ASSERT_GT(values.size(), SLIDER_START + 2);
    EXPECT_EQ(values[SLIDER_START], RecordValue::str("Box"));
    EXPECT_EQ(values[SLIDER_START + 1], RecordValue::str("Position.X"));
    EXPECT_EQ(values.back(), RecordValue::str("Box:Position.X"));
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(BindingThroughModule, RenameInPlaceRetitlesAtOnce) {
    void *bank = loadBank("Face");
    scene().renameItem(cube, "Box");
    EXPECT_EQ(saved(bank).back(), RecordValue::str("Box:Position.X"));
    EXPECT_EQ(instances().callbacksInstalled(bank), 1);
}

TEST_F(BindingThroughModule, DeletingAnItemRenumbersTheOwnersAfterIt) {
    HostItem ball = scene().addObject("Ball");  // item 2, Cube is item 1
    scene().addStandardChannels(ball);
    void *onCube = loadBank("OnCube");
    void *onBall = loadBank("OnBall", ball);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(ball), 2u);

    scene().deleteItem(cube);
    // Ball is item 1 now; the bank on it still holds its channel.
    std::vector<RecordValue> values = saved(onBall);
    ASSERT_GT(values.size(), SLIDER_START + 2);
    EXPECT_EQ(values[SLIDER_START], RecordValue::str("Ball"));
    EXPECT_EQ(values[SLIDER_START + 2], RecordValue::u4(1));
    EXPECT_EQ(instances().callbacksInstalled(onBall), 1);
    // Cube's channels went with it: that slider waits, its path kept in the
    // record for an item of that name to come, and has no owner.
    values = saved(onCube);
    ASSERT_GT(values.size(), SLIDER_START + 2);
    EXPECT_EQ(values[SLIDER_START], RecordValue::str("Cube"));
    EXPECT_EQ(values[SLIDER_START + 1], RecordValue::str("Position.X"));
    EXPECT_EQ(values[SLIDER_START + 2], RecordValue::u4(0));
    EXPECT_EQ(instances().callbacksInstalled(onCube), 0);
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(BindingThroughModule, CopiesHearTheirChannelsAndLeaveNothingBehind) {
    void *source = loadBank("Face");
    void *copy = instances().create();
    EXPECT_EQ(instances().copy(copy, source), "");
    EXPECT_EQ(instances().describe(copy), "Slider_Face");
    EXPECT_EQ(scene().callbackCountOn(cubeX()), 2);

    instances().destroy(source);
    scene().renameItem(cube, "Box");
    EXPECT_EQ(saved(copy).back(), RecordValue::str("Box:Position.X"));
    scene().destroyChannel(cubeX());
    EXPECT_EQ(instances().callbacksInstalled(copy), 0);
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(BindingThroughModule, ShutdownQuitsAndDestroysCleanly) {
    void *a = loadBank("A");
    void *b = instances().create();
    instances().copy(b, a);
    host.shutdown();
    EXPECT_TRUE(instances().live().empty());
    EXPECT_EQ(scene().callbackCountOn(cubeX()), 0);
    EXPECT_TRUE(host.misuseLog().empty());
}

}  // namespace
