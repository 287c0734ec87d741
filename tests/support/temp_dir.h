// A fresh folder under /tmp for the files a test makes: the folder, every
// file named through path() and every folder named through folder() are
// removed when it goes (the files first, then the folders, the last named
// first, then the folder itself).
#ifndef PLINQ_TESTS_TEMP_DIR_H
#define PLINQ_TESTS_TEMP_DIR_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/plinq_test_XXXXXX";
        if (mkdtemp(tmpl)) dir_ = tmpl;
    }
    ~TempDir() {
        for (const std::string &f : files_) unlink(f.c_str());
        for (auto d = folders_.rbegin(); d != folders_.rend(); ++d) rmdir(d->c_str());
        if (made()) rmdir(dir_.c_str());
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // False when no folder could be made.
    bool made() const { return !dir_.empty(); }
    const std::string &dir() const { return dir_; }

    // A file of the folder, removed with it.
    std::string path(const std::string &name) {
        files_.push_back(dir_ + "/" + name);
        return files_.back();
    }
    // A folder inside the folder (made by the caller), removed after its files.
    std::string folder(const std::string &name) {
        folders_.push_back(dir_ + "/" + name);
        return folders_.back();
    }

private:
    std::string dir_;
    std::vector<std::string> files_;
    std::vector<std::string> folders_;
};

// A test with its own TempDir: `dir` is the folder's path.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_ = std::make_unique<TempDir>();
        ASSERT_TRUE(temp_->made()) << "no temporary folder";
        dir = temp_->dir();
    }
    void TearDown() override { temp_.reset(); }
    std::string path(const std::string &name) { return temp_->path(name); }
    std::string folder(const std::string &name) { return temp_->folder(name); }

    std::string dir;

private:
    std::unique_ptr<TempDir> temp_;
};

}  // namespace testsupport

#endif
