#include "hostsim/picture/rasterizer.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "hostsim/core/font.h"

namespace hostsim {

static_assert(PANEL_FONT_PX == VIEWPORT_FONT_PX, "panels and viewports share one font size");

namespace {

// ------------------------------------------------------------- elements

// A drawing call with the state in force when it was made.
struct Element {
    const DrawCall *call;
    size_t order;
    double depth;
    float color[4];
    int pattern;
    int textureSize;
    const unsigned char *texture;
    double uv[4][2];
};

// ---------------------------------------------------------------- blending

// Every paint is Image::blend's source-over: each component
// 255 * clamp(c) * a + old * (1 - a), rounded half away from zero, and the
// picture's alpha the same way from 255.
//
// lroundf is a call into the maths library for every component of every
// pixel, the largest cost of a picture. Float arithmetic is exactly IEEE
// single precision in both builds (SSE2 registers, never the x87 unit's
// wider ones), so the same arithmetic is done inline with the same rounding
// (for the values here, 0 to 255.x, truncating and comparing the remainder
// with one half is exact), and the colour's part is worked out once per
// element.
#if !defined(__SSE2_MATH__)
#error "the rasteriser's rounding needs SSE2 float arithmetic (-msse2 -mfpmath=sse)"
#endif
inline uint8_t roundComponent(float v) {
    const int whole = static_cast<int>(v);
    return static_cast<uint8_t>(v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

// One colour at one coverage, ready to be laid over pixels.
struct Blend {
    float src[3];      // 255 * clamped component
    float alpha;       // clamped coverage
    float keep;        // 1 - alpha
    bool paints;       // alpha > 0 (a zero coverage leaves every byte as it is)
    bool opaque;       // alpha 1: the old bytes count 0, the result is `bytes`
    uint8_t bytes[4];  // what an opaque blend writes

    Blend(const float c[3], float a) {
        alpha = std::min(1.0f, std::max(0.0f, a));
        keep = 1 - alpha;
        for (int i = 0; i < 3; ++i) src[i] = std::min(1.0f, std::max(0.0f, c[i])) * 255.0f;
        paints = alpha > 0;
        opaque = alpha == 1;
        // The same arithmetic as apply's with keep 0 (old * 0 adds exactly 0).
        for (int i = 0; i < 3; ++i) bytes[i] = roundComponent(src[i] * alpha);
        bytes[3] = roundComponent(255.0f * alpha);
    }
    // The pixel whose bytes are at p; the caller has clipped. Grid lines,
    // axes and bones are opaque: their pixels take four stores.
    void apply(uint8_t *p) const {
        if (opaque) {
            for (int i = 0; i < 4; ++i) p[i] = bytes[i];
            return;
        }
        for (int i = 0; i < 3; ++i) p[i] = roundComponent(src[i] * alpha + p[i] * keep);
        p[3] = roundComponent(255.0f * alpha + p[3] * keep);
    }
};

// A blend over many pixels: with one colour and one coverage the new byte
// depends only on the old one, so a table of the 256 answers per component
// (made with Blend::apply's own arithmetic) paints a large area at a lookup
// per byte.
struct BlendTable {
    uint8_t out[4][256];
    explicit BlendTable(const Blend &b) {
        for (int v = 0; v < 256; ++v) {
            uint8_t p[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v),
                            static_cast<uint8_t>(v), static_cast<uint8_t>(v)};
            b.apply(p);
            for (int i = 0; i < 4; ++i) out[i][v] = p[i];
        }
    }
    void apply(uint8_t *p, int pixels) const {
        for (int k = 0; k < pixels; ++k, p += 4) {
            p[0] = out[0][p[0]];
            p[1] = out[1][p[1]];
            p[2] = out[2][p[2]];
            p[3] = out[3][p[3]];
        }
    }
};

// Below this many pixels a table costs more than it saves.
constexpr long TABLE_PIXELS = 1024;

// ---------------------------------------------------------------- clipping
//
// Every element is cut to the picture before a coordinate becomes an int:
// a scene file may put a bank 2e9 pixels wide or at 1e30, and converting
// such a double to int is undefined. What remains costs at most the
// picture's pixels.

// ceil(v) held to [lo, hi], for v of any size (NaN gives lo).
int ceilWithin(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (!(v < hi)) return hi;
    return static_cast<int>(ceil(v));
}

// The texel under texture coordinate u * n (floor), held to the texture;
// a coordinate of any size (NaN too) gives an edge texel.
int texelIndex(double un, int n) {
    const double f = floor(un);
    if (!(f > 0)) return 0;
    if (!(f < n - 1)) return n - 1;
    return static_cast<int>(f);
}

bool finite2(const double p[3]) {
    return std::isfinite(p[0]) && std::isfinite(p[1]);
}

void paintText(const Element &e, Image &image) {
    if (!fontLoaded()) return;
    const DrawCall &c = *e.call;
    if (!finite2(c.pos[0])) return;
    // A text's anchor this far out leaves no glyph in any picture (a text
    // of a few hundred characters is a few thousand pixels wide).
    constexpr double FAR = 1 << 30;
    if (fabs(c.pos[0][0]) > FAR || fabs(c.pos[0][1]) > FAR) return;
    const int width = fontTextPixels(c.text);
    double startX = c.pos[0][0];
    if (c.just == 1)
        startX -= width / 2.0;
    else if (c.just == 2)
        startX -= width;
    if (fabs(startX) > FAR) return;
    long pen = lround(startX);
    const int baseline = static_cast<int>(lround(c.pos[0][1]));
    const int w = image.width(), h = image.height();
    uint8_t *pixels = image.bytes().data();
    for (unsigned char ch : c.text) {
        // The rest lies right of the picture (a glyph reaches left of its pen
        // by a pixel or two at most).
        if (pen >= w + PANEL_FONT_PX) break;
        if (ch < 0x20) continue;
        const Glyph &g = fontGlyph(ch);
        const long x0 = pen + g.left;
        const int top = baseline - g.top;
        pen += g.advance;
        if (x0 >= w || x0 + g.width <= 0 || top >= h || top + g.rows <= 0) continue;
        const int fromX = static_cast<int>(std::max(0L, -x0));
        const int toX = static_cast<int>(std::min<long>(g.width, w - x0));
        for (int y = std::max(0, -top); y < g.rows && top + y < h; ++y) {
            const uint8_t *cov = &g.coverage[static_cast<size_t>(y * g.width)];
            uint8_t *row = pixels + (static_cast<size_t>(top + y) * w + x0) * 4;
            for (int x = fromX; x < toX; ++x) {
                if (!cov[x]) continue;
                const Blend b(e.color, e.color[3] * cov[x] / 255.0f);
                if (b.paints) b.apply(row + x * 4);
            }
        }
    }
}

// The part of the line that lies in the picture (with a pixel to spare on
// each side), as parameters t0 <= t1 along it; false when none does.
bool clipLine(double x0, double y0, double dx, double dy, int w, int h, double *t0, double *t1) {
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + 1, w + 1 - x0, y0 + 1, h + 1 - y0};
    double a = 0, b = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;  // parallel to this edge and outside it
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            a = std::max(a, r);
        else
            b = std::min(b, r);
    }
    if (!(a <= b)) return false;
    *t0 = a;
    *t1 = b;
    return true;
}

void paintLine(const Element &e, Image &image) {
    const DrawCall &c = *e.call;
    if (!finite2(c.pos[0]) || !finite2(c.pos[1])) return;
    const double x0 = c.pos[0][0], y0 = c.pos[0][1];
    const double dx = c.pos[1][0] - x0, dy = c.pos[1][1] - y0;
    const int w = image.width(), h = image.height();
    double t0 = 0, t1 = 1;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !clipLine(x0, y0, dx, dy, w, h, &t0, &t1))
        return;
    // Step k of `steps` paints the pixel under t = (k + 0.5) / steps; only
    // the steps between t0 and t1 (and one either side, for rounding) can
    // land in the picture. The dash pattern still counts from the line's
    // first end.
    const double steps = std::max(1.0, ceil(std::max(fabs(dx), fabs(dy))));
    const double kFrom = std::max(0.0, floor(t0 * steps - 1.5));
    const double kTo = std::min(steps - 1, ceil(t1 * steps + 0.5));
    const Blend b(e.color, e.color[3]);
    if (!b.paints) return;
    uint8_t *pixels = image.bytes().data();
    // The loop runs over a count, not over k itself: past 2^53 a double k
    // stops growing, and a count of at most the picture's extent stops.
    const double count = std::min(kTo - kFrom + 1, 4.0 * (w + h) + 16);
    for (long i = 0; i < static_cast<long>(count); ++i) {
        const double k = kFrom + i;
        if (e.pattern == LPAT_TRACK && fmod(k, 5) >= 3) continue;  // dashes: 3 on, 2 off
        const double t = (k + 0.5) / steps;
        const double px = x0 + dx * t, py = y0 + dy * t;
        // The pixel is (floor(px), floor(py)); within the picture floor is
        // the conversion's truncation, and floor(v) lies in [0, w) exactly
        // when v does.
        if (!(px >= 0 && px < w && py >= 0 && py < h)) continue;
        const int ix = static_cast<int>(px), iy = static_cast<int>(py);
        b.apply(pixels + (static_cast<size_t>(iy) * w + ix) * 4);
    }
}

