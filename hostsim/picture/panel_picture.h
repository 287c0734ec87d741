// Pictures of a panel as this host shows it: a title bar, the controls at
// the positions and sizes the service reports for them, each with its label
// and its value, and the host's own OK and Cancel buttons under them.
//
// What each control shows:
//   EditControl     label, a white box with the text (cut to the box)
//   FloatControl    label, a white box with the number (up to 6 digits)
//   MiniRGBControl  label, the three components and a patch of the colour
//   PopDownControl  label, the chosen item (its colour chip and name) and an
//                   arrow; "(none)", dimmed, for an index with no item
//   ButtonControl   a raised face with the label in the middle
//   ChannelControl  label above; the channel tree (groups below the
//                   outermost one and their channels, indented), scrolled
//                   so that the chosen channel is in view and marked
//   ListBoxControl  label above; the rows from the list's callbacks, the
//                   selected row marked
// The list rows are asked of the module, so a picture is taken while the
// panel is open (the scripted user's before-close hook).
#ifndef HOSTSIM_PANEL_PICTURE_H
#define HOSTSIM_PANEL_PICTURE_H

#include <map>
#include <string>
#include <vector>

#include "host/host_types.h"
#include "hostsim/picture/rasterizer.h"

namespace hostsim {

struct PanelState;
struct ControlState;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    int centreX() const { return x + w / 2; }
    int centreY() const { return y + h / 2; }
};

// Colours of the picture, for tests that look at it.
constexpr Rgba8 PANEL_BACKGROUND = {0xD4, 0xD4, 0xD4, 0xFF};
constexpr Rgba8 PANEL_TITLE_BAR = {0x3C, 0x4A, 0x5C, 0xFF};
constexpr Rgba8 PANEL_FIELD = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr Rgba8 PANEL_BUTTON_FACE = {0xE8, 0xE8, 0xE8, 0xFF};
constexpr Rgba8 PANEL_SELECTION = {0x5A, 0x8C, 0xD2, 0xFF};

// One row of the channel browser as this host shows it: the groups below
// the outermost one, each followed by its channels and then its subgroups,
// indented by depth. Walked through the host's "Channel Info 2" service.
struct PanelTreeRow {
    int depth;
    std::string text;     // the name, "(unnamed)" for none
    bool group;           // a group row; else a channel row
    HostChannel channel;  // a channel row's channel
};
std::vector<PanelTreeRow> panelChannelTree();

class PanelPicture {
public:
    explicit PanelPicture(const PanelState &panel);

    const Image &image() const { return image_; }
    // Where a control's reported rectangle lands in the picture.
    PixelRect controlRect(const ControlState &control) const;
    // The colour patch of a MiniRGBControl.
    PixelRect swatchRect(const ControlState &control) const;
    // Row `row` of a ListBoxControl, as drawn (when it is in view).
    PixelRect listRowRect(const ControlState &control, int row) const;

    bool writePng(const std::string &path, std::string *error) const;

private:
    int originX_ = 0;  // picture x of panel x 0
    int originY_ = 0;  // picture y of panel y 0
    Image image_;
    std::map<const ControlState *, int> listFirst_;  // first row shown of each list
};

}  // namespace hostsim

#endif
