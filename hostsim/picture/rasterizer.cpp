#include "hostsim/picture/rasterizer.h"

#include <math.h>

#include <algorithm>

#include "hostsim/host/font.h"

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

int pixelOf(double v) {
    return static_cast<int>(floor(v));
}

void paintText(const Element &e, Image &image) {
    if (!fontLoaded()) return;
    const DrawCall &c = *e.call;
    const int width = fontTextPixels(c.text);
    double startX = c.pos[0][0];
    if (c.just == 1)
        startX -= width / 2.0;
    else if (c.just == 2)
        startX -= width;
    int pen = static_cast<int>(lround(startX));
    const int baseline = static_cast<int>(lround(c.pos[0][1]));
    for (unsigned char ch : c.text) {
        if (ch < 0x20) continue;
        const Glyph &g = fontGlyph(ch);
        for (int y = 0; y < g.rows; ++y) {
            for (int x = 0; x < g.width; ++x) {
                const uint8_t cov = g.coverage[static_cast<size_t>(y * g.width + x)];
                if (cov)
                    image.blend(pen + g.left + x, baseline - g.top + y, e.color,
                                e.color[3] * cov / 255.0f);
            }
        }
        pen += g.advance;
    }
}

void paintLine(const Element &e, Image &image) {
    const DrawCall &c = *e.call;
    const double x0 = c.pos[0][0], y0 = c.pos[0][1];
    const double dx = c.pos[1][0] - x0, dy = c.pos[1][1] - y0;
    const int steps = std::max(1, static_cast<int>(ceil(std::max(fabs(dx), fabs(dy)))));
    for (int k = 0; k < steps; ++k) {
        if (e.pattern == LPAT_TRACK && k % 5 >= 3) continue;  // dashes: 3 on, 2 off
        const double t = (k + 0.5) / steps;
        image.blend(pixelOf(x0 + dx * t), pixelOf(y0 + dy * t), e.color, e.color[3]);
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
        p[i][0] = c.pos[i][0];
        p[i][1] = c.pos[i][1];
        minY = std::min(minY, p[i][1]);
        maxY = std::max(maxY, p[i][1]);
    }
    if (!(maxY > minY)) return;
    const int rowFrom = std::max(0, static_cast<int>(ceil(minY - 0.5)));
    const int rowTo = std::min(image.height(), static_cast<int>(ceil(maxY - 0.5)));
    const bool textured = e.texture && e.textureSize > 0;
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
        const int colFrom = std::max(0, static_cast<int>(ceil(xl - 0.5)));
        const int colTo = std::min(image.width(), static_cast<int>(ceil(xr - 0.5)));
        for (int col = colFrom; col < colTo; ++col) {
            if (!textured) {
                image.blend(col, row, e.color, e.color[3]);
                continue;
            }
            double u, v;
            uvAt(e, p, col + 0.5, yc, &u, &v);
            const int n = e.textureSize;
            const int tx = std::min(n - 1, std::max(0, pixelOf(u * n)));
            const int ty = std::min(n - 1, std::max(0, pixelOf(v * n)));
            const unsigned char *texel = e.texture + (static_cast<size_t>(ty) * n + tx) * 4;
            const float rgb[3] = {texel[0] / 255.0f * e.color[0], texel[1] / 255.0f * e.color[1],
                                  texel[2] / 255.0f * e.color[2]};
            image.blend(col, row, rgb, texel[3] / 255.0f * e.color[3]);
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
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

void Image::blend(int x, int y, const float rgb[3], float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    alpha = std::min(1.0f, std::max(0.0f, alpha));
    uint8_t *p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    for (int i = 0; i < 3; ++i) {
        const float src = std::min(1.0f, std::max(0.0f, rgb[i])) * 255.0f;
        p[i] = static_cast<uint8_t>(lroundf(src * alpha + p[i] * (1 - alpha)));
    }
    p[3] = static_cast<uint8_t>(lroundf(255.0f * alpha + p[3] * (1 - alpha)));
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
                e.depth = sum / corners;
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