// Barycentric coordinates of p in triangle (a, b, c); false when degenerate.
bool barycentric(const double a[2], const double b[2], const double c[2], double px, double py,
                 double w[3]) {
    const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if (area == 0) return false;
    w[1] = ((px - a[0]) * (c[1] - a[1]) - (py - a[1]) * (c[0] - a[0])) / area;
    w[2] = ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])) / area;
    w[0] = 1 - w[1] - w[2];
    return true;
}

// (u, v) at pixel centre (px, py) from the two triangles P0 P1 P2 and P0 P2 P3.
void uvAt(const Element &e, const double p[4][2], double px, double py, double *u, double *v) {
    static const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    double best[3] = {1, 0, 0};
    const int *bestTri = tris[0];
    double bestMin = -1e300;
    for (const int *t : tris) {
        double w[3];
        if (!barycentric(p[t[0]], p[t[1]], p[t[2]], px, py, w)) continue;
        const double lowest = std::min(w[0], std::min(w[1], w[2]));
        if (lowest > bestMin) {  // the triangle the point lies in (or nearest to)
            bestMin = lowest;
            std::copy(w, w + 3, best);
            bestTri = t;
        }
    }
    *u = best[0] * e.uv[bestTri[0]][0] + best[1] * e.uv[bestTri[1]][0] +
         best[2] * e.uv[bestTri[2]][0];
    *v = best[0] * e.uv[bestTri[0]][1] + best[1] * e.uv[bestTri[1]][1] +
         best[2] * e.uv[bestTri[2]][1];
}

