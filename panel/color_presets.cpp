/*
 * Keeps the slider colours in one compile-time table, from which come the stored fractions, the
 * pop-down texts and the starting colour of a new slider. A row's index is also its pop-down
 * index, so reordering rows changes both what a pick means and which colour a new slider gets.
 */
#include "panel/color_presets.h"

namespace plinq {

namespace {

// Divides in double before narrowing, as storedComponent does, so a preset and the same numbers
// entered in the swatch store equal floats.
constexpr float unit(int component) {
    return static_cast<float>(component / 255.0);
}

// Dark Blue (0, 48, 128) gives 16777216 + 128 * 256 + 48 = 16810032.
constexpr int32_t itemCode(int r, int g, int b) {
    return 16777216 + r * 65536 + b * 256 + g;
}

}  // namespace

// The item text is spelt out from the same literal code the row carries, so
// the compile-time check below also covers what the pop-down shows.
#define PLINQ_PRESET(name, r, g, b, code) \
    { name, {r, g, b}, {unit(r), unit(g), unit(b)}, code, "\x03(i:140," #code ") " name }

constexpr ColorPreset colorPresets[PRESET_COUNT] = {
    PLINQ_PRESET("Black", 0, 0, 0, 16777216),
    PLINQ_PRESET("Dark Blue", 0, 48, 128, 16810032),
    PLINQ_PRESET("Dark Green", 0, 96, 0, 16777312),
    PLINQ_PRESET("Dark Cyan", 32, 96, 112, 18903136),
    PLINQ_PRESET("Dark Red", 112, 0, 0, 24117248),
    PLINQ_PRESET("Dark Magenta", 112, 32, 112, 24145952),
    PLINQ_PRESET("Brown", 112, 80, 0, 24117328),
    PLINQ_PRESET("Gray", 176, 176, 176, 28356784),
    PLINQ_PRESET("Blue", 32, 160, 240, 18935968),
    PLINQ_PRESET("Green", 32, 224, 32, 18882784),
    PLINQ_PRESET("Cyan", 96, 224, 240, 23130336),
    PLINQ_PRESET("Red", 240, 32, 32, 32514080),
    PLINQ_PRESET("Magenta", 240, 96, 240, 32567392),
    PLINQ_PRESET("Orange", 240, 192, 32, 32514240),
    PLINQ_PRESET("White", 240, 240, 240, 32567536),
};

#undef PLINQ_PRESET

namespace {

constexpr bool codesFollowTheRule() {
    for (const ColorPreset &p : colorPresets)
        if (p.code != itemCode(p.rgb[0], p.rgb[1], p.rgb[2])) return false;
    return true;
}
static_assert(codesFollowTheRule(), "a preset's item code disagrees with its colour");

}  // namespace

// Written out by hand: a row added to the table needs its entry here, before the null.
const char *const colorPresetItems[PRESET_COUNT + 1] = {
    colorPresets[0].item,  colorPresets[1].item,  colorPresets[2].item,  colorPresets[3].item,
    colorPresets[4].item,  colorPresets[5].item,  colorPresets[6].item,  colorPresets[7].item,
    colorPresets[8].item,  colorPresets[9].item,  colorPresets[10].item, colorPresets[11].item,
    colorPresets[12].item, colorPresets[13].item, colorPresets[14].item, nullptr,
};

// Slot 0 gives 14, slot 14 gives 0 and slot 15 stays at 0. `n` must not be negative;
// addSliderChannel turns such a count away first.
int defaultPresetFor(int n) {
    return n > PRESET_COUNT - 1 ? 0 : PRESET_COUNT - 1 - n;
}

}  // namespace plinq
