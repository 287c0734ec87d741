// What the rebind pass and a bank's load ask of the host, counted: the
// counts do not depend on the machine, so they catch a change that brings
// back a walk per slider (64 sliders would then cost 64 walks of the scene)
// without timing anything. The walks themselves are the floor: reading the
// names of a level of n groups takes n + 1 `nextGroup` and n `groupName`
// calls, and the owner search's walk takes about three calls per object.
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "hostsim/files/instance_record.h"
#include "tests/support/host_call_counter.h"

namespace {

using plinq_test::BindingWorld;
using plinq_test::HostCallCounter;

constexpr int CHANNELS_PER_OBJECT = 20;

// `objects` objects "Object<i>", each with channels "Channel0".."Channel19"
// in its group, and every tenth with a bone that has channels of its own.
std::vector<HostItem> addObjects(hostsim::Scene &s, int objects) {
    std::vector<HostItem> made;
    s.holdItemEvents();
    for (int o = 0; o < objects; ++o) {
        HostItem item = s.addObject(("Object" + std::to_string(o)).c_str());
        for (int c = 0; c < CHANNELS_PER_OBJECT; ++c)
            s.addChannel(s.itemChanGroup(item), ("Channel" + std::to_string(c)).c_str());
        if (o % 10 == 0) s.addStandardChannels(s.addBone(item, "Bone"));
        made.push_back(item);
    }
    s.releaseItemEvents();
    return made;
}

// The host calls of one time-change event on `bank` alone.
long callsOfOneEvent(plinq::SliderBank *bank) {
    MasterAccess access{MASTER_EVENT_TIME, nullptr};
    HostCallCounter counter;
    plinq::onHandlerEvent(bank, &access);
    return counter.count();
}

// Sliders spread evenly over the objects, the last one on the last object:
// the owner search must reach the end of the object list.
int objectOfSlider(int slider, int sliders, int objects) {
    return sliders > 1 ? slider * (objects - 1) / (sliders - 1) : 0;
}

// ------------------------------------------------------------ the pass

struct UnresolvableCase {
    int objects;
    int sliders;
};

void PrintTo(const UnresolvableCase &c, std::ostream *os) {
    *os << c.sliders << " sliders in " << c.objects << " objects";
}

class RebindCost : public ::testing::TestWithParam<UnresolvableCase> {};

// Paths whose first name no group has: the top level is read once, however
// many sliders ask.
TEST_P(RebindCost, UnknownFirstNamesReadTheTopLevelOnce) {
    const UnresolvableCase &c = GetParam();
    BindingWorld world;
    addObjects(world.scene(), c.objects);
    plinq::SliderBank *bank = world.newBank();
    for (int i = 0; i < c.sliders; ++i)
        world.addUnboundSlider(bank, {("Gone" + std::to_string(i)).c_str(), "Channel0"});

    EXPECT_EQ(callsOfOneEvent(bank), 2L * c.objects + 1);
    EXPECT_EQ(bank->sliders[0].channel, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RebindCost,
                         ::testing::Values(UnresolvableCase{1000, 1}, UnresolvableCase{1000, 64},
                                           UnresolvableCase{2000, 64}));

// Paths whose group is found but whose channel is not: the top level up to
// the furthest group once, and each named group's channels once.
TEST(RebindCostEdges, MissingChannelsReadEachNamedGroupOnce) {
    constexpr int OBJECTS = 1000, SLIDERS = 64;
    BindingWorld world;
    addObjects(world.scene(), OBJECTS);
    plinq::SliderBank *bank = world.newBank();
    for (int i = 0; i < SLIDERS; ++i) {
        std::string object = "Object" + std::to_string(objectOfSlider(i, SLIDERS, OBJECTS));
        world.addUnboundSlider(bank, {object.c_str(), "Missing"});
    }
    const long topLevel = 2L * OBJECTS + 1;
    const long channelLevels = SLIDERS * (2L * CHANNELS_PER_OBJECT + 1);
    EXPECT_LE(callsOfOneEvent(bank), topLevel + channelLevels);
}

// 64 sliders bind in one pass (their channels appeared after the bank was
// made): the top level and the item list are each walked once, not once per
// slider.
TEST(RebindCostEdges, BindingManySlidersWalksTheItemsOnce) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    constexpr int OBJECTS = 1000, SLIDERS = 64;
    std::vector<HostItem> objects = addObjects(s, OBJECTS);
    plinq::SliderBank *bank = world.newBank();
    for (int i = 0; i < SLIDERS; ++i) {
        std::string object = "Object" + std::to_string(objectOfSlider(i, SLIDERS, OBJECTS));
        world.addUnboundSlider(bank, {object.c_str(), "Later"});
    }
    for (int i = 0; i < SLIDERS; ++i)
        s.addChannel(s.itemChanGroup(objects[objectOfSlider(i, SLIDERS, OBJECTS)]), "Later");

    long calls = callsOfOneEvent(bank);
    // Per object: its group, the first bone, the next object; per bone:
    // its group and the next bone.
    const long itemWalk = 3L * OBJECTS + 2L * (OBJECTS / 10) + 2;
    const long topLevel = 2L * OBJECTS + 1;
    // Per slider: its group's channels up to "Later", the owner's chain,
    // the callback, the value.
    const long perSlider = SLIDERS * (2L * (CHANNELS_PER_OBJECT + 1) + 8);
    EXPECT_LE(calls, itemWalk + topLevel + perSlider);
    for (int i = 0; i < SLIDERS; ++i) {
        ASSERT_NE(bank->sliders[i].channel, nullptr) << "slider " << i;
        EXPECT_EQ(bank->sliders[i].channelItem, objects[objectOfSlider(i, SLIDERS, OBJECTS)]);
    }
}

// The common case stays free: two calls per bound slider (its envelope and
// one evaluation), nothing allocated.
TEST(RebindCostEdges, BoundSlidersCostTwoCallsEachAndAllocateNothing) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    std::vector<HostItem> objects = addObjects(s, 100);
    plinq::SliderBank *bank = world.newBank();
    for (int i = 0; i < plinq::MAX_SLIDERS; ++i)
        world.addSlider(bank, s.itemChannel(objects[i], "Channel3"));

