// Texts in the host's reports and refusals, quoted the one way: control and
// 8-bit bytes, quotes and backslashes as \xHH, as scene files write them, so
// that a name from a file never prints its raw bytes. Texts a person reads
// as the module wrote them (the window's log, `info`'s message lines: Latin-1,
// as the module's texts are) keep their bytes between the quotes.
#ifndef HOSTSIM_QUOTE_H
#define HOSTSIM_QUOTE_H

#include <string>

namespace hostsim {

enum class QuoteBytes {
    Escaped,  // control and 8-bit bytes, quotes and backslashes as \xHH
    AsIs,     // every byte as it is
};

// The text in double quotes; null prints as "". Escaped, a std::string
// ends at its first NUL, as a C text does; as is, it keeps every byte.
std::string quoted(const char *text, QuoteBytes bytes = QuoteBytes::Escaped);
std::string quoted(const std::string &text, QuoteBytes bytes = QuoteBytes::Escaped);

// A handle or address as glibc's "%p" writes it ("0x1f", "(nil)"), spelled
// out so that every C runtime writes the same report.
std::string pointerText(const void *p);

// A number as "%g" writes it, a NaN always as "nan": glibc writes one with
// its sign bit set as "-nan", the Windows runtimes as "nan".
std::string numberText(double v);

}  // namespace hostsim

#endif
