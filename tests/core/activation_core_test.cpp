// Activations called directly, where the effect is inside a bank.
#include <gtest/gtest.h>

#include "bank/slider_bank.h"
#include "host/gizmo.h"
#include "module/activation.h"

namespace {

TEST(GizmoActivationCore, SetsBit0x40WithAnyVersionAndNoLookup) {
    for (int version : {0, 4, 7}) {
        plinq::SliderBank bank{};
        bank.bankFlags = plinq::BANK_AUTO_KEY | 0x100;
        GizmoFuncs funcs{};
        GizmoRecord record{&bank, &funcs};
        EXPECT_EQ(plinq::activateGizmo(version, nullptr, &record, nullptr), 0);
        EXPECT_EQ(bank.bankFlags, plinq::BANK_AUTO_KEY | 0x100 | 0x40u);
        EXPECT_NE(funcs.draw, nullptr);
    }
}

TEST(GizmoActivationCore, LeavesMembersAfterUpAlone) {
    plinq::SliderBank bank{};
    // The host's table may be longer than the members the gizmo fills.
    struct LongerTable {
        GizmoFuncs funcs;
        void *hostOwn;
    } table{};
    int marker = 0;
    table.hostOwn = &marker;
    GizmoRecord record{&bank, &table.funcs};
    EXPECT_EQ(plinq::activateGizmo(4, nullptr, &record, nullptr), 0);
    EXPECT_EQ(table.hostOwn, &marker);
}

}  // namespace
