// The font the host's panels draw with, and text measured in it. The panel
// service's textWidth and the panel pictures both use this, so a width the
// module measures is the width that is drawn.
#ifndef HOSTSIM_PANEL_FONT_H
#define HOSTSIM_PANEL_FONT_H

namespace hostsim {

// Pixel size (em height) of the panel font.
constexpr int PANEL_FONT_PX = 13;

// Width in whole pixels of `text` (bytes of the host's 8-bit character set,
// read as Latin-1) in the panel font: the sum of the rounded advances.
// Control bytes below 0x20 take no room. 0 for null or empty text, and 0
// for every text when the font cannot be loaded (see panelFontError).
int panelTextPixels(const char *text);

// Why the font could not be loaded; empty while it is fine.
const char *panelFontError();

}  // namespace hostsim

#endif
