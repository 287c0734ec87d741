// The host's software rasteriser: paints recorded draw calls into an RGBA
// image the size of the viewport.
//
// What it does with the calls, which is the host's own choice:
// - Elements are painted far to near: a stable sort by depth, larger depth
//   first, so smaller depth is on top; equal depths keep call order. Every
//   element is alpha-blended over what lies under it (source over).
// - Quads are filled with the current colour, or, while a texture is set,
//   textured with the current UVs (nearest texel, no filtering) and the
//   texel colour multiplied by the current colour. Corner P0 carries uv0
//   and so on; (u, v) = (0, 0) is the first stored texel, u runs along a
//   stored row, v across the rows. Textures are square (size x size
//   texels, RGBA, rows top first). A pixel belongs to a quad when its
//   centre lies inside, left and top edges included, right and bottom
//   edges not, so quads that share an edge never paint a pixel twice.
// - Lines are one pixel wide and untextured. Pattern 3 is dashed: 3 pixels
//   on, 2 off, counted from the line's first end; other patterns are solid.
// - Text is drawn with FreeType in DejaVu Sans at 13 pixels, each byte taken
//   as a Latin-1 character (0xB0 is the degree sign); the anchor's y is the
//   baseline, its x the left end, the centre or the right end for
//   justification 0, 1 or 2. Bytes below 0x20 are skipped.
#ifndef HOSTSIM_RASTERIZER_H
#define HOSTSIM_RASTERIZER_H

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

#include "hostsim/picture/draw_recorder.h"

namespace hostsim {

struct Rgba8 {
    uint8_t r, g, b, a;
    bool operator==(const Rgba8 &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba8 &o) const { return !(*this == o); }
};

inline std::ostream &operator<<(std::ostream &out, const Rgba8 &c) {
    return out << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a)
               << ")";
}

// An RGBA image, rows top first, 4 bytes per pixel.
class Image {
public:
    Image(int width, int height, Rgba8 fill = {0, 0, 0, 255});
    int width() const { return width_; }
    int height() const { return height_; }
    // Outside the image: transparent black.
    Rgba8 at(int x, int y) const;
    void set(int x, int y, Rgba8 c);
    void fill(Rgba8 c);
    // Source-over blend of a colour (components 0..1) at coverage `alpha`;
    // pixels outside the image are ignored.
    void blend(int x, int y, const float rgb[3], float alpha);
    const std::vector<uint8_t> &bytes() const { return pixels_; }
    std::vector<uint8_t> &bytes() { return pixels_; }

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

// The background a viewport shows under the gizmos: a plain mid grey.
constexpr Rgba8 VIEWPORT_BACKGROUND = {0x84, 0x84, 0x84, 0xFF};

// Text size of the viewport font, in pixels: the panels' font size, so a
// label drawn in the viewport is as wide as the module measured it.
constexpr int VIEWPORT_FONT_PX = 13;

// Paints `calls` over `image` (pixel (0, 0) is the viewport's top-left).
void rasterize(const std::vector<DrawCall> &calls, Image &image);

// Width in pixels that rasterize gives `text` (sum of rounded advances).
int viewportTextWidth(const std::string &text);

// Why text cannot be drawn (the font did not load); empty when it can.
std::string viewportFontError();

}  // namespace hostsim

#endif
