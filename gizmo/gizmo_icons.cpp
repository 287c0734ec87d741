// The six built-in icons. Their pixels come from assets/icons/*.rgb through
// the icon header tool at build time; each array is 16 x 16 RGBA followed
// by the tool's trailing 0x00.
#include "gizmo/bank_gizmo.h"
#include "icons/icon0.h"
#include "icons/icon1.h"
#include "icons/icon2.h"
#include "icons/icon3.h"
#include "icons/icon4.h"
#include "icons/icon5.h"

namespace plinq {

namespace {
// A wrong-sized asset must stop the build, not read past an array at draw time.
static_assert(sizeof icon0_DATA == ICON_SIZE * ICON_SIZE * 4 + 1, "icon0 is 16 x 16");
static_assert(sizeof icon1_DATA == ICON_SIZE * ICON_SIZE * 4 + 1, "icon1 is 16 x 16");
static_assert(sizeof icon2_DATA == ICON_SIZE * ICON_SIZE * 4 + 1, "icon2 is 16 x 16");
static_assert(sizeof icon3_DATA == ICON_SIZE * ICON_SIZE * 4 + 1, "icon3 is 16 x 16");
static_assert(sizeof icon4_DATA == ICON_SIZE * ICON_SIZE * 4 + 1, "icon4 is 16 x 16");
static_assert(sizeof icon5_DATA == ICON_SIZE * ICON_SIZE * 4 + 1, "icon5 is 16 x 16");
}  // namespace

const IconEntry iconTable[ICON_COUNT] = {
    {icon0_WIDTH, icon0_HEIGHT, icon0_DATA}, {icon1_WIDTH, icon1_HEIGHT, icon1_DATA},
    {icon2_WIDTH, icon2_HEIGHT, icon2_DATA}, {icon3_WIDTH, icon3_HEIGHT, icon3_DATA},
    {icon4_WIDTH, icon4_HEIGHT, icon4_DATA}, {icon5_WIDTH, icon5_HEIGHT, icon5_DATA},
};

}  // namespace plinq
