// Painting a bank over a viewport through the host's drawing access.
//
// The order of the calls is part of what the host sees: textures, colours
// and patterns stay in force from one call to the next, and the host's
// drawing state is not restored afterwards.
#include <math.h>
#include <stdio.h>

#include "gizmo/bank_gizmo.h"

namespace plinq {

namespace {

constexpr double RADIANS_TO_DEGREES = 57.29577951308232;
constexpr char DEGREE_SIGN = static_cast<char>(0xB0);  // in the host's 8-bit character set

// Texture coordinates of P0..P3 for each way an icon is put on a quad.
constexpr double UV_UPRIGHT[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr double UV_FLIPPED[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
constexpr double UV_MIRRORED[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

// Thin wrappers: a host may leave any drawing member empty, and the draw
// then goes on without that call.
void setColor(const CustomObjAccess *a, double r, double g, double b, double alpha) {
    if (!a->setColor) return;
    const float rgba[4] = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                           static_cast<float>(alpha)};
    a->setColor(a->dispData, rgba);
}

void setColor(const CustomObjAccess *a, const float rgb[3], double alpha) {
    setColor(a, rgb[0], rgb[1], rgb[2], alpha);
}

void textureOff(const CustomObjAccess *a) {
    if (a->setTexture) a->setTexture(a->dispData, 0, nullptr);
}

void drawText(const CustomObjAccess *a, double px, double py, double depth, const char *text,
              int just) {
    if (!a->text) return;
    const double pos[3] = {px, py, depth};
    a->text(a->dispData, pos, text, just, CSYS_VIEWPORT_PIXELS);
}

// Quad with corners P0..P3 = top-left, top-right, bottom-right, bottom-left.
void drawQuad(const CustomObjAccess *a, double px, double py, double w, double h, double depth) {
    if (!a->quad) return;
    const double p0[3] = {px, py, depth};
    const double p1[3] = {px + w, py, depth};
    const double p2[3] = {px + w, py + h, depth};
    const double p3[3] = {px, py + h, depth};
    a->quad(a->dispData, p0, p1, p2, p3, CSYS_VIEWPORT_PIXELS);
}

void iconQuad(const CustomObjAccess *a, int icon, double px, double py, double w, double h,
              double depth, const double (*uv)[2]) {
    if (!a || icon < 0 || icon >= ICON_COUNT) return;
    if (a->setTexture) a->setTexture(a->dispData, iconTable[icon].width, iconTable[icon].pixels);
    if (a->setUVs) a->setUVs(a->dispData, uv[0], uv[1], uv[2], uv[3]);
    drawQuad(a, px, py, w, h, depth);
}

}  // namespace

void formatValueText(const SliderEntry *slider, char *buf, int size) {
    if (!buf || size <= 0) return;
    // A NaN's sign bit is dropped: glibc prints it as "-nan", the Windows
    // runtimes as "nan", and the text is to be the same in every build.
    const double value = isnan(slider->value) ? fabs(slider->value) : slider->value;
    // snprintf cuts an absurdly long number to the buffer; nothing overruns.
    if (slider->flags & SLIDER_ANGLE)
        snprintf(buf, static_cast<size_t>(size), "%.2f%c", value * RADIANS_TO_DEGREES,
                 DEGREE_SIGN);
    else if (slider->flags & SLIDER_PERCENT)
        snprintf(buf, static_cast<size_t>(size), "%.2f%c", value * 100, '%');
    else
        snprintf(buf, static_cast<size_t>(size), "%.3f", value);
}

void drawButtonQuad(const CustomObjAccess *access, int icon, double px, double py, double depth,
                    int flag) {
    iconQuad(access, icon, px, py, 16, 16, depth, (flag & 1) ? UV_UPRIGHT : UV_FLIPPED);
}

void drawKnobQuad(const CustomObjAccess *access, int icon, double px, double py, double depth,
                  int flag) {
    iconQuad(access, icon, px, py, 8, 16, depth, (flag & 1) ? UV_FLIPPED : UV_UPRIGHT);
}

void drawArrowQuad(const CustomObjAccess *access, int icon, double px, double py, double depth,
                   int flag) {
    iconQuad(access, icon, px, py, 14, 14, depth, (flag & 1) ? UV_MIRRORED : UV_UPRIGHT);
}

void gizmoDraw(SliderBank *bank, const CustomObjAccess *access) {
    if (!bank || !access) return;
    layoutBank(bank, access->view);

    const CustomObjAccess *a = access;
    const int n = usedSliders(bank);
    const double x = bank->x, y = bank->y, width = bank->width;
    // Buttons and rows sit on whole pixels so that icons map texel for pixel.
    const double X = trunc(x), Y = trunc(y);
    const double trackEnd = bank->trackX + bank->trackLength;
    char valueText[VALUE_TEXT_SIZE];  // on the stack: draw allocates nothing

    if (bank->collapsed == 0) {
        for (int i = 0; i < n; ++i) {
            const SliderEntry &s = bank->sliders[i];
            const double textY = trunc(y + ROW_TOP + ROW_STEP * i);
            setColor(a, s.color, 1.0);
            drawText(a, trunc(x + 10), textY, DEPTH_TEXT, s.label, TJUST_LEFT);
            if (s.channel) {
                formatValueText(&s, valueText, sizeof valueText);
                drawText(a, x + width - 10, textY, DEPTH_TEXT, valueText, TJUST_RIGHT);
            }
        }
    }

    setColor(a, 1, 1, 1, 1);
    drawButtonQuad(a, ICON_MOVE, X, Y, DEPTH_CONTROLS, 1);
    drawButtonQuad(a, ICON_GRAPH_EDITOR, X + width - 48, Y, DEPTH_CONTROLS, 0);
    drawButtonQuad(a, bank->collapsed == 1 ? ICON_EXPAND : ICON_COLLAPSE, X + width - 32, Y,
                   DEPTH_CONTROLS, 0);
    drawButtonQuad(a, ICON_RESIZE, X + width - 16, Y, DEPTH_CONTROLS, 0);

    textureOff(a);
    setColor(a, bank->panelColor, 0.1);
    drawQuad(a, x, y, width, TITLE_HEIGHT, DEPTH_TITLE_BAR);
    setColor(a, 0.1, 0.1, 0.1, 0.1);
    drawQuad(a, x, y, width, bank->height, DEPTH_BODY);
    setColor(a, bank->panelColor, 1.0);
    drawText(a, x + 100, y + 12, DEPTH_NAME, bank->bankName, TJUST_CENTER);

    if (bank->collapsed == 1) return;

    // Only once: from the second row on, the previous row's arrow texture
    // is still in force when the track line is drawn.
    textureOff(a);
    for (int i = 0; i < n; ++i) {
        const SliderEntry &s = bank->sliders[i];
        const double r = Y + ROW_TOP + ROW_STEP * i;
        setColor(a, s.color, 1.0);
        if (a->setPattern) a->setPattern(a->dispData, LPAT_TRACK);
        if (a->line) {
            const double from[3] = {bank->trackX, r - 5, DEPTH_CONTROLS};
            const double to[3] = {trackEnd, r - 5, DEPTH_CONTROLS};
            a->line(a->dispData, from, to, CSYS_VIEWPORT_PIXELS);
        }
        if (s.rangeMax - s.rangeMin > 0)
            drawKnobQuad(a, ICON_KNOB, knobLeft(bank, &s), r - 13, DEPTH_CONTROLS, 0);
        setColor(a, 1, 1, 1, 1);
        drawArrowQuad(a, ICON_EXPAND, trackEnd + 8, r - 13, DEPTH_CONTROLS, 1);
        drawArrowQuad(a, ICON_EXPAND, trackEnd + 22, r - 13, DEPTH_CONTROLS, 0);
    }
}

}  // namespace plinq
