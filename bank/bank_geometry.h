// The bank's track, from its position, width and widest label: kept in the
// record between draws. The widest label is kept up by the binding upkeep
// (binding_upkeep.h), which measures labels with the host's text width; the
// gizmo's layout pass builds the rest from these on every draw.
#ifndef PLINQ_BANK_BANK_GEOMETRY_H
#define PLINQ_BANK_BANK_GEOMETRY_H

#include "bank/slider_bank.h"

namespace plinq {

// Track geometry from x, width and labelWidth (creation, load, every draw):
// trackX = x + 20 + labelWidth; trackLength = width - 40 - labelWidth - 90,
// or 0.1 when that is 0 or less.
void updateTrackGeometry(SliderBank *bank);

}  // namespace plinq

#endif
