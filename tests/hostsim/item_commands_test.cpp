// The user's item commands "AddObject NAME" and "AddChannel ID NAME TYPE",
// sent through the command function a module calls: what they make (ids,
// groups, channels, keys), what the instances hear, what they refuse, and
// scene files that keep what they made.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/channel_info.h"
#include "host/command.h"
#include "host/item_info.h"
#include "host/master_handler.h"
#include "host_world.h"
#include "hostsim/core/host.h"
#include "hostsim/files/scene_world.h"
#include "hostsim/session/module_session.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/world/scene.h"
#include "support/param_name.h"

namespace {

using hostsim::Scene;
using namespace host_world;

class ItemCommands : public HostWorld {
protected:
    CommandFunc *command = nullptr;

    void SetUp() override {
        HostWorld::SetUp();
        command = reinterpret_cast<CommandFunc *>(host.globalLookup(SERVICE_COMMAND, 0));
        ASSERT_NE(command, nullptr);
    }
    // Every item's name in host order ("(null)" for none).
    std::vector<std::string> itemNames() {
        std::vector<std::string> out;
        for (HostItem it : scene.items())
            out.push_back(items->name(it) ? items->name(it) : "(null)");
        return out;
    }
    std::string lastStatus() {
        return scene.commandLog().empty() ? "" : scene.commandLog().back().status;
    }
};

struct StandardChannel {
    const char *name;
    int type;
    double rest;
};
const StandardChannel standard[] = {
    {"Position.X", CHANNEL_TYPE_DISTANCE, 0},
    {"Position.Y", CHANNEL_TYPE_DISTANCE, 0},
    {"Position.Z", CHANNEL_TYPE_DISTANCE, 0},
    {"Rotation.H", LWET_ANGLE, 0},
    {"Rotation.P", LWET_ANGLE, 0},
    {"Rotation.B", LWET_ANGLE, 0},
    {"Scale.X", CHANNEL_TYPE_NUMBER, 1},
    {"Scale.Y", CHANNEL_TYPE_NUMBER, 1},
    {"Scale.Z", CHANNEL_TYPE_NUMBER, 1},
};

// ----------------------------------------------------------------- AddObject

TEST_F(ItemCommands, AddObjectMakesTheNextItemWithItsGroupAndStandardChannelsAtRest) {
    scene.addStandardChannels(scene.addObject("Face"));
    Recorder *r = newInstance();
    EXPECT_EQ(command("AddObject Arm"), 1);
    EXPECT_EQ(lastStatus(), "ok");

    ASSERT_EQ(scene.itemCount(), 2);
    const HostItem arm = item(2);
    EXPECT_EQ(items->type(arm), ITEM_OBJECT);
    EXPECT_STREQ(items->name(arm), "Arm");
    EXPECT_EQ(items->parent(arm), nullptr);
    EXPECT_EQ(items->next(item(1)), arm);  // last among the objects
    const HostChanGroup group = items->chanGroup(arm);
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(chans->groupName(group), "Arm");
    EXPECT_EQ(chans->groupParent(group), scene.rootGroup());
    EXPECT_EQ(names(topGroups()), (std::vector<std::string>{"Face", "Arm"}));

    // The standard channels in order, each keyed once at time 0 with the
    // value an item a person has just added has.
    std::vector<std::string> expectedNames;
    for (const StandardChannel &s : standard) expectedNames.push_back(s.name);
    EXPECT_EQ(channelNames(group), expectedNames);
    for (const StandardChannel &s : standard) {
        SCOPED_TRACE(s.name);
        const HostChannel c = scene.findChannel(group, s.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(chans->channelType(c), s.type);
        ASSERT_NE(chans->channelEnvelope(c), nullptr);
        const std::vector<hostsim::KeyValue> keys = scene.keys(chans->channelEnvelope(c));
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].time, 0.0);
        EXPECT_EQ(keys[0].value, s.rest);
        EXPECT_EQ(chans->channelEvaluate(c, 2.5), s.rest);
    }

