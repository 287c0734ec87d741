// The module file as a host sees it: descriptor, servers and the three
// activations with their version checks and service acquisition.
#include <gtest/gtest.h>
#include <string.h>

#include "host/channel_info.h"
#include "host/envelopes.h"
#include "host/item_info.h"
#include "host/master_handler.h"
#include "host/master_interface.h"
#include "host/messages.h"
#include "host/misc_services.h"
#include "host/panel_services.h"
#include "host/scene_info.h"
#include "host/time_info.h"
#include "host/viewport_info.h"
#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/core/module_loader.h"

namespace {

using hostsim::HandlerTables;
using hostsim::Host;
using hostsim::LoadedModule;

// Activation is handed only a version and a record, never the host, so the tests read what the
// module asked for and reported from the host's own logs.
class ModuleActivation : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module = LoadedModule::open(PLINQ_MODULE_PATH, error);
        // A fatal failure here keeps the test body from running, so no test reaches a null module.
        ASSERT_TRUE(module) << error;
    }
    Host host;  // before the module: it outlives it
    std::unique_ptr<LoadedModule> module;
};

TEST_F(ModuleActivation, DescriptorAndServerTable) {
    const ModuleDescriptor &d = module->descriptor();
    EXPECT_EQ(d.syncCode, 0x04121994u);
    EXPECT_EQ(d.descriptorVersion, 3u);
    EXPECT_EQ(d.machineType, 0x300u);
    ASSERT_EQ(module->servers().size(), 3u);
    const char *classes[] = {"MasterHandler", "MasterInterface", "MasterGizmo"};
    for (int i = 0; i < 3; ++i) {
        // The order of the table is checked too, not just which classes are in it.
        EXPECT_EQ(module->servers()[i].className, classes[i]);
        EXPECT_EQ(module->servers()[i].serverName, "plinq_Sliders");
    }
}

TEST_F(ModuleActivation, HandlerFillsEveryMember) {
    HandlerTables tables;
    ASSERT_EQ(module->activate("MasterHandler", MASTER_HANDLER_VERSION, &tables.record, nullptr), 0);
    EXPECT_TRUE(hostsim::missingHandlerMembers(tables.record).empty());
    EXPECT_EQ(tables.record.type, 0);
    EXPECT_EQ(tables.item.useItems(nullptr), nullptr);
    // Only the address matters: flags must answer 2 with no instance and with one alike.
    int someBank = 0;
    EXPECT_EQ(tables.record.flags(nullptr), 2u);
    EXPECT_EQ(tables.record.flags(&someBank), 2u);
    EXPECT_TRUE(host.messages().log().empty());
    // The services are asked for in this order, each once, with mode 0.
    std::vector<std::string> expected = {
        SERVICE_MESSAGES,     SERVICE_TIME_INFO, SERVICE_ITEM_INFO,      SERVICE_INSTANCE_UPDATE,
        SERVICE_CHANNEL_INFO, SERVICE_ENVELOPES, SERVICE_INTERFACE_INFO, SERVICE_VIEWPORT_INFO,
        SERVICE_PANELS,       SERVICE_SCENE_INFO};
    // Comparing whole vectors catches a service asked for twice or out of turn, which a search for
    // each name would miss.
    EXPECT_EQ(host.services().asked(), expected);
    EXPECT_TRUE(host.misuseLog().empty());
}

TEST_F(ModuleActivation, HandlerKeepsTheHostsPrivateValue) {
    HandlerTables tables;
    int hostPrivate = 0;
    // Set before the activation, since the module fills this same table and must leave the one
    // field that belongs to the host.
    tables.inst.priv = &hostPrivate;
    ASSERT_EQ(module->activate("MasterHandler", MASTER_HANDLER_VERSION, &tables.record, nullptr), 0);
    EXPECT_EQ(tables.inst.priv, &hostPrivate);
}

// ModuleActivation already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class UnsupportedVersion : public ModuleActivation, public ::testing::WithParamInterface<int> {};

TEST_P(UnsupportedVersion, HandlerAndInterfaceRefuseAndFillNothing) {
    HandlerTables tables;
    EXPECT_EQ(module->activate("MasterHandler", GetParam(), &tables.record, nullptr), 1);
    InstanceFuncs emptyInst{};
    ItemFuncs emptyItem{};
    // Comparing bytes with a zeroed table notices a write to any member, including ones added
    // later, without naming them here.
    EXPECT_EQ(memcmp(&tables.inst, &emptyInst, sizeof emptyInst), 0);
    EXPECT_EQ(memcmp(&tables.item, &emptyItem, sizeof emptyItem), 0);
    // An accepted activation leaves 0 here, so -1 shows that the record was not touched.
    EXPECT_EQ(tables.record.type, -1);
    EXPECT_EQ(tables.record.event, nullptr);
    EXPECT_EQ(tables.record.flags, nullptr);

    InterfaceRecord ui{};
    EXPECT_EQ(module->activate("MasterInterface", GetParam(), &ui, nullptr), 1);
    EXPECT_EQ(ui.options, nullptr);
    EXPECT_EQ(ui.panel, nullptr);
    // Refused before looking anything up.
    EXPECT_TRUE(host.services().asked().empty());
    EXPECT_TRUE(host.messages().log().empty());
}

