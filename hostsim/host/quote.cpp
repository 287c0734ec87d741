/*
 * Puts text in double quotes, with quotes, backslashes and bytes outside printable ASCII as two
 * hex digits: a tab becomes \x09. Null reads as empty text.
 */
#include <stdio.h>

#include "hostsim/host/quote.h"

namespace hostsim {

std::string quoted(const char *text) {
    std::string out = "\"";
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p;
         ++p) {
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

}  // namespace hostsim
