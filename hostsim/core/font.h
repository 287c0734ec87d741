// The one font this host writes with: its panels measure their labels in
// it and its pictures (viewports and panels) draw with it, so a label the
// module measures for a panel is as wide as the picture draws it. DejaVu
// Sans at 13 pixels through FreeType, each byte of the host's 8-bit
// character set taken as a Latin-1 character (0xB0 is the degree sign).
//
// It sits with the host core because both the panel service and the
// pictures above it need it.
#ifndef HOSTSIM_CORE_FONT_H
#define HOSTSIM_CORE_FONT_H

#include <stdint.h>

#include <string>
#include <vector>

namespace hostsim {

// Pixel size (em height) of the font.
constexpr int PANEL_FONT_PX = 13;

// One character as drawn: its coverage bitmap and where it sits.
struct Glyph {
    int left = 0, top = 0;  // bitmap offset from the pen on the baseline
    int width = 0, rows = 0;
    int advance = 0;                // whole pixels
    std::vector<uint8_t> coverage;  // width * rows, 0..255
};

// The glyph of byte `c`; bytes below 0x20 (and every byte when the font
// did not load) have an empty glyph with no advance.
const Glyph &fontGlyph(unsigned char c);

// Width in whole pixels of `text` in the font: the sum of the rounded
// advances; bytes below 0x20 take no room.
int fontTextPixels(const std::string &text);

// The same for the panels (bytes of the host's 8-bit character set,
// read as Latin-1). 0 for null or empty text, and 0
// for every text when the font cannot be loaded (see panelFontError).
int panelTextPixels(const char *text);

// Why the font could not be loaded; empty while it is fine.
std::string panelFontError();
// Whether it loaded: the same as an empty panelFontError(), without a copy.
bool fontLoaded();

}  // namespace hostsim

#endif