void paintQuad(const Element &e, Image &image) {
    const DrawCall &c = *e.call;
    double p[4][2];
    double minY = 1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        if (!finite2(c.pos[i])) return;
        p[i][0] = c.pos[i][0];
        p[i][1] = c.pos[i][1];
        minY = std::min(minY, p[i][1]);
        maxY = std::max(maxY, p[i][1]);
    }
    if (!(maxY > minY)) return;
    const int w = image.width(), h = image.height();
    const int rowFrom = ceilWithin(minY - 0.5, 0, h);
    const int rowTo = ceilWithin(maxY - 0.5, 0, h);
    const bool textured = e.texture && e.textureSize > 0;
    const Blend solid(e.color, e.color[3]);
    if (!textured && !solid.paints) return;
    uint8_t *pixels = image.bytes().data();
    // A table pays for itself on a quad of some size (a bank's background,
    // a track); a knob's few pixels are blended directly.
    std::unique_ptr<BlendTable> table;
    if (!textured && (maxY - minY) * (std::max({p[0][0], p[1][0], p[2][0], p[3][0]}) -
                                      std::min({p[0][0], p[1][0], p[2][0], p[3][0]})) >
                         TABLE_PIXELS)
        table.reset(new BlendTable(solid));
    for (int row = rowFrom; row < rowTo; ++row) {
        const double yc = row + 0.5;
        // Span of the (convex) quad on this row's centre line.
        double xl = 1e300, xr = -1e300;
        for (int i = 0; i < 4; ++i) {
            const double *a = p[i], *b = p[(i + 1) % 4];
            const double lo = std::min(a[1], b[1]), hi = std::max(a[1], b[1]);
            if (!(yc >= lo && yc < hi)) continue;
            const double x = a[0] + (b[0] - a[0]) * (yc - a[1]) / (b[1] - a[1]);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (!(xr > xl)) continue;
        const int colFrom = ceilWithin(xl - 0.5, 0, w);
        const int colTo = ceilWithin(xr - 0.5, 0, w);
        uint8_t *line = pixels + static_cast<size_t>(row) * w * 4;
        if (!textured) {
            if (table) {
                if (colTo > colFrom) table->apply(line + colFrom * 4, colTo - colFrom);
                continue;
            }
            for (int col = colFrom; col < colTo; ++col) solid.apply(line + col * 4);
            continue;
        }
        const int n = e.textureSize;
        for (int col = colFrom; col < colTo; ++col) {
            double u, v;
            uvAt(e, p, col + 0.5, yc, &u, &v);
            const int tx = texelIndex(u * n, n);
            const int ty = texelIndex(v * n, n);
            const unsigned char *texel = e.texture + (static_cast<size_t>(ty) * n + tx) * 4;
            const float rgb[3] = {texel[0] / 255.0f * e.color[0], texel[1] / 255.0f * e.color[1],
                                  texel[2] / 255.0f * e.color[2]};
            const Blend b(rgb, texel[3] / 255.0f * e.color[3]);
            if (b.paints) b.apply(line + col * 4);
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ image

Image::Image(int width, int height, Rgba8 fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
    this->fill(fill);
}

Rgba8 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t *p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t *p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Rgba8 c) {
    if (pixels_.empty()) return;
    // One pixel, then the filled part copied onto the rest, doubling each
    // time: a few large copies instead of a store per byte.
    const uint8_t px[4] = {c.r, c.g, c.b, c.a};
    memcpy(pixels_.data(), px, 4);
    for (size_t done = 4; done < pixels_.size();) {
        const size_t n = std::min(done, pixels_.size() - done);
        memcpy(pixels_.data() + done, pixels_.data(), n);
        done += n;
    }
}

void Image::blend(int x, int y, const float rgb[3], float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t *p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    Blend(rgb, alpha).apply(p);
}

// ------------------------------------------------------------- rasterise

void rasterize(const std::vector<DrawCall> &calls, Image &image) {
    // Resolve the drawing state of every element first, then paint far to near.
    std::vector<Element> elements;
    Element state{};
    state.color[0] = state.color[1] = state.color[2] = state.color[3] = 1.0f;
    for (size_t i = 0; i < calls.size(); ++i) {
        const DrawCall &c = calls[i];
        switch (c.kind) {
            case DrawKind::SetColor:
                std::copy(c.color, c.color + 4, state.color);
                break;
            case DrawKind::SetPattern:
                state.pattern = c.pattern;
                break;
            case DrawKind::SetTexture:
                state.textureSize = c.textureSize;
                state.texture = c.texture;
                break;
            case DrawKind::SetUVs:
                for (int k = 0; k < 4; ++k) {
                    state.uv[k][0] = c.uv[k][0];
                    state.uv[k][1] = c.uv[k][1];
                }
                break;
            case DrawKind::Line:
            case DrawKind::Quad:
            case DrawKind::Text: {
                Element e = state;
                e.call = &c;
                e.order = i;
                const int corners = c.kind == DrawKind::Quad ? 4 : c.kind == DrawKind::Line ? 2 : 1;
                double sum = 0;
                for (int k = 0; k < corners; ++k) sum += c.pos[k][2];
                // A depth that is not a number would break the sort's order;
                // such an element is painted as if at depth 0.
                e.depth = std::isnan(sum) ? 0.0 : sum / corners;
                elements.push_back(e);
                break;
            }
        }
    }
    std::stable_sort(elements.begin(), elements.end(),
                     [](const Element &a, const Element &b) { return a.depth > b.depth; });
    for (const Element &e : elements) {
        switch (e.call->kind) {
            case DrawKind::Quad:
                paintQuad(e, image);
                break;
            case DrawKind::Line:
                paintLine(e, image);
                break;
            case DrawKind::Text:
                paintText(e, image);
                break;
            default:
                break;
        }
    }
}

int viewportTextWidth(const std::string &text) {
    return fontTextPixels(text);
}

std::string viewportFontError() {
    return panelFontError();
}

}  // namespace hostsim