    // The command first, then one 278 once the nine channels are there; no
    // item was renumbered.
    ASSERT_EQ(r->events.size(), 2u);
    EXPECT_EQ(r->events[0].code, MASTER_EVENT_COMMAND);
    EXPECT_EQ(r->events[0].text, "AddObject Arm");
    EXPECT_EQ(r->events[0].channels, 9);
    EXPECT_EQ(r->events[1].code, MASTER_EVENT_NOTIFY);
    EXPECT_EQ(r->events[1].channels, 18);
    EXPECT_TRUE(r->changes.empty());
}

struct NameCase {
    const char *line;
    const char *name;
};

class AddObjectName : public ItemCommands, public ::testing::WithParamInterface<NameCase> {};

// The name is the rest of the line, its words joined by one space, and may
// be one the scene has already: both items keep it, the older found first.
TEST_P(AddObjectName, IsTheRestOfTheLineAndMayRepeat) {
    const HostItem older = scene.addObject("Left Arm");
    EXPECT_EQ(command(GetParam().line), 1);
    ASSERT_EQ(scene.itemCount(), 2);
    EXPECT_STREQ(items->name(item(2)), GetParam().name);
    EXPECT_STREQ(chans->groupName(items->chanGroup(item(2))), GetParam().name);
    EXPECT_NE(items->chanGroup(item(2)), items->chanGroup(older));
    EXPECT_EQ(scene.findItem(GetParam().name),
              std::string(GetParam().name) == "Left Arm" ? older : item(2));
}

INSTANTIATE_TEST_SUITE_P(ItemCommands, AddObjectName,
                         ::testing::Values(NameCase{"AddObject Arm", "Arm"},
                                           NameCase{"AddObject   Right \t Arm  ", "Right Arm"},
                                           NameCase{"AddObject Left Arm", "Left Arm"},
                                           NameCase{"AddObject 7", "7"}));

struct ReusedIdCase {
    const char *title;
    uint32_t deleted;                     // of the objects A 1, B 2, C 3
    std::vector<HostItem> deletePairs;    // the changeID pairs of the deletion
    std::vector<std::string> afterwards;  // item names in host order after "AddObject D"
};

void PrintTo(const ReusedIdCase &c, std::ostream *os) {
    *os << c.title;
}

class AddObjectAfterDeleteItem : public ItemCommands,
                                 public ::testing::WithParamInterface<ReusedIdCase> {};

