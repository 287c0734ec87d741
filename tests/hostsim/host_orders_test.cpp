// The host orders as a module sees them: a linked handler writes down every
// create, load, changeID and event it gets, with the ids the scene's items
// have at that moment and the ids each bank stores, for a scene loaded
// items first, banks first, merged into an empty scene, merged into an open
// one (ModuleSession::mergeScene) and through "LoadItemsFrom FILE".
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "host/command.h"
#include "host/master_handler.h"
#include "hostsim/core/host.h"
#include "hostsim/core/host_choices.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"
#include "support/temp_dir.h"

namespace {

using hostsim::HostChoices;
using hostsim::HostOrder;
using hostsim::ModuleSession;
using hostsim::SceneDocument;

// ---------------------------------------------------------- the handler

// A bank stores item ids, as a slider stores its owner: its record is an I4
// count and then that many ids; changeID carries them pair by pair, in the
// order given, as the contract says pairs are applied.
struct Bank {
    // Taken from the incremented banksMade, so banks count from 1 in the order they are made; it
    // opens or labels the recorded lines, which tells one bank's calls from another's.
    int number;
    // Filled by load from the record and then rewritten in place by changeID, so comparing the two
    // shows whether renumbering reached this bank.
    std::vector<uint32_t> stored;
};

// The handler's callbacks are plain functions that get no pointer to the test, so what they record
// has to sit at namespace scope. SetUp empties it, and a test clears it again when just the lines
// of a later step matter.
std::vector<std::string> heard;
// Borrowed from the session that session() makes. items() dereferences it without a check, so it
// must be set before a scene is loaded or an instance is created.
hostsim::Scene *sceneSeen = nullptr;
int banksMade = 0;

// Joins with single spaces and no trailing one: two ids give "[1 2]", an empty list gives "[]".
// The expected lines in the tests depend on this exact form.
std::string ids(const std::vector<uint32_t> &list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) out += (i ? " " : "") + std::to_string(list[i]);
    return out + "]";
}

// An item handle carries its id as the pointer value itself, so the handle made from 1 gives id 1;
// nothing is dereferenced here.
uint32_t idOf(HostItem item) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
}

// Reads the scene at the moment of the call, not a copy taken earlier. That is how a recorded line
// shows whether the items were already placed when the callback came.
std::string items() {
    std::vector<uint32_t> live;
    for (HostItem item : sceneSeen->items()) live.push_back(idOf(item));
    return "items " + ids(live);
}

// The new bank belongs to the caller through the returned pointer until destroy is called with it.
// Its list starts empty, and load fills it afterwards.
void *create(void *, void *, const char **) {
    Bank *bank = new Bank{++banksMade, {}};
    heard.push_back("create " + std::to_string(bank->number) + " " + items());
    return bank;
}

// Records nothing, so closing a session adds no line to what the tests compare.
void destroy(void *inst) {
    delete static_cast<Bank *>(inst);
}

// Reads the count first and then that many ids, mirroring save. The line is recorded before a
// later changeID can change the list, so it shows the ids as the record holds them: "I4 3" and "I4
// 1 2 3" give "stores [1 2 3]".
const char *load(void *inst, const LoadState *ls) {
    Bank *bank = static_cast<Bank *>(inst);
    int32_t count = 0;
    ls->readI4(ls->readData, &count, 1);
    // A count of zero or less gives an empty vector and no second read; count starts at 0, so a
    // read that leaves it alone ends the same way.
    std::vector<int32_t> read(count > 0 ? count : 0);
    if (count > 0) ls->readI4(ls->readData, read.data(), count);
    bank->stored.assign(read.begin(), read.end());
    heard.push_back("load " + std::to_string(bank->number) + " " + items() + " stores " +
                    ids(bank->stored));
    return nullptr;
}

// Writes the same layout that load reads, and leaves out the second value when the list is empty,
// as load does not ask for one then. The saved text can therefore match the scene that was loaded.
const char *save(void *inst, const SaveState *ss) {
    Bank *bank = static_cast<Bank *>(inst);
    const int32_t count = static_cast<int32_t>(bank->stored.size());
    ss->writeI4(ss->writeData, &count, 1);
    std::vector<int32_t> out(bank->stored.begin(), bank->stored.end());
    if (count > 0) ss->writeI4(ss->writeData, out.data(), count);
    return nullptr;
}

