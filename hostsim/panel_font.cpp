/*
 * Measures panel text by adding up whole-pixel advances from a table that FreeType fills on first
 * use. If the font cannot be loaded, the table stays at zero and keeps a message beside it.
 */
#include "hostsim/panel_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace hostsim {

namespace {

// Advances of the 256 byte values, measured once. Panels measure labels
// every time they are built, so the glyphs are not loaded over and over.
struct AdvanceTable {
    int advance[256] = {};
    std::string error;

    AdvanceTable() {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library)) {
            error = "FreeType could not start";
            return;
        }
        if (FT_New_Face(library, HOSTSIM_FONT, 0, &face)) {
            error = std::string("cannot load the panel font ") + HOSTSIM_FONT;
        } else if (FT_Set_Pixel_Sizes(face, 0, PANEL_FONT_PX)) {
            error = "the panel font has no scalable outlines";
        } else {
            for (int c = 0x20; c < 256; ++c) {
                if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT)) continue;
                // FreeType gives advances in 64ths of a pixel, so adding 32 before the shift
                // rounds to the nearest: 7.5 pixels is 480, and (480 + 32) >> 6 is 8.
                advance[c] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
            }
        }
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

const AdvanceTable &advances() {
    static const AdvanceTable table;
    return table;
}

}  // namespace

int panelTextPixels(const char *text) {
    if (!text) return 0;
    const AdvanceTable &table = advances();
    int width = 0;
    // Read as unsigned because a plain char may be negative from 0x80 up, which would index before
    // the table.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
        width += table.advance[*p];
    return width;
}

const char *panelFontError() { return advances().error.c_str(); }

}  // namespace hostsim
