// The file dialogs' names and lists: the folder and the parent of a typed
// name, and a folder's entries as the dialog lists them.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "hostsim/view/view_files.h"
#include "support/temp_dir.h"

namespace {

// Checks how the file dialogs split a typed name and list a folder. The name cases are a table of
// path, folder and parent; the list tests read the project's own source tree, found through
// PLINQ_SOURCE_DIR, and a temporary folder with known files.
struct FolderCase {
    std::string path, folder, parent;
};

class ViewFileNames : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ViewFileNames, FolderAndParentOfATypedName) {
    EXPECT_EQ(hostsim::folderOf(GetParam().path), GetParam().folder);
    // Starts from the folder in the table, not from the result of folderOf, so each function is
    // judged by itself.
    EXPECT_EQ(hostsim::parentOf(GetParam().folder), GetParam().parent);
}

// A trailing slash marks the whole name as a folder, a bare name lies in ".", and "/" is its own
// parent.
INSTANTIATE_TEST_SUITE_P(Names, ViewFileNames,
                         ::testing::Values(FolderCase{"a.scene", ".", ".."},
                                           FolderCase{"", ".", ".."},
                                           FolderCase{"scenes/a.scene", "scenes", "."},
                                           FolderCase{"/tmp/x/", "/tmp/x", "/tmp"},
                                           FolderCase{"/a.scene", "/", "/"},
                                           FolderCase{"../b/c.bscene", "../b", ".."}));

TEST(ViewFileList, ShowsFoldersThenSceneFilesOnly) {
    const std::string root = std::string(PLINQ_SOURCE_DIR);
    std::vector<hostsim::FolderEntry> scenes = hostsim::sceneFolder(root + "/scenes");
    // The ".." entry and at least two scenes; stopping here keeps the index below in range.
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].name, "..");
    for (size_t i = 1; i < scenes.size(); ++i) {
        EXPECT_FALSE(scenes[i].folder);
        const std::string &n = scenes[i].name;
        // Both endings are needed: ".bscene" does not contain ".scene", as the b follows the dot.
        EXPECT_TRUE(n.find(".scene") != std::string::npos || n.find(".bscene") != std::string::npos)
            << n;
    }
    // The source folder: its folders, no README or CMakeLists.
    bool sawScenes = false;
    for (const hostsim::FolderEntry &e : hostsim::sceneFolder(root)) {
        EXPECT_TRUE(e.folder) << e.name;
        sawScenes = sawScenes || e.name == "scenes";
    }
    EXPECT_TRUE(sawScenes);
    // A folder that cannot be found lists nothing, not even "..".
    EXPECT_TRUE(hostsim::sceneFolder(root + "/no such folder").empty());
}

TEST(ViewFileList, OpenAlsoShowsRigs) {
    testsupport::TempDir temp;
    ASSERT_TRUE(temp.made()) << "no temporary folder";
    const char *names[] = {"walk.BVH", "face.gltf", "a.scene", "notes.txt", "b.bscene"};
    for (const char *n : names) fclose(fopen(temp.path(n).c_str(), "w"));
    // Joins the names in listed order, each followed by a space, so one comparison checks both
    // choice and order. The files are made in another order than the one expected.
    auto listed = [&](bool rigs) {
        std::string out;
        for (const hostsim::FolderEntry &e : hostsim::sceneFolder(temp.dir(), rigs))
            out += e.name + " ";
        return out;
    };
    EXPECT_EQ(listed(false), ".. a.scene b.bscene ");
    EXPECT_EQ(listed(true), ".. a.scene b.bscene face.gltf walk.BVH ");
}

}  // namespace
