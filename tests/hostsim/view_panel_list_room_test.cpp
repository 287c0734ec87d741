// The room a list or a browser of the bank's panel has: where its rows end.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "hostsim/services/panels.h"
#include "hostsim/view/view_panel_dialog.h"
#include "support/param_name.h"

namespace {

// Where a list or browser ends: at its own height, or where another live
// control begins inside it, below its heading and across its width.
struct RoomCase {
    const char *name;
    std::vector<std::array<int, 4>> others;  // x, y, w, h, panel pixels
    bool othersDead;
    int room;
};

class PanelListRoomTest : public ::testing::TestWithParam<RoomCase> {};

TEST_P(PanelListRoomTest, IsTheListsHeightUpToTheFirstControlWithinIt) {
    const RoomCase &c = GetParam();
    hostsim::PanelState panel;
    auto add = [&](int x, int y, int w, int h) {
        panel.controls.push_back(std::make_unique<hostsim::ControlState>());
        hostsim::ControlState &control = *panel.controls.back();
        control.panel = &panel;
        control.typeName = "ButtonControl";
        control.x = x;
        control.y = y;
        control.w = w;
        control.h = h;
        return &control;
    };
    hostsim::ControlState *list = add(100, 50, 200, 120);
    list->typeName = "ListBoxControl";
    for (const auto &o : c.others) add(o[0], o[1], o[2], o[3])->dead = c.othersDead;
    EXPECT_EQ(hostsim::panelListRoom(*list), c.room);
}

TEST(PanelListRoom, AListOfNoPanelKeepsItsHeight) {
    hostsim::ControlState list;
    list.typeName = "ListBoxControl";
    list.y = 50;
    list.h = 120;
    EXPECT_EQ(hostsim::panelListRoom(list), 120);
}

constexpr int HEADING = hostsim::PanelService::HEADING;

INSTANTIATE_TEST_SUITE_P(
    Lists, PanelListRoomTest,
    ::testing::Values(
        RoomCase{"Alone", {}, false, 120},
        RoomCase{"ARowOverItsFoot", {{100, 150, 100, 20}}, false, 100},
        RoomCase{"TheNearestOfTwo", {{100, 150, 100, 20}, {250, 130, 40, 20}}, false, 80},
        RoomCase{"JustBelowTheHeading", {{150, 50 + HEADING + 1, 20, 20}}, false, HEADING + 1},
        RoomCase{"OnTheHeadingsEdge", {{150, 50 + HEADING, 20, 20}}, false, 120},
        RoomCase{"BesideItOnTheLeft", {{0, 150, 100, 20}}, false, 120},
        RoomCase{"OverlappingItsLeftColumn", {{0, 150, 101, 20}}, false, 100},
        RoomCase{"BesideItOnTheRight", {{300, 150, 50, 20}}, false, 120},
        RoomCase{"OverlappingItsRightColumn", {{299, 150, 50, 20}}, false, 100},
        RoomCase{"BelowIt", {{100, 170, 100, 20}}, false, 120},
        RoomCase{"Dead", {{100, 150, 100, 20}}, true, 120}),
    testsupport::CaseName());

}  // namespace
