// The one font this host writes with: its panels measure their labels in
// it and its pictures (viewports and panels) draw with it, so a label the
// module measures for a panel is as wide as the picture draws it. DejaVu
// Sans at 13 pixels through FreeType, each byte of the host's 8-bit
// character set taken as a Latin-1 character (0xB0 is the degree sign).
//
// It sits with the host core because both the panel service and the
// pictures above it need it.
//
// The font file is looked for beside the running program first, where the
// release archives put it (with its licence), and then at the system's copy
// the build was configured with (HOSTSIM_SYSTEM_FONT): a machine without
// the font package, or Windows, runs the archive as it was tested.
#ifndef HOSTSIM_CORE_FONT_H
#define HOSTSIM_CORE_FONT_H

#include <stdint.h>

#include <array>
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

// The font's file name beside the program, "DejaVuSans.ttf".
const char *fontFileName();

// The files the font is looked for in, first found first used: `folder`'s
// copy (the running program's folder, see programFolder()), then the
// system's.
std::vector<std::string> fontFiles(const std::string &folder);

// All 256 glyphs of the first of some font files that FreeType opens.
struct LoadedFont {
    std::string file;   // the file the glyphs came from; empty when none opened
    std::string error;  // why none opened, naming each file tried; empty when one did
    std::array<Glyph, 256> glyphs;
};
LoadedFont loadFont(const std::vector<std::string> &files);

// The file this program's font was loaded from (fontFiles(programFolder())),
// for the window's own text; empty when none could be loaded.
const std::string &fontFile();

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