// Deleting renumbers the items to close the gap, so the next object takes
// id 3 again: the deleted item's own id when it was the last, else the id
// the last item moved away from. The new item sends no changeID.
TEST_P(AddObjectAfterDeleteItem, TakesTheIdTheDeletionFreed) {
    const ReusedIdCase &c = GetParam();
    for (const char *name : {"A", "B", "C"}) scene.addStandardChannels(scene.addObject(name));
    Recorder *r = newInstance();
    EXPECT_EQ(command(("DeleteItem " + std::to_string(c.deleted)).c_str()), 1);
    EXPECT_EQ(command("AddObject D"), 1);

    EXPECT_EQ(itemNames(), c.afterwards);
    EXPECT_STREQ(items->name(item(3)), "D");
    EXPECT_EQ(channelNames(items->chanGroup(item(3))).size(), 9u);
    ASSERT_EQ(r->changes.size(), 1u);
    EXPECT_EQ(r->changes[0], c.deletePairs);
    std::vector<int> codes;
    for (const Heard &h : r->events) codes.push_back(h.code);
    EXPECT_EQ(codes, (std::vector<int>{MASTER_EVENT_COMMAND, MASTER_EVENT_NOTIFY,
                                       MASTER_EVENT_COMMAND, MASTER_EVENT_NOTIFY}));
    // The new item is found by its new id, as the file would store it.
    EXPECT_EQ(scene.itemById(3), item(3));
    EXPECT_EQ(scene.itemById(4), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ItemCommands, AddObjectAfterDeleteItem,
    ::testing::Values(ReusedIdCase{"the last item deleted", 3, {item(3), nullptr}, {"A", "B", "D"}},
                      ReusedIdCase{"the first item deleted",
                                   1,
                                   {item(1), nullptr, item(2), item(1), item(3), item(2)},
                                   {"B", "C", "D"}}),
    [](const ::testing::TestParamInfo<ReusedIdCase> &i) {
        return "Deleted" + std::to_string(i.param.deleted);
    });

// ---------------------------------------------------------------- AddChannel

struct TypeCase {
    const char *name;  // the type's word
    int type;
};

class AddChannelType : public ItemCommands, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(AddChannelType, MakesAChannelOfThatTypeLastInTheItemsGroup) {
    scene.addObject("Face");
    const HostItem jaw = scene.addBone(item(1), "Jaw");
    scene.addStandardChannels(jaw);
    Recorder *r = newInstance();
    const std::string line = std::string("AddChannel 2 Jaw  Open ") + GetParam().name;
    EXPECT_EQ(command(line.c_str()), 1);
    EXPECT_EQ(lastStatus(), "ok");

    const HostChanGroup group = items->chanGroup(jaw);
    const std::vector<std::string> own = channelNames(group);
    ASSERT_EQ(own.size(), 10u);
    EXPECT_EQ(own.back(), "Jaw Open");
    const HostChannel c = scene.findChannel(group, "Jaw Open");
    EXPECT_EQ(chans->channelParent(c), group);
    EXPECT_EQ(chans->channelType(c), GetParam().type);
    // An envelope without keys: 0, every type's rest value.
    ASSERT_NE(chans->channelEnvelope(c), nullptr);
    EXPECT_TRUE(scene.keys(chans->channelEnvelope(c)).empty());
    EXPECT_EQ(chans->channelEvaluate(c, 1.0), 0.0);
    // The command and nothing more: the item list is the same.
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0].code, MASTER_EVENT_COMMAND);
    EXPECT_EQ(r->events[0].text, line);
    EXPECT_EQ(r->events[0].channels, 9);
    EXPECT_EQ(scene.itemCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(ItemCommands, AddChannelType,
                         ::testing::Values(TypeCase{"number", CHANNEL_TYPE_NUMBER},
                                           TypeCase{"distance", CHANNEL_TYPE_DISTANCE},
                                           TypeCase{"time", CHANNEL_TYPE_TIME},
                                           TypeCase{"percent", LWET_PERCENT},
                                           TypeCase{"angle", LWET_ANGLE}),
                         testsupport::CaseName());

// A name the group has already is taken, as scene files take same-named
// siblings: the new channel goes last, the older one stays first.
TEST_F(ItemCommands, AddChannelTakesANameTheGroupHasAlready) {
    const HostItem face = scene.addObject("Face");
    scene.addStandardChannels(face);
    const HostChannel older = scene.itemChannel(face, "Position.X");
    EXPECT_EQ(command("AddChannel 1 Position.X angle"), 1);
    const std::vector<HostChannel> own = scene.channels(items->chanGroup(face));
    ASSERT_EQ(own.size(), 10u);
    EXPECT_STREQ(chans->channelName(own.back()), "Position.X");
    EXPECT_EQ(chans->channelType(own.back()), LWET_ANGLE);
    EXPECT_NE(own.back(), older);
    EXPECT_EQ(scene.itemChannel(face, "Position.X"), older);
}

// ------------------------------------------------------------------ refusals

struct RefusedCase {
    const char *line;
    const char *status;
};

class RefusedItemCommand : public ItemCommands,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedItemCommand, IsLoggedSendsNothingAndChangesNothing) {
    scene.addStandardChannels(scene.addObject("Face"));
    expectRefused(GetParam().line, GetParam().status, newInstance());
    EXPECT_EQ(scene.itemCount(), 1);
    EXPECT_EQ(scene.channelCount(), 9);
}

