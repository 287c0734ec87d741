/*
 * Formats texts, addresses and numbers for reports so that they read the same on each platform.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include "hostsim/core/quote.h"

namespace hostsim {

std::string quoted(const char *text, QuoteBytes bytes) {
    if (bytes == QuoteBytes::AsIs) return "\"" + std::string(text ? text : "") + "\"";
    std::string out = "\"";
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p;
         ++p) {
        // Quotes and backslashes are escaped too, so the closing quote and each \x stay
        // unambiguous: a"b becomes "a\x22b". Five bytes hold the four characters and the
        // terminator.
        if (*p < 0x20 || *p >= 0x7F || *p == '"' || *p == '\\') {
            char esc[5];
            snprintf(esc, sizeof esc, "\\x%02X", *p);
            out += esc;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out + "\"";
}

std::string quoted(const std::string &text, QuoteBytes bytes) {
    // The escaped form goes through c_str(), which is why it stops at an embedded NUL.
    return bytes == QuoteBytes::AsIs ? "\"" + text + "\"" : quoted(text.c_str());
}

std::string pointerText(const void *p) {
    if (!p) return "(nil)";
    char buf[32];
    snprintf(buf, sizeof buf, "0x%llx",
             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return buf;
}

std::string numberText(double v) {
    char buf[32];
    // fabs clears a NaN's sign bit, while a negative number keeps its minus.
    snprintf(buf, sizeof buf, "%g", isnan(v) ? fabs(v) : v);
    return buf;
}

}  // namespace hostsim
