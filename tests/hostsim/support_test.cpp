// What tests/support gives every suite: test names made from a case's
// fields, the seeds of a randomised test, a value's bytes and a temporary
// folder that leaves nothing behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/param_name.h"
#include "support/seeds.h"
#include "support/temp_dir.h"

namespace {

// Checks the shared test helpers by calling them directly. The name generators get parameter infos
// built by hand, so no parameterised suite is needed. The seed tests run in a fixture that clears
// an environment variable first and puts it back afterwards. The folder tests look at the disk
// with stat, both while a TempDir lives and after its scope has ended.
bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// ------------------------------------------------------------ test names

struct Titled {
    const char *name;
    const char *title;
};

::testing::TestParamInfo<Titled> infoOf(const char *name, const char *title, size_t index = 0) {
    // Only the two pointers are stored, so name and title must outlive the info; the string
    // literals passed here do.
    return ::testing::TestParamInfo<Titled>(Titled{name, title}, index);
}

TEST(TestNames, AreTheFieldAsItIs) {
    EXPECT_EQ(testsupport::CaseName()(infoOf("Knob_1", "a title")), "Knob_1");
    EXPECT_EQ(testsupport::CaseTitle()(infoOf("Knob_1", "a title")), "a title");
}

TEST(TestNames, ByIndexCountFromCase0) {
    EXPECT_EQ(testsupport::CaseIndex()(infoOf("x", "y", 0)), "case0");
    EXPECT_EQ(testsupport::CaseIndex()(infoOf("x", "y", 12)), "case12");
}

TEST(TestNames, LettersOfDropEverythingElse) {
    // The \xB0 escape ends at z, which is no hex digit, so one non-ASCII byte is tested, and it is
    // dropped like the punctuation.
    EXPECT_EQ(testsupport::lettersAndDigits("a 1-b_C.\xB0z"), "a1bCz");
    EXPECT_EQ(testsupport::lettersAndDigits(" -_"), "");
    EXPECT_EQ(testsupport::LettersOf<testsupport::CaseTitle>()(infoOf("n", "two bones, 1 rig")),
              "twobones1rig");
}

TEST(TestNames, UnderscoredKeepEveryPlace) {
    // One underscore for each byte replaced: the dot and the \xB0 byte give the two before z.
    EXPECT_EQ(testsupport::underscored("a 1-b_C.\xB0z"), "a_1_b_C__z");
    EXPECT_EQ(testsupport::underscored("Az09"), "Az09");
    EXPECT_EQ(testsupport::Underscored<testsupport::CaseName>()(infoOf("x/y.scene", "t")),
              "x_y_scene");
}

// ------------------------------------------------------------ seeds

class Seeds : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied before unsetenv, which may invalidate the pointer from getenv. The flag tells a
        // variable set to an empty string from one not set.
        if (const char *s = getenv("PLINQ_MODEL_SEED")) kept = s, had = true;
        unsetenv("PLINQ_MODEL_SEED");
    }
    void TearDown() override {
        if (had)
            setenv("PLINQ_MODEL_SEED", kept.c_str(), 1);
        else
            unsetenv("PLINQ_MODEL_SEED");
    }
    std::string kept;
    bool had = false;
};

TEST_F(Seeds, AreCountOfThemStepApartFromTheFirst) {
    // First plus i times step: 7, 7 + 104729 = 104736, 7 + 2 * 104729 = 209465.
    EXPECT_EQ(testsupport::seeds(7, 104729, 3), (std::vector<unsigned>{7, 104736, 209465}));
    EXPECT_EQ(testsupport::seeds(1000, 7919, 1), std::vector<unsigned>{1000});
    EXPECT_TRUE(testsupport::seeds(1, 1, 0).empty());
}

TEST_F(Seeds, TheEnvironmentReplaysOneSeed) {
    setenv("PLINQ_MODEL_SEED", "4242", 1);
    // The count of 32 is overruled too: a replay gives a single seed.
    EXPECT_EQ(testsupport::seeds(7, 104729, 32), std::vector<unsigned>{4242});
}

// ------------------------------------------------------------ bytes

TEST(BytesOf, AreTheValuesAsTheyLieInMemory) {
    const float one = 1.0f;
    // The length is given because the literal starts with zero bytes, where a plain C string would
    // end. The order expected is little-endian: 1.0f is 0x3F800000, lowest byte first.
    EXPECT_EQ(testsupport::bytesOf(&one), std::string("\0\0\x80\x3F", 4));
    const std::vector<float> two = {1.0f, -2.0f};
    EXPECT_EQ(testsupport::bytesOf(two), std::string("\0\0\x80\x3F\0\0\0\xC0", 8));
    const int pair[2] = {1, 2};
    // The second argument counts elements, not bytes.
    EXPECT_EQ(testsupport::bytesOf(pair, 2).size(), 2 * sizeof(int));
    EXPECT_EQ(testsupport::bytesOf(pair, 2).substr(sizeof(int)), testsupport::bytesOf(&pair[1]));
}

// ------------------------------------------------------------ temporary folders

TEST(TempDir, RemovesItsFilesAndFoldersAndItself) {
    // Declared outside the block so the paths outlive the TempDir and can be looked up after its
    // destructor has run.
    std::string dir, file, inner, deeper, deepFile;
    {
        testsupport::TempDir temp;
        ASSERT_TRUE(temp.made());
        dir = temp.dir();
        EXPECT_EQ(dir.rfind("/tmp/", 0), 0u) << dir;
        EXPECT_TRUE(exists(dir));
        file = temp.path("a.scene");
        EXPECT_EQ(file, dir + "/a.scene");
        // The unnamed stream closes at the end of the statement, so the file is on disk before the
        // folder is removed.
        std::ofstream(file) << "x";
        inner = temp.folder("in");
        EXPECT_EQ(inner, dir + "/in");
        // mkdir fails on an existing path, so a result of 0 also shows that folder() only names
        // the folder and leaves making it to the caller.
        ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
        deeper = temp.folder("in/deeper");  // named after the folder it is in
        ASSERT_EQ(mkdir(deeper.c_str(), 0700), 0);
        deepFile = temp.path("in/deeper/b.png");
        std::ofstream(deepFile) << "y";
        ASSERT_TRUE(exists(deepFile));
    }
    for (const std::string &p : {deepFile, deeper, inner, file, dir}) EXPECT_FALSE(exists(p)) << p;
}

TEST(TempDir, EachIsAFolderOfItsOwn) {
    // Both live at once, so the second cannot reuse a name the first has given up.
    testsupport::TempDir a, b;
    ASSERT_TRUE(a.made());
    ASSERT_TRUE(b.made());
    EXPECT_NE(a.dir(), b.dir());
}

class TempDirFixture : public testsupport::TempDirTest {};

TEST_F(TempDirFixture, GivesTheTestItsFolder) {
    EXPECT_TRUE(exists(dir));
    EXPECT_EQ(path("x"), dir + "/x");
    EXPECT_EQ(folder("f"), dir + "/f");
}

}  // namespace
