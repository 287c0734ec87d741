// The font the host's panels draw with, and text measured in it. It is the
// rasteriser's font at the same size, so a label the module measures for a
// panel is as wide as the panel picture and the viewports draw it.
#ifndef HOSTSIM_PANEL_FONT_H
#define HOSTSIM_PANEL_FONT_H

#include <string>

namespace hostsim {

// Pixel size (em height) of the panel font.
constexpr int PANEL_FONT_PX = 13;

// Width in whole pixels of `text` (bytes of the host's 8-bit character set,
// read as Latin-1) in the panel font: the sum of the rounded advances.
// Control bytes below 0x20 take no room. 0 for null or empty text, and 0
// for every text when the font cannot be loaded (see panelFontError).
int panelTextPixels(const char *text);

// Why the font could not be loaded; empty while it is fine.
std::string panelFontError();

}  // namespace hostsim

#endif