// One value is tried on both classes, so none here may equal MASTER_HANDLER_VERSION or
// MASTER_INTERFACE_VERSION.
INSTANTIATE_TEST_SUITE_P(Versions, UnsupportedVersion, ::testing::Values(3, 5, 0, -4));

struct MissingCase {
    const char *service;
    bool reported;  // shown as "Can't get global" / name
    int position;   // index in the acquisition order
};

class MissingService : public ModuleActivation,
                       public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingService, HandlerStopsThereWithResult2) {
    const MissingCase &c = GetParam();
    // This has to precede the activation, which does all its asking in one call.
    host.services().withhold(c.service);
    HandlerTables tables;
    EXPECT_EQ(module->activate("MasterHandler", MASTER_HANDLER_VERSION, &tables.record, nullptr), 2);
    const auto &log = host.messages().log();
    if (c.reported) {
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].kind, "error");
        EXPECT_EQ(log[0].line1, "Can't get global");
        EXPECT_EQ(log[0].line2, c.service);
    } else {
        EXPECT_TRUE(log.empty());
    }
    // Nothing after the missing service is asked for.
    const auto &asked = host.services().asked();
    // The refused request is logged as well, hence the one more: with SERVICE_CHANNEL_INFO
    // withheld at position 4, five names are logged and the last is that service.
    ASSERT_EQ(asked.size(), static_cast<size_t>(c.position + 1));
    EXPECT_EQ(asked.back(), c.service);
    // The callbacks are filled in only once the services are there, so a failed activation leaves
    // no event handler to call.
    EXPECT_EQ(tables.record.event, nullptr);
}

// The positions repeat the order expected in HandlerFillsEveryMember, so a change to that order
// must be made in both places.
INSTANTIATE_TEST_SUITE_P(Services, MissingService,
                         ::testing::Values(MissingCase{SERVICE_MESSAGES, false, 0},
                                           MissingCase{SERVICE_TIME_INFO, false, 1},
                                           MissingCase{SERVICE_ITEM_INFO, false, 2},
                                           MissingCase{SERVICE_INSTANCE_UPDATE, true, 3},
                                           MissingCase{SERVICE_CHANNEL_INFO, true, 4},
                                           MissingCase{SERVICE_ENVELOPES, false, 5},
                                           MissingCase{SERVICE_INTERFACE_INFO, true, 6},
                                           MissingCase{SERVICE_VIEWPORT_INFO, true, 7},
                                           MissingCase{SERVICE_PANELS, true, 8},
                                           MissingCase{SERVICE_SCENE_INFO, true, 9}));

TEST_F(ModuleActivation, LaterActivationAcquiresEverythingAgain) {
    // This is the last service asked for, so the first activation finds the other nine before it
    // fails.
    host.services().withhold(SERVICE_SCENE_INFO);
    HandlerTables first;
    EXPECT_EQ(module->activate("MasterHandler", MASTER_HANDLER_VERSION, &first.record, nullptr), 2);
    // The host made last is the one the module's requests reach. Its log starts empty, so a count
    // of 10 means nothing found by the failed activation was reused.
    Host healthy;  // a host that has every service
    HandlerTables second;
    EXPECT_EQ(module->activate("MasterHandler", MASTER_HANDLER_VERSION, &second.record, nullptr), 0);
    EXPECT_EQ(healthy.services().asked().size(), 10u);
}

TEST_F(ModuleActivation, InterfaceNeedsOnlyThePanelServices) {
    InterfaceRecord ui{};
    int bank = 0;
    ui.inst = &bank;
    // A made-up address that is never called; it is there so that the module's clearing of the
    // member can be seen.
    ui.command = reinterpret_cast<const char *(*)(void *, const char *)>(1);
    ASSERT_EQ(module->activate("MasterInterface", MASTER_INTERFACE_VERSION, &ui, nullptr), 0);
    EXPECT_NE(ui.options, nullptr);
    EXPECT_EQ(ui.panel, nullptr);
    EXPECT_EQ(ui.command, nullptr);
    EXPECT_EQ(ui.inst, &bank);
    EXPECT_EQ(host.services().asked(), std::vector<std::string>{SERVICE_PANELS});

    host.services().withhold(SERVICE_PANELS);
    InterfaceRecord without{};
    // The same missing service makes the handler report an error, but here the result 2 is the
    // only sign.
    EXPECT_EQ(module->activate("MasterInterface", MASTER_INTERFACE_VERSION, &without, nullptr), 2);
    EXPECT_TRUE(host.messages().log().empty());
}

TEST_F(ModuleActivation, GizmoAlwaysSucceedsAndFillsItsTable) {
    for (int version : {0, 3, 4, 5, 99}) {
        // A fresh table each round, so members filled for one version can't hide ones left out for
        // the next.
        GizmoFuncs funcs{};
        GizmoRecord record{nullptr, &funcs};
        EXPECT_EQ(module->activate("MasterGizmo", version, &record, nullptr), 0);
        EXPECT_TRUE(hostsim::missingGizmoMembers(funcs).empty()) << "version " << version;
    }
}

}  // namespace