const char *copy(void *, void *) {
    return nullptr;
}

const char *describe(void *) {
    return "bank";
}

// The array is flat, old id then new id, and each pair runs over the whole list before the next
// one. Hence order matters: 3->4, 2->3, 1->2 turns [1 2 3] into [1 2 4], [1 3 4] and [2 3 4],
// while the ascending order would turn it into [2 2 3], [3 3 3] and [4 4 4].
void changeID(void *inst, const HostItem *pairs) {
    Bank *bank = static_cast<Bank *>(inst);
    std::string line = "changeID " + std::to_string(bank->number);
    // A null in the old-id place ends the list; the bound of 2000 entries ends it after 1000 pairs
    // if no null has come by then.
    for (int i = 0; pairs[i] && i < 2000; i += 2) {
        const uint32_t from = idOf(pairs[i]), to = idOf(pairs[i + 1]);
        line += " " + std::to_string(from) + "->" + std::to_string(to);
        for (uint32_t &id : bank->stored)
            if (id == from) id = to;
    }
    heard.push_back(line);
}

// Builds one line from the event code, the bank, the items present and the ids stored, so a test
// can see that renumbering came before event 278.
double event(void *inst, const MasterAccess *access) {
    const Bank *bank = static_cast<const Bank *>(inst);
    std::string line = "event " + std::to_string(access->eventCode) + " to " +
                       std::to_string(bank->number) + " " + items() + " stores " +
                       ids(bank->stored);
    // std::to_string writes six decimals, so 0.5 is "0.500000" and its first four characters are
    // "0.50".
    if (access->eventCode == MASTER_EVENT_TIME)
        line += " time " + std::to_string(sceneSeen->time()).substr(0, 4);
    // eventData is read as a C string for command events alone; for other codes it is left
    // untouched.
    if (access->eventCode == MASTER_EVENT_COMMAND)
        line += " \"" + std::string(static_cast<const char *>(access->eventData)) + "\"";
    heard.push_back(line);
    return 0;
}

unsigned flags(void *) {
    return 2;  // event 278 wanted
}

// Filled by position, so the entries must keep the order of the struct's members. Swapping two
// functions of the same signature would still compile.
InstanceFuncs instanceFuncs = {nullptr, create, destroy, copy, load, save, describe};
ItemFuncs itemFuncs = {nullptr, changeID};

// Hands the host pointers to the two tables above. They have static storage, so they outlive the
// sessions that the tests make.
int32_t activate(int32_t, HostGlobalFunc *, void *local, void *) {
    *static_cast<MasterHandlerRecord *>(local) = {&instanceFuncs, &itemFuncs, MASTER_TYPE_SCENE,
                                                  event, flags};
    return AFUNC_OK;
}

// ---------------------------------------------------------- the scenes

// Two objects at time 0.5 and two banks storing item 1, and items 2 and 1.
const char *const TWO_ITEMS =
    "plinq-scene 2\n"
    "time 0.5\n"
    "object 1 \"A\" group 1\n"
    "object 2 \"B\" group 2\n"
    "channel \"Position.X\" in 1 distance\n"
    "instance \"rec\" {\n"
    "  I4 1\n"
    "  I4 1\n"
    "}\n"
    "instance \"rec\" {\n"
    "  I4 2\n"
    "  I4 2 1\n"
    "}\n"
    "end\n";

// Three items and a bank storing each of them: merged after one item, file
// ids 1, 2, 3 become 2, 3, 4, so pairs in ascending order would carry the
// first id on to 4.
const char *const ONE_ITEM =
    "plinq-scene 2\n"
    "object 1 \"Base\" group 1\n"
    "instance \"rec\" {\n"
    "  I4 1\n"
    "  I4 1\n"
    "}\n"
    "end\n";
// Its clock of 2 differs from the open scene's 0, so a merge that took over the file's time would
// show. The bone names object 1 as its owner, so that reference has to be renumbered along with
// the ids.
const char *const THREE_ITEMS =
    "plinq-scene 2\n"
    "time 2\n"
    "object 1 \"X\" group 1\n"
    "bone 2 \"Xb\" object 1 parent 1 group 2\n"
    "light 3 \"L\" group 3\n"
    "instance \"rec\" {\n"
    "  I4 3\n"
    "  I4 1 2 3\n"
    "}\n"
    "end\n";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value: a parse error
