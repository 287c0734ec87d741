// The handler proxy over a small stand-in handler, linked into a module
// session: the host's instance table calls through it, Plain passes every
// call on, Strict fails the call that misused the protocol and names it,
// and the policy decides whether a finding fails the call.
#include "hostsim/session/handler_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/master_handler.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace {

using hostsim::Checking;
using hostsim::InstanceRecord;
using hostsim::ModuleSession;
using hostsim::OnViolation;
using hostsim::RecordValue;

// The stand-in's instances: what reached them. `greedy` loads read on
// past the record's end, as a load that takes a count on trust does.
struct Bank {
    std::vector<std::string> calls;
    int32_t value = 0;
};
bool greedy = false;
std::vector<std::string> heard;  // every call, on any bank, in order

Bank &bankOf(void *inst, const char *call) {
    heard.push_back(call);
    Bank &b = *static_cast<Bank *>(inst);
    b.calls.push_back(call);
    return b;
}

InstanceFuncs instFuncs() {
    InstanceFuncs f{};
    f.create = [](void *, void *, const char **) -> void * {
        heard.push_back("create");
        return new Bank;
    };
    f.destroy = [](void *inst) {
        heard.push_back("destroy");
        delete static_cast<Bank *>(inst);
    };
    f.copy = [](void *to, void *from) -> const char * {
        Bank &target = bankOf(to, "copy");
        target.value = bankOf(from, "copied").value;
        return nullptr;
    };
    f.load = [](void *inst, const LoadState *state) -> const char * {
        Bank &b = bankOf(inst, "load");
        state->readI4(state->readData, &b.value, 1);
        for (int i = 0; greedy && i < 2000; ++i) state->readI4(state->readData, &b.value, 1);
        return nullptr;
    };
    f.save = [](void *inst, const SaveState *state) -> const char * {
        state->writeI4(state->writeData, &bankOf(inst, "save").value, 1);
        return nullptr;
    };
    f.descln = [](void *inst) -> const char * {
        bankOf(inst, "descln");
        return "a bank";
    };
    return f;
}

InstanceFuncs standInInst;
ItemFuncs standInItem;

int32_t activateStandIn(int32_t, HostGlobalFunc *, void *local, void *) {
    auto *record = static_cast<MasterHandlerRecord *>(local);
    standInInst = instFuncs();
    standInItem = ItemFuncs{};
    standInItem.changeID = [](void *inst, const HostItem *) { bankOf(inst, "changeID"); };
    *record->inst = standInInst;
    *record->item = standInItem;
    record->type = MASTER_TYPE_SCENE;
    record->event = [](void *inst, const MasterAccess *) {
        bankOf(inst, "event");
        return 0.0;
    };
    record->flags = [](void *) { return 2u; };
    return 0;
}

class HandlerProxyTest : public ::testing::TestWithParam<Checking> {
protected:
    HandlerProxyTest() : session(GetParam()) {
        greedy = false;
        heard.clear();
        session.activateLinked(activateStandIn);
        session.setServer("standIn");
    }
    std::vector<std::string> handlerMisuse() {
        std::vector<std::string> found;
        for (const std::string &m : session.host().misuseLog())
            if (m.find("MasterHandler") != std::string::npos) found.push_back(m);
        return found;
    }
    InstanceRecord record(int32_t value) {
        InstanceRecord r;
        r.server = "standIn";
        r.values = {RecordValue::i4(value)};
        return r;
    }

    ModuleSession session;
};

