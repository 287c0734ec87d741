// The whole of a file as bytes; empty when it cannot be read.
#ifndef PLINQ_TESTS_SUPPORT_READ_FILE_H
#define PLINQ_TESTS_SUPPORT_READ_FILE_H

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testsupport

#endif
