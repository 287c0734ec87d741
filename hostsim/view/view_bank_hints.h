// What the window adds over the banks so a person can tell what is what:
// the outline around the current bank, and the tooltip of the handle under
// the pointer. Built from the scene, the bank records and the drawing's
// extent, without a display, so they are tested on their own.
#ifndef HOSTSIM_VIEW_VIEW_BANK_HINTS_H
#define HOSTSIM_VIEW_VIEW_BANK_HINTS_H

#include <string>

#include "hostsim/picture/rasterizer.h"

namespace hostsim {

class Scene;

// The outline: BANK_OUTLINE_PX wide, BANK_OUTLINE_GAP pixels clear of the
// bank's drawing. Banks are placed 8 pixels apart (ViewportUser::PLACE_GAP),
// so an outline never covers a neighbour placed beside it.
constexpr int BANK_OUTLINE_GAP = 3;
constexpr int BANK_OUTLINE_PX = 2;
constexpr Rgba8 BANK_OUTLINE_COLOUR = {255, 200, 40, 255};

// The outline's outer edges around a drawing whose extent is `extent` (x0,
// y0, x1, y1 in viewport pixels, as ViewportUser::extent gives it): the
// pixels x0 <= x < x1, y0 <= y < y1 of `box`.
void bankOutlineBox(const double extent[4], int box[4]);
// Paints that outline into `image`; what falls outside it is left out.
void paintBankOutline(Image &image, const double extent[4]);

// A channel value as the bank shows it: degrees for an angle slider,
// percent for a percent slider, else the channel's units ("12.50°" with
// the Latin-1 degree sign, "85.00%", "0.120").
std::string shownValueText(double value, bool angle, bool percent);

// The tooltip of handle `handle` of `bank` (a slider bank record): for a
// title button, what it does; for a slider's knob or arrows, its channel's
// path and value at the scene's time, then what the handle does. "" for
// no handle. Latin-1, as the module's texts.
std::string handleTipText(Scene &scene, const void *bank, int handle);

}  // namespace hostsim

#endif
