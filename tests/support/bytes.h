// The bytes of values as they lie in memory, for tests that show a call
// changed nothing (padding included) or that write binary files.
#ifndef PLINQ_TESTS_SUPPORT_BYTES_H
#define PLINQ_TESTS_SUPPORT_BYTES_H

#include <stddef.h>

#include <string>
#include <vector>

namespace testsupport {

// The bytes of the `count` objects at `data`.
template <class T>
std::string bytesOf(const T *data, size_t count = 1) {
    return std::string(reinterpret_cast<const char *>(data), sizeof *data * count);
}

// The bytes of `floats`, one after another (the machine's byte order).
inline std::string bytesOf(const std::vector<float> &floats) {
    return bytesOf(floats.data(), floats.size());
}

}  // namespace testsupport

#endif
