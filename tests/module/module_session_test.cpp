// The module session over the module file: what it opens, the order in
// which it ends, and what its strict mode holds against a load.
#include <gtest/gtest.h>

#include <string>

#include "hostsim/core/host.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"
#include "support/param_name.h"

namespace {

using hostsim::Checking;
using hostsim::InstanceRecord;
using hostsim::ModuleSession;
using hostsim::RecordValue;

TEST(ModuleSession, OpenInstallsTheHandlerAndNamesItsServer) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    EXPECT_TRUE(session.active());
    ASSERT_NE(session.module(), nullptr);
    EXPECT_EQ(session.server(), "plinq_Sliders");
    EXPECT_TRUE(session.instances().hasHandler());
    EXPECT_NE(session.create(&error), nullptr) << error;
}

TEST(ModuleSession, OpenOfAMissingFileSaysWhichCallFailed) {
    ModuleSession session;
    std::string error;
    EXPECT_FALSE(session.open("/nonexistent/plinq.so", &error));
    EXPECT_NE(error.find("dlopen(/nonexistent/plinq.so)"), std::string::npos) << error;
    EXPECT_FALSE(session.active());
    EXPECT_EQ(session.module(), nullptr);
}

// The banks hear "Quit" while the module is still loaded, are destroyed,
// and only then does the module file close; the host stays for a report.
TEST(ModuleSession, CloseQuitsDestroysTheBanksThenClosesTheModule) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    void *first = session.create(&error);
    void *second = session.create(&error);
    ASSERT_NE(second, nullptr) << error;
    ASSERT_NE(session.gizmo(first, &error), nullptr) << error;
    ASSERT_NE(session.interface(second, &error), nullptr) << error;
    session.instances().clearEventLog();

    session.close();
    int quits = 0;
    for (const hostsim::DeliveredEvent &e : session.instances().eventLog())
        if (e.code == 1 && e.text == "Quit") ++quits;
    EXPECT_EQ(quits, 2);
    EXPECT_TRUE(session.instances().live().empty());
    EXPECT_TRUE(session.gizmoBanks().empty());
    EXPECT_EQ(session.module(), nullptr);
    EXPECT_FALSE(session.active());
    EXPECT_TRUE(session.host().misuseLog().empty()) << session.host().misuseLog().front();
    session.close();  // again: nothing left to end
    EXPECT_TRUE(session.host().misuseLog().empty());
}

TEST(ModuleSession, DestroyEndsTheGizmoAndForgetsTheBank) {
    ModuleSession session;
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    void *bank = session.create(&error);
    ASSERT_NE(bank, nullptr) << error;
    ASSERT_TRUE(session.activateGizmos(&error)) << error;
    ASSERT_EQ(session.gizmoBanks().size(), 1u);
    hostsim::GizmoProxy *gizmo = session.gizmo(bank);
    EXPECT_EQ(session.activeGizmo(bank), gizmo);  // activated once

    EXPECT_TRUE(session.destroy(bank));
    EXPECT_TRUE(session.gizmoBanks().empty());
    EXPECT_EQ(session.activeGizmo(bank), nullptr);
    // The proxy stays with the session: one kept by a caller (a pointer
    // driver, a module holding its drawing access) is never freed memory.
    EXPECT_EQ(gizmo->inst(), bank);
    EXPECT_TRUE(session.newMisuse().empty());
    // A second destroy is the host's misuse, reported once.
    EXPECT_FALSE(session.destroy(bank));
    EXPECT_NE(session.newMisuse().find("is not a live instance"), std::string::npos);
    EXPECT_EQ(session.newMisuse(), "");
}

// A record whose first value is a string where the module reads its
// version number: a plain host lets the load pass (the module keeps its
// default), a strict one fails it only when records are held to the layout.
struct LoadCase {
    const char *name;
    Checking checking;
    bool wellFormed;
    bool loads;
};

class ModuleSessionLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ModuleSessionLoad, OfAValueOfAnotherKind) {
    ModuleSession session(GetParam().checking);
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    session.setWellFormedRecords(GetParam().wellFormed);
    InstanceRecord record;
    record.server = session.server();
    record.values = {RecordValue::str("not a version")};
    void *bank = session.create(&error);
    ASSERT_NE(bank, nullptr) << error;
    error.clear();
    EXPECT_EQ(session.load(bank, record, &error), GetParam().loads) << error;
    if (!GetParam().loads) {
        EXPECT_NE(error.find("a readI4 met value 0 (Str)"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ModuleSessionLoad,
    ::testing::Values(LoadCase{"plain", Checking::Plain, false, true},
                      LoadCase{"plainWellFormed", Checking::Plain, true, true},
                      LoadCase{"strict", Checking::Strict, false, true},
                      LoadCase{"strictWellFormed", Checking::Strict, true, false}),
    testsupport::CaseName());

}  // namespace
