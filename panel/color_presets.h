// The fifteen slider colours of the "Color Preset" pop-down.
#ifndef PLINQ_PANEL_COLOR_PRESETS_H
#define PLINQ_PANEL_COLOR_PRESETS_H

#include <stdint.h>

namespace plinq {

constexpr int PRESET_COUNT = 15;
// The pop-down index one past the last item: a colour that is not (or no
// longer) a preset.
constexpr int PRESET_NONE = 15;

struct ColorPreset {
    const char *name;  // "Black" .. "White"
    int32_t rgb[3];    // components 0..255
    float color[3];    // rgb / 255, as stored in a slider
    int32_t code;      // item code: 0x01000000 | red << 16 | blue << 8 | green
    const char *item;  // pop-down text: byte 3, "(i:140,<code>) ", name
};

extern const ColorPreset colorPresets[PRESET_COUNT];

// The pop-down's item list: the fifteen item texts in index order and a null
// entry. The panel service keeps it by reference, so it is static.
extern const char *const colorPresetItems[PRESET_COUNT + 1];

// Preset colour of a new slider in slot `n`: White for the first, then down
// the table, Black from the fifteenth on.
int defaultPresetFor(int n);

}  // namespace plinq

#endif
