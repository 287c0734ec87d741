#include "hostsim/core/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdio.h>

#include "hostsim/core/module_file.h"

namespace hostsim {

// The first file that opens at the panels' size wins, even when a later one
// would too: a copy beside the program is meant to be used although the
// system has its own. A file that is no font, or a bitmap font without that
// size, is passed over like a missing one.
LoadedFont loadFont(const std::vector<std::string> &files) {
    LoadedFont font;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        font.error = "FreeType could not start";
        return font;
    }
    FT_Face face = nullptr;
    for (const std::string &file : files) {
        if (FT_New_Face(library, file.c_str(), 0, &face)) {
            face = nullptr;
            continue;
        }
        if (!FT_Set_Pixel_Sizes(face, 0, PANEL_FONT_PX)) {
            font.file = file;
            break;
        }
        FT_Done_Face(face);
        face = nullptr;
    }
    if (!face) {
        font.error = "cannot load the font from";
        for (size_t i = 0; i < files.size(); ++i) font.error += (i ? " or " : " ") + files[i];
        if (files.empty()) font.error += " no file";
    } else {
        for (int c = 0x20; c < 256; ++c) {
            // Latin-1: the byte is the Unicode code point.
            if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER)) continue;
            const FT_GlyphSlot slot = face->glyph;
            Glyph &g = font.glyphs[static_cast<size_t>(c)];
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
    return font;
}

const char *fontFileName() {
    return HOSTSIM_FONT_NAME;
}

std::vector<std::string> fontFiles(const std::string &folder) {
    return {folder + "/" + HOSTSIM_FONT_NAME, HOSTSIM_SYSTEM_FONT};
}

namespace {

// All 256 byte values rendered once: a draw of a full bank has a few
// hundred texts, and loading glyphs again for each would dominate.
const LoadedFont &glyphCache() {
    static const LoadedFont cache = [] {
        LoadedFont font = loadFont(fontFiles(programFolder()));
        // Said once: every text then measures 0 pixels wide and is not drawn.
        if (!font.error.empty()) fprintf(stderr, "hostsim: %s\n", font.error.c_str());
        return font;
    }();
    return cache;
}

}  // namespace

const std::string &fontFile() {
    return glyphCache().file;
}

const Glyph &fontGlyph(unsigned char c) {
    return glyphCache().glyphs[c];
}

int fontTextPixels(const std::string &text) {
    const LoadedFont &cache = glyphCache();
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
