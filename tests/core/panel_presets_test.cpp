// The colour presets, checked whole: every name, component, item code and
// pop-down text, and which preset a new slider takes.
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "panel/color_presets.h"
#include "panel/panel_values.h"

namespace {

// Expected values are plain literals instead of being read from the table under test, so a wrong
// entry there cannot also change what it is compared with.
struct Row {
    const char *name;
    int r, g, b;
    int code;
};

// The palette as the pop-down lists it.
const Row palette[15] = {
    {"Black", 0, 0, 0, 16777216},        {"Dark Blue", 0, 48, 128, 16810032},
    {"Dark Green", 0, 96, 0, 16777312},  {"Dark Cyan", 32, 96, 112, 18903136},
    {"Dark Red", 112, 0, 0, 24117248},   {"Dark Magenta", 112, 32, 112, 24145952},
    {"Brown", 112, 80, 0, 24117328},     {"Gray", 176, 176, 176, 28356784},
    {"Blue", 32, 160, 240, 18935968},    {"Green", 32, 224, 32, 18882784},
    {"Cyan", 96, 224, 240, 23130336},    {"Red", 240, 32, 32, 32514080},
    {"Magenta", 240, 96, 240, 32567392}, {"Orange", 240, 192, 32, 32514240},
    {"White", 240, 240, 240, 32567536},
};

TEST(ColorPresets, TableIsWhole) {
    // The loop below indexes the presets up to 14, so a different count has to end the test here,
    // before an entry that may not exist is read.
    ASSERT_EQ(plinq::PRESET_COUNT, 15);
    EXPECT_EQ(plinq::PRESET_NONE, 15);
    for (int i = 0; i < 15; ++i) {
        const plinq::ColorPreset &p = plinq::colorPresets[i];
        const Row &row = palette[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(p.name, row.name);
        EXPECT_EQ(p.rgb[0], row.r);
        EXPECT_EQ(p.rgb[1], row.g);
        EXPECT_EQ(p.rgb[2], row.b);
        // The literal code and the packing formula check one another. Dark Cyan (32, 96, 112)
        // gives 16777216 + 32 * 65536 + 112 * 256 + 96 = 18903136.
        EXPECT_EQ(p.code, row.code);
        // Byte 1 on top, then red, blue, and green in the lowest byte.
        EXPECT_EQ(p.code, (1 << 24) | (row.r << 16) | (row.b << 8) | row.g);
        // Compared exactly, not within a tolerance: the table must hold the very float that
        // dividing by 255 in double and then narrowing gives.
        EXPECT_EQ(p.color[0], static_cast<float>(row.r / 255.0));
        EXPECT_EQ(p.color[1], static_cast<float>(row.g / 255.0));
        EXPECT_EQ(p.color[2], static_cast<float>(row.b / 255.0));
        // Shown in a swatch, the components come back exactly.
        EXPECT_EQ(plinq::shownComponent(p.color[0]), row.r);
        EXPECT_EQ(plinq::shownComponent(p.color[1]), row.g);
        EXPECT_EQ(plinq::shownComponent(p.color[2]), row.b);
        std::string item =
            std::string("\x03") + "(i:140," + std::to_string(row.code) + ") " + row.name;
        EXPECT_EQ(std::string(plinq::colorPresetItems[i]), item);
        // The text was compared above; this compares addresses, so the list entry and the preset
        // must share one string.
        EXPECT_EQ(plinq::colorPresetItems[i], p.item);
    }
    // PRESET_NONE is 15 too, so looking up the item for "no preset" reads this null entry. The
    // array needs 16 places for that.
    EXPECT_EQ(plinq::colorPresetItems[15], nullptr) << "index 15 has no item";
}

// Spells out whole items, so a mistake in the way the test above assembles its expected text would
// show here.
TEST(ColorPresets, NamedItems) {
    EXPECT_STREQ(plinq::colorPresetItems[0], "\x03(i:140,16777216) Black");
    EXPECT_STREQ(plinq::colorPresetItems[3], "\x03(i:140,18903136) Dark Cyan");
    EXPECT_STREQ(plinq::colorPresetItems[14], "\x03(i:140,32567536) White");
    EXPECT_EQ(plinq::colorPresetItems[0][0], 3);
}

struct DefaultCase {
    int slot;
    const char *name;
};

class ColorPresetDefault : public ::testing::TestWithParam<DefaultCase> {};

// The range is asserted before the result is used as an index into the presets.
TEST_P(ColorPresetDefault, NewSliderTakesItsSlotsPreset) {
    int p = plinq::defaultPresetFor(GetParam().slot);
    ASSERT_GE(p, 0);
    ASSERT_LT(p, 15);
    EXPECT_STREQ(plinq::colorPresets[p].name, GetParam().name);
}

// Slots run through the palette backwards: slot 0 takes index 14 (White), slot 13 takes index 1
// (Dark Blue), slot 14 takes index 0. Later slots stay at Black instead of going negative or
// wrapping round.
INSTANTIATE_TEST_SUITE_P(Slots, ColorPresetDefault,
                         ::testing::Values(DefaultCase{0, "White"}, DefaultCase{1, "Orange"},
                                           DefaultCase{2, "Magenta"}, DefaultCase{13, "Dark Blue"},
                                           DefaultCase{14, "Black"}, DefaultCase{15, "Black"},
                                           DefaultCase{16, "Black"}, DefaultCase{63, "Black"}));

struct ComponentCase {
    int entered;
    float stored;
};

class PanelComponent : public ::testing::TestWithParam<ComponentCase> {};

// An entered component must survive being stored as a float and shown again, or a colour would
// drift by being displayed. For example 51 is stored as 51 / 255 = 0.2 and must show as 51.
TEST_P(PanelComponent, EnteredComponentRoundTrips) {
    float c = plinq::storedComponent(GetParam().entered);
    EXPECT_EQ(c, GetParam().stored);
    EXPECT_EQ(plinq::shownComponent(c), GetParam().entered);
}

INSTANTIATE_TEST_SUITE_P(Components, PanelComponent,
                         ::testing::Values(ComponentCase{0, 0.0f}, ComponentCase{51, 0.2f},
                                           ComponentCase{128, 0.5019608f},
                                           ComponentCase{255, 1.0f}));

// Colours from a scene file are kept as loaded, whatever they are, and shown
// held to what the panel can show.
struct ShownCase {
    float stored;
    int shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShownCase. Without it a failing case is printed as raw bytes.
void PrintTo(const ShownCase &c, std::ostream *os) {
    *os << c.stored << " shown as " << c.shown;
}

class PanelShownComponent : public ::testing::TestWithParam<ShownCase> {};

TEST_P(PanelShownComponent, IsHeldTo0To255) {
    EXPECT_EQ(plinq::shownComponent(GetParam().stored), GetParam().shown);
}

// Huge, infinite and NaN values have no int equivalent, and converting them directly is undefined,
// so they must be held to the range first. NaN counts as 0. The last case is inside the range:
// 0.998 * 255 is about 254.5 and shows as 254.
INSTANTIATE_TEST_SUITE_P(Stored, PanelShownComponent,
                         ::testing::Values(ShownCase{1e30f, 255}, ShownCase{3.4e38f, 255},
                                           ShownCase{1.5f, 255}, ShownCase{-0.5f, 0},
                                           ShownCase{-1e30f, 0}, ShownCase{NAN, 0},
                                           ShownCase{INFINITY, 255}, ShownCase{-INFINITY, 0},
                                           ShownCase{0.998f, 254}));

}  // namespace