    plinq::allocationsUntilFailure = 1000;  // counts down with each allocation
    EXPECT_EQ(callsOfOneEvent(bank), 2L * plinq::MAX_SLIDERS);
    EXPECT_EQ(plinq::allocationsUntilFailure, 1000);

    // One slider unbound (its channel is gone): the pass now asks the host
    // and builds its tables.
    s.destroyChannel(bank->sliders[plinq::MAX_SLIDERS - 1].channel);
    ASSERT_EQ(bank->sliders[plinq::MAX_SLIDERS - 1].channel, nullptr);
    callsOfOneEvent(bank);
    EXPECT_LT(plinq::allocationsUntilFailure, 1000);
}

// A slider whose path lost a name is never resolved: it costs nothing.
TEST(RebindCostEdges, IncompletePathIsNotResolved) {
    BindingWorld world;
    hostsim::Scene &s = world.scene();
    std::vector<HostItem> objects = addObjects(s, 10);
    plinq::SliderBank *bank = world.newBank();
    int i = world.addUnboundSlider(bank, {"Object3", "Channel3"}, objects[3]);
    bank->sliders[i].incomplete = true;

    EXPECT_EQ(callsOfOneEvent(bank), 0);
    EXPECT_EQ(bank->sliders[i].channel, nullptr);
    bank->sliders[i].incomplete = false;
    callsOfOneEvent(bank);
    EXPECT_EQ(bank->sliders[i].channel, s.itemChannel(objects[3], "Channel3"));
}

// ------------------------------------------------------------ loading

// A bank of 64 sliders spread over the objects, saved and loaded into a
// fresh bank: one walk of the top level and of the items for the whole
// bank. Every binding and owner comes back, and saving again gives the same
// record.
TEST(LoadCost, SixtyFourSlidersWalkTheSceneOnceAndComeBackWhole) {
    for (int objectCount : {500, 1000}) {
        SCOPED_TRACE(testing::Message() << objectCount << " objects");
        BindingWorld world;
        hostsim::Scene &s = world.scene();
        std::vector<HostItem> objects = addObjects(s, objectCount);
        plinq::SliderBank *bank = world.newBank();
        for (int i = 0; i < plinq::MAX_SLIDERS; ++i) {
            int o = objectOfSlider(i, plinq::MAX_SLIDERS, objectCount);
            world.addSlider(
                bank, s.itemChannel(objects[o], ("Channel" + std::to_string(i % 20)).c_str()));
        }
        hostsim::InstanceRecord record;
        {
            hostsim::RecordWriter writer(record);
            world.instances().funcs().save(bank, writer.state());
        }

        plinq::SliderBank *loaded = world.newBank();
        long calls;
        {
            hostsim::RecordReader reader(record);
            HostCallCounter counter;
            world.instances().funcs().load(loaded, reader.state());
            calls = counter.count();
        }
        const long itemWalk = 3L * objectCount + 2L * (objectCount / 10) + 2;
        const long topLevel = 2L * objectCount + 1;
        const long perSlider = plinq::MAX_SLIDERS * (2L * (CHANNELS_PER_OBJECT + 1) + 8);
        EXPECT_LE(calls, itemWalk + topLevel + perSlider);

        for (int i = 0; i < plinq::MAX_SLIDERS; ++i) {
            EXPECT_EQ(loaded->sliders[i].channel, bank->sliders[i].channel) << "slider " << i;
            EXPECT_EQ(loaded->sliders[i].channelItem, bank->sliders[i].channelItem);
        }
        hostsim::InstanceRecord again;
        {
            hostsim::RecordWriter writer(again);
            world.instances().funcs().save(loaded, writer.state());
        }
        EXPECT_EQ(again, record);
    }
}

}  // namespace