// marks the test as failed, and the document is still returned.
SceneDocument parsed(const char *text) {
    SceneDocument doc;
    std::string error;
    EXPECT_TRUE(hostsim::parseScene(text, &doc, &error)) << error;
    return doc;
}

class HostOrders : public testsupport::TempDirTest {
protected:
    // The recording state outlives a single test, so without this reset the lines and bank numbers
    // of one test would run on into the next.
    void SetUp() override {
        TempDirTest::SetUp();
        heard.clear();
        banksMade = 0;
    }
    // The sessions are locals of the test bodies and are gone by now, so the pointer into the last
    // one must not be kept.
    void TearDown() override {
        sceneSeen = nullptr;
        TempDirTest::TearDown();
    }
    // A session with the recording handler linked, its scene watched.
    std::unique_ptr<ModuleSession> session(HostChoices choices = HostChoices()) {
        std::unique_ptr<ModuleSession> s(new ModuleSession(hostsim::Checking::Strict, choices));
        EXPECT_EQ(s->activateLinked(activate), AFUNC_OK);
        s->setServer("rec");
        // Set after the handler is linked but before a scene is loaded, since create and load read
        // it through items(). It stays valid when the unique_ptr is returned, because the session
        // object itself does not move.
        sceneSeen = &s->scene();
        return s;
    }
    // Writes as text so that a mismatch is readable. The tests compare it with the parsed original
    // put through the same writer, so the layout of the literals does not matter.
    std::string saved(ModuleSession &s) {
        SceneDocument doc;
        std::string error;
        EXPECT_TRUE(s.saveScene(&doc, &error)) << error;
        return hostsim::writeScene(doc, hostsim::SceneEncoding::Text);
    }
};

HostChoices order(HostOrder o) {
    HostChoices c;
    c.order = o;
    return c;
}

TEST_F(HostOrders, ItemsFirstPlacesTheItemsThenLoadsTheBanksThenSends278) {
    const std::vector<std::string> want = {
        "create 1 items [1 2]",
        "load 1 items [1 2] stores [1]",
        "create 2 items [1 2]",
        "load 2 items [1 2] stores [2 1]",
        "event 278 to 1 items [1 2] stores [1]",
        "event 278 to 2 items [1 2] stores [2 1]",
    };
    // The same list is expected from a named ItemsFirst and from default choices, which pins down
    // what the default order is.
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "items-first named" : "the default");
        // SetUp runs once per test, not once per pass. Without this reset the second pass would
        // number its banks 3 and 4 and append to the first pass's lines.
        heard.clear();
        banksMade = 0;
        auto s = session(named ? order(HostOrder::ItemsFirst) : HostChoices());
        std::string error;
        ASSERT_TRUE(s->loadScene(parsed(TWO_ITEMS), &error)) << error;
        EXPECT_EQ(heard, want);
        EXPECT_EQ(s->scene().time(), 0.5);
        EXPECT_EQ(saved(*s), hostsim::writeScene(parsed(TWO_ITEMS), hostsim::SceneEncoding::Text));
        EXPECT_EQ(s->newMisuse(), "");
        EXPECT_TRUE(s->instances().changeIDLog().empty());
    }
}

TEST_F(HostOrders, BanksFirstLoadsTheBanksIntoAnEmptySceneThen278AndTheTime) {
    auto s = session(order(HostOrder::BanksFirst));
    std::string error;
    ASSERT_TRUE(s->loadScene(parsed(TWO_ITEMS), &error)) << error;
    // Both banks are loaded while the item list is still empty, and the items are there by event
    // 278. Event 2 follows for both banks, carrying the scene's time. The comparison is exact, so
    // a changeID line would fail it.
    const std::vector<std::string> want = {
        "create 1 items []",
        "load 1 items [] stores [1]",
        "create 2 items []",
        "load 2 items [] stores [2 1]",
        "event 278 to 1 items [1 2] stores [1]",
        "event 278 to 2 items [1 2] stores [2 1]",
        "event 2 to 1 items [1 2] stores [1] time 0.50",
        "event 2 to 2 items [1 2] stores [2 1] time 0.50",
    };
    EXPECT_EQ(heard, want);
    EXPECT_EQ(saved(*s), hostsim::writeScene(parsed(TWO_ITEMS), hostsim::SceneEncoding::Text));
    EXPECT_EQ(s->newMisuse(), "");
}

