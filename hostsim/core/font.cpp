#include "hostsim/core/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

namespace hostsim {

namespace {

// All 256 byte values rendered once: a draw of a full bank has a few
// hundred texts, and loading glyphs again for each would dominate.
struct GlyphCache {
    std::array<Glyph, 256> glyphs;
    std::string error;

    GlyphCache() {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library)) {
            error = "FreeType could not start";
            return;
        }
        if (FT_New_Face(library, HOSTSIM_FONT, 0, &face)) {
            error = std::string("cannot load the viewport font ") + HOSTSIM_FONT;
        } else if (FT_Set_Pixel_Sizes(face, 0, PANEL_FONT_PX)) {
            error = "the viewport font has no scalable outlines";
        } else {
            for (int c = 0x20; c < 256; ++c) {
                // Latin-1: the byte is the Unicode code point.
                if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER)) continue;
                const FT_GlyphSlot slot = face->glyph;
                Glyph &g = glyphs[static_cast<size_t>(c)];
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.width = static_cast<int>(slot->bitmap.width);
                g.rows = static_cast<int>(slot->bitmap.rows);
                g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
                g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
                for (int y = 0; y < g.rows; ++y)
                    for (int x = 0; x < g.width; ++x)
                        g.coverage[static_cast<size_t>(y * g.width + x)] =
                            slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            }
        }
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

const GlyphCache &glyphCache() {
    static const GlyphCache cache;
    return cache;
}

}  // namespace

const Glyph &fontGlyph(unsigned char c) {
    return glyphCache().glyphs[c];
}

int fontTextPixels(const std::string &text) {
    const GlyphCache &cache = glyphCache();
    int width = 0;
    for (unsigned char c : text)
        if (c >= 0x20) width += cache.glyphs[c].advance;
    return width;
}

int panelTextPixels(const char *text) {
    return text ? fontTextPixels(text) : 0;
}

std::string panelFontError() {
    return glyphCache().error;
}

bool fontLoaded() {
    return glyphCache().error.empty();
}

}  // namespace hostsim
