// The bank's geometry that the record keeps between draws: the widest
// label and the track it leaves. The gizmo's layout pass builds the rest
// from these on every draw.
#ifndef PLINQ_BANK_BANK_GEOMETRY_H
#define PLINQ_BANK_BANK_GEOMETRY_H

#include "bank/slider_bank.h"

namespace plinq {

// Track geometry from x, width and labelWidth (creation, load, every draw):
// trackX = x + 20 + labelWidth; trackLength = width - 40 - labelWidth - 90,
// or 0.1 when that is 0 or less.
void updateTrackGeometry(SliderBank *bank);
// labelWidth grows to the text's panel width; it shrinks only by
// recomputeLabelWidth, which measures every in-use slider's label again.
void raiseLabelWidth(SliderBank *bank, const char *text);
void recomputeLabelWidth(SliderBank *bank);

}  // namespace plinq

#endif