TEST_F(HostOrders, MergeIntoAnEmptySceneKeepsTheIdsAndSendsNoChangeID) {
    auto s = session(order(HostOrder::Merge));
    std::string error;
    ASSERT_TRUE(s->loadScene(parsed(TWO_ITEMS), &error)) << error;
    // The same lines as items first: with no items in the way, file ids 1 and 2 stay 1 and 2, so
    // there is nothing to renumber.
    const std::vector<std::string> want = {
        "create 1 items [1 2]",
        "load 1 items [1 2] stores [1]",
        "create 2 items [1 2]",
        "load 2 items [1 2] stores [2 1]",
        "event 278 to 1 items [1 2] stores [1]",
        "event 278 to 2 items [1 2] stores [2 1]",
    };
    EXPECT_EQ(heard, want);
    EXPECT_TRUE(s->instances().changeIDLog().empty());
    // The file's clock came with it into the empty scene.
    EXPECT_EQ(s->scene().time(), 0.5);
    EXPECT_EQ(saved(*s), hostsim::writeScene(parsed(TWO_ITEMS), hostsim::SceneEncoding::Text));
}

TEST_F(HostOrders, MergeIntoAnOpenSceneRenumbersForTheMergedBanksAlone) {
    auto s = session();
    std::string error;
    ASSERT_TRUE(s->loadScene(parsed(ONE_ITEM), &error)) << error;
    // Drops the lines of the first load but leaves banksMade at 1, which is why the merged bank is
    // number 2 below.
    heard.clear();
    ASSERT_TRUE(s->mergeScene(parsed(THREE_ITEMS), &error)) << error;
    // Bank 1 stores id 1, which is also an old id in the pairs. Had the pairs reached it, its list
    // would have become [2]; it must still read [1], as its item did not move.
    const std::vector<std::string> want = {
        // The new items come after the scene's own before the bank is made.
        "create 2 items [1 2 3 4]",
        // Its record as the file holds it: the file's ids.
        "load 2 items [1 2 3 4] stores [1 2 3]",
        // Descending file ids: no id is carried twice.
        "changeID 2 3->4 2->3 1->2",
        "event 278 to 1 items [1 2 3 4] stores [1]",
        "event 278 to 2 items [1 2 3 4] stores [2 3 4]",
    };
    EXPECT_EQ(heard, want);
    ASSERT_EQ(s->instances().changeIDLog().size(), 1u);
    // The open scene keeps its clock; the merged items keep their kinds,
    // names and bone.
    EXPECT_EQ(s->scene().time(), 0.0);
    hostsim::Scene &scene = s->scene();
    ASSERT_EQ(scene.itemCount(), 4);
    // File ids 1, 2 and 3 now sit at 2, 3 and 4, so the object is looked up as 2, the bone as 3
    // and the light as 4.
    EXPECT_STREQ(scene.itemName(scene.itemById(2)), "X");
    EXPECT_EQ(scene.itemType(scene.itemById(3)), ITEM_BONE);
    EXPECT_EQ(scene.boneObject(scene.itemById(3)), scene.itemById(2));
    EXPECT_EQ(scene.itemType(scene.itemById(4)), ITEM_LIGHT);
    EXPECT_EQ(s->newMisuse(), "");
}

TEST_F(HostOrders, LoadItemsFromMergesAFileAfterItsEvent1) {
    auto s = session();
    std::string error;
    ASSERT_TRUE(s->loadScene(parsed(ONE_ITEM), &error)) << error;
    const std::string file = path("three.scene");
    // Written in the binary encoding, so the command is exercised on a file that is not the text
    // form used by the literals.
    ASSERT_TRUE(
        hostsim::writeSceneFile(file, parsed(THREE_ITEMS), hostsim::SceneEncoding::Binary, &error))
        << error;
    heard.clear();
    auto *command = reinterpret_cast<CommandFunc *>(s->host().globalLookup(SERVICE_COMMAND, 0));
    ASSERT_NE(command, nullptr);
    const std::string line = "LoadItemsFrom " + file;
    EXPECT_EQ(command(line.c_str()), 1);
    // The command event comes while the scene still has its one item, so the open bank hears of
    // the command before its effect. The remaining lines match those of mergeScene.
    const std::vector<std::string> want = {
        "event 1 to 1 items [1] stores [1] \"" + line + "\"",
        "create 2 items [1 2 3 4]",
        "load 2 items [1 2 3 4] stores [1 2 3]",
        "changeID 2 3->4 2->3 1->2",
        "event 278 to 1 items [1 2 3 4] stores [1]",
        "event 278 to 2 items [1 2 3 4] stores [2 3 4]",
    };
    EXPECT_EQ(heard, want);
    ASSERT_FALSE(s->scene().commandLog().empty());
    EXPECT_EQ(s->scene().commandLog().back().status, "ok");
}

