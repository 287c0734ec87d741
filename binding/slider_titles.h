// The texts that name a slider: its title, its line in the panel's list,
// its automatic label, and the bank's widest-label width that the tracks
// are laid out by.
#ifndef PLINQ_BINDING_SLIDER_TITLES_H
#define PLINQ_BINDING_SLIDER_TITLES_H

#include "bank/slider_bank.h"

namespace plinq {

// "group:channel" of a bound slider, the empty text otherwise. Texts live
// in one shared buffer per operation until its next call.
const char *sliderTitle(const SliderBank *bank, int index);
// The title, then " : " and the label when they differ.
const char *sliderListText(const SliderBank *bank, int index);
int sliderListCount(const SliderBank *bank);
// A bound slider without a typed label takes its title as label.
void refreshSliderLabel(SliderBank *bank, int index);
// labelWidth grows to the text's panel width; it shrinks only by
// recomputeLabelWidth, which measures every in-use slider's label again.
void raiseLabelWidth(SliderBank *bank, const char *text);
void recomputeLabelWidth(SliderBank *bank);

}  // namespace plinq

#endif
