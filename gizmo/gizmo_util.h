// Small helpers the gizmo's files share.
#ifndef PLINQ_GIZMO_GIZMO_UTIL_H
#define PLINQ_GIZMO_GIZMO_UTIL_H

#include "bank/slider_bank.h"

namespace plinq {

// sliderCount held to 0..MAX_SLIDERS, so that a bank from a damaged scene
// never makes the gizmo index past its slider array.
inline int sliderSlots(const SliderBank *bank) {
    return bank ? heldSliderCount(bank->sliderCount) : 0;
}

}  // namespace plinq

#endif
