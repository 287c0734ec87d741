// The six built-in icons as the gizmo's icon table holds them: frame,
// gradient and the glyph shapes, in stored orientation.
#include <gtest/gtest.h>

#include <vector>

#include "gizmo/bank_gizmo.h"

namespace {

using plinq::iconTable;

struct Texel {
    int r, g, b, a;
};

// Texels lie row by row, 16 to a row and four bytes each, so row 7, column 7 starts at byte (7 *
// 16 + 7) * 4 = 476. Nothing checks the range: row and col must stay within 0..15.
Texel texel(int icon, int row, int col) {
    const unsigned char *p = iconTable[icon].pixels + (row * 16 + col) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Alpha is left out, and only exact zero counts, so a frame or gradient grey reads as not black.
bool isBlack(int icon, int row, int col) {
    Texel t = texel(icon, row, col);
    return t.r == 0 && t.g == 0 && t.b == 0;
}

// One grey level per interior row, row 1 first. The steps are uneven (mostly 3, but 0xA9 to 0xA5
// is 4 and 0xA5 to 0xA3 is 2), so a constant step cannot replace the list.
const std::vector<int> COMMON = {0xBB, 0xB8, 0xB5, 0xB2, 0xAF, 0xAC, 0xA9,
                                 0xA5, 0xA3, 0xA0, 0x9D, 0x9A, 0x97, 0x93};

class GizmoIcon : public ::testing::TestWithParam<int> {};

TEST_P(GizmoIcon, FrameAndGradient) {
    const int icon = GetParam();
    EXPECT_EQ(iconTable[icon].width, 16);
    EXPECT_EQ(iconTable[icon].height, 16);
    // Fatal, because every later check reads through this pointer.
    ASSERT_NE(iconTable[icon].pixels, nullptr);
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 16; ++col) {
            Texel t = texel(icon, row, col);
            ASSERT_EQ(t.a, 0xFF) << row << "," << col;
            if (row == 0 || row == 15 || col == 0 || col == 15) {
                ASSERT_EQ(t.r, 0x50) << row << "," << col;
                ASSERT_EQ(t.g, 0x50);
                ASSERT_EQ(t.b, 0x50);
            }
        }
    }
    // Columns 1 and 14 carry no glyph: the gradient shows there.
    std::vector<int> levels;
    // Row r lands in levels[r - 1], which gives 14 entries to match COMMON.
    for (int row = 1; row <= 14; ++row) {
        Texel left = texel(icon, row, 1), right = texel(icon, row, 14);
        EXPECT_TRUE(left.r == left.g && left.g == left.b) << "grey, row " << row;
        EXPECT_EQ(left.r, right.r) << "row " << row;
        levels.push_back(left.r);
    }
    if (icon <= 3) {
        EXPECT_EQ(levels, COMMON);
    }
    // Only the two ends are pinned for this icon; the strict decrease checked below constrains the
    // rows between.
    if (icon == 4) {
        EXPECT_EQ(levels.front(), 0xBC);
        EXPECT_EQ(levels.back(), 0x94);
    }
    if (icon == 5) {
        // The common gradient one row lower: 0xBF takes row 1, 0xBB moves to row 2, and the last
        // level, 0x93, drops out to keep 14 entries.
        std::vector<int> early = {0xBF};
        early.insert(early.end(), COMMON.begin(), COMMON.end() - 1);
        EXPECT_EQ(levels, early);
    }
    for (size_t i = 1; i < levels.size(); ++i) EXPECT_LT(levels[i], levels[i - 1]);
    // The icon header tool's trailing element follows the pixels.
    EXPECT_EQ(iconTable[icon].pixels[16 * 16 * 4], 0x00);
}

// Range leaves out its end, so the last index tested is ICON_COUNT - 1.
INSTANTIATE_TEST_SUITE_P(AllSix, GizmoIcon, ::testing::Range(0, plinq::ICON_COUNT));

TEST(GizmoIconGlyph, MoveCross) {
    EXPECT_TRUE(isBlack(0, 7, 7) && isBlack(0, 8, 8));    // centre dot
    EXPECT_TRUE(isBlack(0, 2, 7) && isBlack(0, 13, 8));   // up and down tips
    EXPECT_TRUE(isBlack(0, 7, 2) && isBlack(0, 8, 13));   // left and right tips
    EXPECT_TRUE(isBlack(0, 4, 5) && isBlack(0, 11, 10));  // arrowhead bases
    EXPECT_FALSE(isBlack(0, 1, 7));
    EXPECT_FALSE(isBlack(0, 6, 7));  // the heads stand apart from the dot
}

TEST(GizmoIconGlyph, ResizeTriangles) {
    for (int row = 4; row <= 11; ++row) EXPECT_TRUE(isBlack(1, row, 6) && isBlack(1, row, 9));
    EXPECT_TRUE(isBlack(1, 7, 3) && isBlack(1, 8, 12));  // apexes
    EXPECT_FALSE(isBlack(1, 6, 3));
    EXPECT_FALSE(isBlack(1, 3, 6));
    EXPECT_FALSE(isBlack(1, 7, 7));  // the gap between the bases
}

TEST(GizmoIconGlyph, CollapseTrianglePointsDown) {
    // The top edge is ten texels wide and the tip at row 10 is two, one texel less on each side
    // per row.
    for (int col = 3; col <= 12; ++col) EXPECT_TRUE(isBlack(2, 6, col));
    EXPECT_FALSE(isBlack(2, 6, 2));
    EXPECT_FALSE(isBlack(2, 7, 3));
    EXPECT_TRUE(isBlack(2, 10, 7) && isBlack(2, 10, 8));
    EXPECT_FALSE(isBlack(2, 10, 6));
    EXPECT_FALSE(isBlack(2, 11, 7));
}

TEST(GizmoIconGlyph, ExpandTrianglePointsRight) {
    // These probes are those of the collapse triangle with row and column swapped.
    for (int row = 3; row <= 12; ++row) EXPECT_TRUE(isBlack(3, row, 6));
    EXPECT_FALSE(isBlack(3, 2, 6));
    EXPECT_TRUE(isBlack(3, 7, 10) && isBlack(3, 8, 10));
    EXPECT_FALSE(isBlack(3, 6, 10));
    EXPECT_FALSE(isBlack(3, 7, 11));
}

TEST(GizmoIconGlyph, LetterE) {
    for (int row = 3; row <= 11; ++row) EXPECT_TRUE(isBlack(4, row, 5));
    for (int row : {3, 7, 11}) EXPECT_TRUE(isBlack(4, row, 8)) << row;
    // Rows 5 and 9 fall in the gaps between the three arms.
    for (int row : {5, 9}) EXPECT_FALSE(isBlack(4, row, 8)) << row;
    EXPECT_TRUE(isBlack(4, 3, 9) && isBlack(4, 11, 9));
    EXPECT_FALSE(isBlack(4, 3, 10));
}

TEST(GizmoIconGlyph, KnobGroove) {
    // The groove is grey, not black, so levels are compared: light on columns 6 and 7, dark on 8
    // and 9.
    for (int row = 3; row <= 12; ++row) {
        EXPECT_EQ(texel(5, row, 6).r, 0xD0);
        EXPECT_EQ(texel(5, row, 7).r, 0xD0);
        EXPECT_EQ(texel(5, row, 8).r, 0x86);
        EXPECT_EQ(texel(5, row, 9).r, 0x86);
    }
    EXPECT_NE(texel(5, 2, 6).r, 0xD0);
    EXPECT_NE(texel(5, 13, 8).r, 0x86);
}

}  // namespace
