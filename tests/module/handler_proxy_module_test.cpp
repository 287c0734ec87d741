// The handler proxy over a module file: a module whose load reads a stored
// item from a version-1 record, which holds none there, loads a scene file
// with such a record. A strict session holding records to the layout fails
// the load wherever it comes from, a scene file or the window's document,
// and names the call; a plain one lets it pass.
#include <gtest/gtest.h>

#include <string>

#include "hostsim/session/module_session.h"
#include "hostsim/view/view_document.h"
#include "hostsim/world/instances.h"

namespace {

using hostsim::Checking;

const std::string planted = std::string(PLINQ_FIXTURE_DIR) + "/planted_item_in_version_one.so";
const std::string scene = std::string(PLINQ_SOURCE_DIR) + "/scenes/version1_record.scene";

const char *const FINDING =
    "MasterHandler load: read a value of another kind than the well-formed record holds there: "
    "a readU4 met value ";
const char *const FAILURE =
    "instance 1: load failed: load of a well-formed record read a value of another kind than the "
    "record holds there: a readU4 met value ";

// The first misuse the proxy recorded for the handler, or "".
std::string handlerFinding(hostsim::Host &host) {
    for (const std::string &m : host.misuseLog())
        if (m.find("MasterHandler") != std::string::npos) return m;
    return "";
}

// Where a scene file's load is made: the session's scene file, or the
// window's document open.
struct Opening {
    const char *name;
    // Opens the planted module and loads the scene; false with `error`.
    bool (*open)(Checking checking, std::string *error, std::string *finding);
};

bool sceneFile(Checking checking, std::string *error, std::string *finding) {
    hostsim::ModuleSession session(checking);
    if (!session.open(planted, error)) return false;
    session.setWellFormedRecords(true);
    const bool loaded = session.loadSceneFile(scene, error);
    *finding = handlerFinding(session.host());
    return loaded;
}

bool windowDocument(Checking checking, std::string *error, std::string *finding) {
    hostsim::ViewDocument document(checking);
    document.session().setWellFormedRecords(true);
    const bool opened = document.open(planted, scene, 320, 240, error);
    *finding = handlerFinding(document.host());
    return opened;
}

class HandlerProxyModule : public ::testing::TestWithParam<Opening> {};

TEST_P(HandlerProxyModule, StrictFailsTheLoadAndNamesIt) {
    std::string error, finding;
    EXPECT_FALSE(GetParam().open(Checking::Strict, &error, &finding));
    EXPECT_EQ(finding.find(FINDING), 0u) << finding;
    EXPECT_NE(error.find(FAILURE), std::string::npos) << error;
}

TEST_P(HandlerProxyModule, PlainPassesTheLoadOn) {
    std::string error, finding;
    EXPECT_TRUE(GetParam().open(Checking::Plain, &error, &finding)) << error;
    EXPECT_EQ(finding, "");
}

INSTANTIATE_TEST_SUITE_P(Openings, HandlerProxyModule,
                         ::testing::Values(Opening{"sceneFile", sceneFile},
                                           Opening{"windowDocument", windowDocument}),
                         [](const ::testing::TestParamInfo<Opening> &i) {
                             return std::string(i.param.name);
                         });

}  // namespace