// Whichever level: every call the host and the session make reaches the
// module through the proxy, and a handler that keeps the protocol is
// never named.
TEST_P(HandlerProxyTest, EveryCallOfTheHostReachesTheModuleThroughTheProxy) {
    hostsim::Instances &instances = session.instances();
    ASSERT_NE(session.handler(), nullptr);
    EXPECT_EQ(instances.funcs().load, session.handler()->hostRecord().inst->load);
    EXPECT_NE(instances.funcs().load, standInInst.load);
    EXPECT_EQ(instances.record().event, session.handler()->hostRecord().event);
    EXPECT_NE(instances.record().event, session.handler()->record().event);
    std::string error;
    void *a = session.createLoaded(record(7), &error);
    void *b = session.create(&error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(instances.copy(b, a), "");
    EXPECT_EQ(instances.describe(b), "a bank");
    session.scene().setTime(1.0);
    HostItem item = session.scene().addObject("Arm");
    instances.deliverChangeID({item, item});
    InstanceRecord saved;
    ASSERT_TRUE(session.save(b, &saved, &error)) << error;
    EXPECT_EQ(saved.values, record(7).values);
    EXPECT_TRUE(session.destroy(a));
    EXPECT_EQ(heard, (std::vector<std::string>{"create", "load", "create", "copy", "copied",
                                               "descln", "event", "event", "event", "event",
                                               "changeID", "changeID", "save", "destroy"}));
    EXPECT_TRUE(session.host().misuseLog().empty()) << session.host().misuseLog().front();
}

// A load that reads on after its record ended: Strict fails it wherever
// the record comes from and names the call; Plain lets it pass.
TEST_P(HandlerProxyTest, AGreedyLoadFailsInStrictWhereverItsRecordComesFrom) {
    greedy = true;
    std::string error;
    hostsim::SceneDocument doc;
    doc.instances.push_back(record(3));
    const bool strict = GetParam() == Checking::Strict;
    EXPECT_EQ(session.loadScene(doc, &error), !strict) << error;
    if (strict) {
        EXPECT_EQ(error,
                  "instance 1: load failed: load went on reading after the record's 1 values had "
                  "all been read: 2000 reads past the end");
        EXPECT_TRUE(session.instances().live().empty());
    }
    void *bank = session.create(&error);
    EXPECT_EQ(session.load(bank, record(3), &error), !strict) << error;
    const std::vector<std::string> named = handlerMisuse();
    ASSERT_EQ(named.size(), strict ? 2u : 0u);
    for (const std::string &m : named)
        EXPECT_EQ(m,
                  "MasterHandler load: went on reading after the record's 1 values had all been "
                  "read: 2000 reads past the end");
}

// A call on a bank that is gone: Strict keeps it from the module.
TEST_P(HandlerProxyTest, ACallOnABankThatIsGoneNeverReachesTheModuleInStrict) {
    std::string error;
    void *live = session.create(&error);
    void *gone = session.create(&error);
    ASSERT_NE(gone, nullptr) << error;
    const InstanceFuncs &funcs = session.instances().funcs();
    funcs.destroy(nullptr);  // null is allowed
    if (GetParam() == Checking::Plain) {
        EXPECT_EQ(funcs.descln(live), std::string("a bank"));
        EXPECT_TRUE(handlerMisuse().empty());
        return;
    }
    session.instances().destroy(gone);
    heard.clear();
    EXPECT_STREQ(funcs.descln(gone), nullptr);
    EXPECT_STREQ(funcs.copy(live, gone), "not a live instance");
    EXPECT_TRUE(heard.empty());
    const std::vector<std::string> named = handlerMisuse();
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].find("MasterHandler descln: "), 0u) << named[0];
    EXPECT_NE(named[0].find(" is not a live instance"), std::string::npos) << named[0];
    EXPECT_EQ(named[1].find("MasterHandler copy: "), 0u) << named[1];
    EXPECT_STREQ(funcs.descln(live), "a bank");
}

INSTANTIATE_TEST_SUITE_P(Levels, HandlerProxyTest,
                         ::testing::Values(Checking::Plain, Checking::Strict),
                         [](const ::testing::TestParamInfo<Checking> &i) {
                             return std::string(i.param == Checking::Plain ? "Plain" : "Strict");
                         });

// The policy apart from the level: under Record a finding is recorded and
// the call answers what the module answered.
TEST(HandlerProxyPolicy, RecordNotesTheFindingAndLetsTheCallThrough) {
    ModuleSession session(Checking::Strict, hostsim::HostChoices(), OnViolation::Record);
    greedy = true;
    heard.clear();
    session.activateLinked(activateStandIn);
    EXPECT_EQ(session.handler()->onViolation(), OnViolation::Record);
    std::string error;
    void *bank = session.create(&error);
    InstanceRecord r;
    r.values = {RecordValue::i4(5)};
    EXPECT_TRUE(session.load(bank, r, &error)) << error;
    ASSERT_EQ(session.host().misuseLog().size(), 1u);
    EXPECT_EQ(session.host().misuseLog()[0].find("MasterHandler load: went on reading"), 0u);
    EXPECT_EQ(session.handler()->lastFailure(), session.host().misuseLog()[0]);
    greedy = false;
}

}  // namespace
