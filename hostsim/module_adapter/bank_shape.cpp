/*
 * Translates between a handle's index and what it stands for, and puts an index into words. Two
 * small tables give the order of the kinds, slider handles first and title buttons after them, and
 * the functions index or search these. The build checks hold hostsim's constants to the module's,
 * so the numbers mean the same on both sides.
 */
#include "hostsim/module_adapter/bank_shape.h"

#include "bank/slider_bank.h"
#include "gizmo/bank_gizmo.h"

namespace hostsim {

// What bank_shape.h states, held to the module's own headers: a change
// there fails the build here until the statement follows it.
static_assert(MAX_SLIDERS == plinq::MAX_SLIDERS, "slider limit");
// The record carries flags as raw bits, so the values themselves must agree, not just the names.
static_assert(RECORD_SLIDER_ACTIVE == plinq::SLIDER_ACTIVE, "slider flag");
static_assert(RECORD_SLIDER_VALUE_READY == plinq::SLIDER_VALUE_READY, "slider flag");
static_assert(RECORD_SLIDER_ANGLE == plinq::SLIDER_ANGLE, "slider flag");
static_assert(RECORD_SLIDER_PERCENT == plinq::SLIDER_PERCENT, "slider flag");
static_assert(RECORD_SLIDER_CUSTOM_LABEL == plinq::SLIDER_CUSTOM_LABEL, "slider flag");
static_assert(RECORD_BANK_AUTO_KEY == plinq::BANK_AUTO_KEY, "bank flag");
static_assert(RECORD_BANK_UNCLAMPED == plinq::BANK_UNCLAMPED, "bank flag");
static_assert(RECORD_BANK_PRESS_MARK == plinq::BANK_PRESS_MARK, "bank flag");
static_assert(RECORD_BANK_PRESS_CLEAR == plinq::BANK_PRESS_CLEAR, "bank flag");
static_assert(RECORD_BANK_COLLAPSE_LATCH == plinq::BANK_COLLAPSE_LATCH, "bank flag");
static_assert(RECORD_BANK_GIZMO_ACTIVATED == plinq::BANK_GIZMO_ACTIVATED, "bank flag");
static_assert(TITLE_HEIGHT == plinq::TITLE_HEIGHT && BUTTON_SIZE == plinq::BUTTON_SIZE,
              "title bar");
// The title handles run from 0 to 3 in the order of `buttons` below, which decodeHandle and
// buttonHandle rely on.
static_assert(plinq::HANDLE_RESIZE == 0 && plinq::HANDLE_MOVE == 1 && plinq::HANDLE_COLLAPSE == 2 &&
                  plinq::HANDLE_GRAPH_EDITOR == TITLE_BUTTONS - 1,
              "title handles");

namespace {

// The title buttons in handle order, after the slider handles.
constexpr HandleKind buttons[TITLE_BUTTONS] = {HandleKind::Resize, HandleKind::Move,
                                               HandleKind::Collapse, HandleKind::GraphEditor};
// Indexed by the remainder of the handle index, so the order must be that of the handles within a
// slider.
constexpr HandleKind sliderKinds[HANDLES_PER_SLIDER] = {HandleKind::Knob, HandleKind::PreviousKey,
                                                        HandleKind::NextKey};

}  // namespace

BankHandle decodeHandle(int index, int sliders) {
    BankHandle h;
    if (index < 0) return h;
    // With 2 sliders this is 6: index 4 gives 4 / 3 = slider 1 and remainder 1, its previous-key
    // arrow; index 7 gives button 1, move; index 10 matches neither and stays None.
    const int sliderHandles = HANDLES_PER_SLIDER * sliders;
    if (index < sliderHandles) {
        h.kind = sliderKinds[index % HANDLES_PER_SLIDER];
        h.slider = index / HANDLES_PER_SLIDER;
    } else if (index - sliderHandles < TITLE_BUTTONS) {
        h.kind = buttons[index - sliderHandles];
    }
    return h;
}

int buttonHandle(HandleKind kind, int sliders) {
    for (int b = 0; b < TITLE_BUTTONS; ++b)
        if (buttons[b] == kind) return HANDLES_PER_SLIDER * sliders + b;
    // None and the slider kinds are not in the table and end here.
    return -1;
}

std::string handleKindName(int index, int sliders, bool countPast) {
    const BankHandle h = decodeHandle(index, sliders);
    switch (h.kind) {
        case HandleKind::Knob:
            return "knob of slider " + std::to_string(h.slider);
        case HandleKind::PreviousKey:
            return "previous-key arrow of slider " + std::to_string(h.slider);
        case HandleKind::NextKey:
            return "next-key arrow of slider " + std::to_string(h.slider);
        case HandleKind::Resize:
            return "resize button";
        case HandleKind::Move:
            return "move button";
        case HandleKind::Collapse:
            return "collapse button";
        case HandleKind::GraphEditor:
            return "graph-editor button";
        case HandleKind::None:
            break;
    }
    // Only None arrives here; the sign of the index tells which end it fell off.
    if (index < 0) return "no handle";
    if (!countPast) return "handle past the last";
    return "handle " + std::to_string(index) + " (there are " +
           std::to_string(handleCount(sliders)) + ")";
}

}  // namespace hostsim