INSTANTIATE_TEST_SUITE_P(
    ItemCommands, RefusedItemCommand,
    ::testing::Values(RefusedCase{"AddObject", "bad arguments"},
                      RefusedCase{"AddObject   ", "bad arguments"},
                      RefusedCase{"addobject Arm", "unknown command"},
                      RefusedCase{"AddChannel", "bad arguments"},
                      RefusedCase{"AddChannel 1 Smile", "bad arguments"},
                      RefusedCase{"AddChannel 2 Smile percent", "no such item"},
                      RefusedCase{"AddChannel 0 Smile percent", "no such item"},
                      RefusedCase{"AddChannel Face Smile percent", "no such item"},
                      RefusedCase{"AddChannel 4294967297 Smile percent", "no such item"},
                      RefusedCase{"AddChannel 1 Smile colour", "unknown channel type"},
                      RefusedCase{"AddChannel 1 Smile Percent", "unknown channel type"},
                      RefusedCase{"AddChannel 1 Smile 4", "unknown channel type"}));

// An item without a channel group (a test fixture's) has nowhere to put a
// channel: the command is refused with its reason and makes nothing.
TEST_F(ItemCommands, AddChannelOnAnItemWithoutAGroupIsRefused) {
    HostItem face = scene.addObject("Face");
    scene.addStandardChannels(face);
    scene.setItemChanGroup(face, nullptr);
    expectRefused("AddChannel 1 Smile percent", "item has no channel group", newInstance());
    EXPECT_EQ(scene.channelCount(), 9);
    EXPECT_EQ(scene.morphGroup(face), nullptr);
}

// ------------------------------------------------------------- scene files

class ItemCommandsInSceneFiles : public ItemCommands,
                                 public ::testing::WithParamInterface<hostsim::SceneEncoding> {};

// What the commands made is saved like any item and channel: the file
// loads into a fresh host to the same items, channels and keys, and saves
// again to the same bytes.
TEST_P(ItemCommandsInSceneFiles, SaveLoadSaveGivesTheSameBytes) {
    for (const char *name : {"A", "B"}) scene.addStandardChannels(scene.addObject(name));
    ASSERT_EQ(command("DeleteItem 2"), 1);
    ASSERT_EQ(command("AddObject A"), 1);  // id 2 again, a name the scene has
    ASSERT_EQ(command("AddChannel 2 Smile percent"), 1);
    ASSERT_EQ(command("AddChannel 1 Smile time"), 1);

    std::string error;
    hostsim::SceneDocument doc;
    ASSERT_TRUE(hostsim::captureWorld(host.scene(), &doc, &error)) << error;
    const std::string once = hostsim::writeScene(doc, GetParam());

    hostsim::SceneDocument read;
    ASSERT_TRUE(hostsim::parseScene(once, &read, &error)) << error;
    hostsim::ModuleSession fresh;
    ASSERT_TRUE(fresh.loadScene(read, &error)) << error;
    Scene &loaded = fresh.scene();
    ASSERT_EQ(loaded.itemCount(), 2);
    for (uint32_t id : {1u, 2u}) {
        SCOPED_TRACE(id);
        const HostItem it = loaded.itemById(id);
        EXPECT_STREQ(loaded.itemName(it), "A");
        const std::vector<HostChannel> own = loaded.channels(loaded.itemChanGroup(it));
        ASSERT_EQ(own.size(), 10u);
        EXPECT_STREQ(loaded.channelName(own.back()), "Smile");
        EXPECT_EQ(loaded.channelType(own.back()), id == 1 ? CHANNEL_TYPE_TIME : LWET_PERCENT);
    }
    const HostChannel scale = loaded.itemChannel(loaded.itemById(2), "Scale.Y");
    ASSERT_EQ(loaded.keys(loaded.channelEnvelope(scale)).size(), 1u);
    EXPECT_EQ(loaded.keys(loaded.channelEnvelope(scale))[0].value, 1.0);

    hostsim::SceneDocument again;
    ASSERT_TRUE(fresh.saveScene(&again, &error)) << error;
    EXPECT_EQ(hostsim::writeScene(again, GetParam()), once);
}

INSTANTIATE_TEST_SUITE_P(ItemCommands, ItemCommandsInSceneFiles,
                         ::testing::Values(hostsim::SceneEncoding::Text,
                                           hostsim::SceneEncoding::Binary),
                         [](const ::testing::TestParamInfo<hostsim::SceneEncoding> &i) {
                             return i.param == hostsim::SceneEncoding::Text ? "Text" : "Binary";
                         });

}  // namespace
