// A test with a fresh folder under /tmp for the files it makes: the folder
// and every file named through path() are removed after the test.
#ifndef PLINQ_TESTS_TEMP_DIR_H
#define PLINQ_TESTS_TEMP_DIR_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/plinq_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        for (const std::string &f : made) unlink(f.c_str());
        rmdir(dir.c_str());
    }
    // A file of the folder, removed after the test.
    std::string path(const std::string &name) {
        made.push_back(dir + "/" + name);
        return made.back();
    }

    std::string dir;
    std::vector<std::string> made;
};

}  // namespace testsupport

#endif
