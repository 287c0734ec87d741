/*
 * Hands text measuring and the load error on to the viewport rasteriser; null text measures 0
 * here.
 */
#include "hostsim/panel_font.h"

#include "hostsim/rasterizer.h"

namespace hostsim {

static_assert(PANEL_FONT_PX == VIEWPORT_FONT_PX, "panels and viewports share one font size");

int panelTextPixels(const char *text) {
    return text ? viewportTextWidth(text) : 0;
}

std::string panelFontError() {
    return viewportFontError();
}

}  // namespace hostsim
