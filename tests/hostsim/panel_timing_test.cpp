// When a panel's controls may be called: sets build the panel before its
// open and work while it is open; draws need the panel open. A draw before
// the open or after it returned, and a set after it returned, are recorded
// as misuse (and still carried out), unless the check is switched off.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "host/panel_services.h"
#include "hostsim/core/host.h"
#include "hostsim/services/panels.h"

namespace {

// Checks at which moments a control may be called by making one call before, during or after a
// blocking open and then reading the misuse log. The moment and the kind of call come from a
// table, and each row runs with the timing check on and off. The "during" call is made from the
// user function, which the host runs while the panel is open. Whatever was logged, the control's
// state must afterwards show that the call took effect.
enum class When { Building, WhileOpen, AfterClose };
// Two kinds of set stand beside the draw, as the rule covers a control's position as well as its
// value.
enum class Call { Draw, SetValue, SetX };

// misuse is the complete log line, compared for equality, so a change to the host's wording has to
// be made here too. The name becomes part of the test's name.
struct TimingCase {
    const char *name;
    When when;
    Call call;
    const char *misuse;  // "" for none
};

class PanelTiming : public ::testing::TestWithParam<std::tuple<TimingCase, bool>> {
protected:
    const PanelServices &ps() { return *host.panels().funcs(); }
    hostsim::Host host;
};

// Each call leaves its own trace for the test to look up afterwards: one render, the text "typed",
// or x at 40. Changing a value here means changing it in the test's last switch.
void callOn(PanelControl *c, Call call) {
    LWValue v{};
    switch (call) {
        case Call::Draw:
            c->draw(c, DR_RENDER);
            return;
        case Call::SetValue: {
            // The buffer is static, so it stays valid after callOn returns; bufLen counts the 5
            // letters without the NUL.
            static char text[] = "typed";
            v.type = LWT_STRING;
            v.v.str.buf = text;
            v.v.str.bufLen = 5;
            c->set(c, CTL_VALUE, &v);
            return;
        }
        case Call::SetX:
            v.type = LWT_INTEGER;
            v.v.intv = 40;
            c->set(c, CTL_X, &v);
            return;
    }
}

TEST_P(PanelTiming, RecordsControlCallsOutsideTheirTime) {
    const TimingCase &c = std::get<0>(GetParam());
    const bool checked = std::get<1>(GetParam());
    // Set before the panel is built, because the calls made while building are already subject to
    // the check.
    host.panels().checkControlTiming(checked);
    EXPECT_EQ(host.panels().controlTimingChecked(), checked);
    HostPanel panel = ps().create("Sliders", nullptr);
    LWPanControlDesc desc{};
    desc.type = LWT_STRING;
    desc.d.string.width = 10;
    PanelControl *edit = ps().addControl(panel, "EditControl", &desc, "Name");
    ASSERT_NE(edit, nullptr);
    if (c.when == When::Building) callOn(edit, c.call);
    // Returning 1 confirms the panel, which the result of open below shows. The function is
    // installed for every case, but calls the control only for WhileOpen.
    host.panels().setUser([&](hostsim::PanelState &) {
        if (c.when == When::WhileOpen) callOn(edit, c.call);
        return 1;
    });
    EXPECT_EQ(ps().open(panel, PANF_BLOCKING), 1);
    if (c.when == When::AfterClose) callOn(edit, c.call);

    // A row's message is expected only with the check on; with it off the same call must leave the
    // log empty.
    if (checked && *c.misuse) {
        ASSERT_EQ(host.misuseLog().size(), 1u);
        EXPECT_EQ(host.misuseLog()[0], c.misuse);
    } else {
        // The message after << is evaluated only when the check fails, and then the log has a
        // first entry to show.
        EXPECT_TRUE(host.misuseLog().empty()) << host.misuseLog()[0];
    }
    // The call is carried out either way.
    hostsim::ControlState *state = host.panels().control(edit);
    ASSERT_NE(state, nullptr);
    switch (c.call) {
        case Call::Draw:
            // Exactly one, so the open itself adds no render to this control's count.
            EXPECT_EQ(state->renders, 1);
            break;
        case Call::SetValue:
            EXPECT_EQ(state->text, "typed");
            break;
        case Call::SetX:
            EXPECT_EQ(state->x, 40);
            break;
    }
    ps().destroy(panel);
}

// The 8 rows combined with both values of the flag give 16 tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelTiming,
    ::testing::Combine(
        ::testing::Values(
            TimingCase{"SetWhileBuilding", When::Building, Call::SetValue, ""},
            TimingCase{"MoveWhileBuilding", When::Building, Call::SetX, ""},
            TimingCase{"DrawWhileBuilding", When::Building, Call::Draw,
                       "control draw of EditControl \"Name\": panel \"Sliders\" is not open yet"},
            TimingCase{"SetWhileOpen", When::WhileOpen, Call::SetValue, ""},
            TimingCase{"DrawWhileOpen", When::WhileOpen, Call::Draw, ""},
            TimingCase{"DrawAfterClose", When::AfterClose, Call::Draw,
                       "control draw of EditControl \"Name\": panel \"Sliders\" is no longer open"},
            TimingCase{"SetAfterClose", When::AfterClose, Call::SetValue,
                       "control set CTL_VALUE of EditControl \"Name\": panel \"Sliders\" is no "
                       "longer open"},
            TimingCase{"MoveAfterClose", When::AfterClose, Call::SetX,
                       "control set CTL_X of EditControl \"Name\": panel \"Sliders\" is no "
                       "longer open"}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<TimingCase, bool>> &info) {
        // gtest needs names that are unique and made of letters, digits and underscores. The
        // suffix keeps the two runs of a row apart, as in DrawAfterCloseChecked and
        // DrawAfterCloseUnchecked.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Checked" : "Unchecked");
    });

// Uses a host on which the switch was never touched, since the tests above set it themselves.
TEST(PanelTimingDefault, IsChecked) {
    hostsim::Host host;
    EXPECT_TRUE(host.panels().controlTimingChecked());
}

}  // namespace
