// Texts in the host's reports and refusals, quoted the one way: control and
// 8-bit bytes, quotes and backslashes as \xHH, as scene files write them, so
// that a name from a file never prints its raw bytes.
#ifndef HOSTSIM_QUOTE_H
#define HOSTSIM_QUOTE_H

#include <string>

namespace hostsim {

// The text in double quotes; null prints as "".
std::string quoted(const char *text);
inline std::string quoted(const std::string &text) {
    return quoted(text.c_str());
}

// A handle or address as glibc's "%p" writes it ("0x1f", "(nil)"), spelled
// out so that every C runtime writes the same report.
std::string pointerText(const void *p);

// A number as "%g" writes it, a NaN always as "nan": glibc writes one with
// its sign bit set as "-nan", the Windows runtimes as "nan".
std::string numberText(double v);

}  // namespace hostsim

#endif