struct RefusedLoad {
    const char *line;    // "%s" stands for a file of the test's folder that is not there
    const char *status;  // what the logged status holds ("%s" likewise)
};

// Derives from HostOrders so that the parameterised cases get the same reset, session and
// temporary folder.
class LoadItemsFromRefused : public HostOrders,
                             public ::testing::WithParamInterface<RefusedLoad> {};

TEST_P(LoadItemsFromRefused, AnswersZeroAndSendsNothing) {
    auto s = session();
    std::string error;
    ASSERT_TRUE(s->loadScene(parsed(ONE_ITEM), &error)) << error;
    heard.clear();
    // The path is built but no file is made there, so the reader has to fail on it.
    const std::string missing = dir + "/none.scene";
    char line[512];
    // The parameter is itself the format. A line without "%s" ignores the extra argument, so one
    // call serves the cases with a path and those without.
    snprintf(line, sizeof line, GetParam().line, missing.c_str());
    char status[512];
    snprintf(status, sizeof status, GetParam().status, missing.c_str());
    auto *command = reinterpret_cast<CommandFunc *>(s->host().globalLookup(SERVICE_COMMAND, 0));
    EXPECT_EQ(command(line), 0);
    EXPECT_TRUE(heard.empty());
    ASSERT_EQ(s->scene().commandLog().size(), 1u);
    // Looks for a part of the status, since the reader's error may say more than the path it
    // names.
    EXPECT_NE(s->scene().commandLog()[0].status.find(status), std::string::npos)
        << s->scene().commandLog()[0].status;
    EXPECT_EQ(s->scene().itemCount(), 1);
}

// Covers a command with no argument, one with nothing but spaces after it, and one naming a file
// that is not there.
INSTANTIATE_TEST_SUITE_P(Lines, LoadItemsFromRefused,
                         ::testing::Values(RefusedLoad{"LoadItemsFrom", "bad arguments"},
                                           RefusedLoad{"LoadItemsFrom   ", "bad arguments"},
                                           RefusedLoad{"LoadItemsFrom %s",
                                                       "%s"}));  // the reader's error names it

// The command must answer 0 and log why, even though nothing has been set up to read files.
TEST_F(HostOrders, LoadItemsFromWithoutALoaderIsRefused) {
    hostsim::Host host;  // a scene with no session to read files
    auto *command = reinterpret_cast<CommandFunc *>(host.globalLookup(SERVICE_COMMAND, 0));
    EXPECT_EQ(command("LoadItemsFrom a.scene"), 0);
    ASSERT_EQ(host.scene().commandLog().size(), 1u);
    EXPECT_EQ(host.scene().commandLog()[0].status, "no scene loader");
}

TEST_F(HostOrders, ChangeIDToAGivenSetReachesThoseInstancesAlone) {
    auto s = session();
    hostsim::Instances &instances = s->instances();
    void *a = instances.create();
    void *b = instances.create();
    void *c = instances.create();
    ASSERT_TRUE(a && b && c);
    heard.clear();
    // The scene is empty, so these handles are built straight from ids 1 and 2; the handler just
    // needs their numeric values.
    const HostItem one = reinterpret_cast<HostItem>(uintptr_t{1});
    const HostItem two = reinterpret_cast<HostItem>(uintptr_t{2});
    // The set names the third and then the first instance. The lines come back in that order, not
    // in order of creation, and the second instance gets none.
    instances.deliverChangeID({one, two}, {c, a});
    EXPECT_EQ(heard, (std::vector<std::string>{"changeID 3 1->2", "changeID 1 1->2"}));
    heard.clear();
    instances.deliverChangeID({}, {a});  // no pairs: nothing sent
    EXPECT_TRUE(heard.empty());
}

}  // namespace
