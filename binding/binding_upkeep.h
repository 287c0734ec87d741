// Binding upkeep: the handler's event function, the rebind pass, the
// per-channel callback, slider titles and the widest-label width.
#ifndef PLINQ_BINDING_BINDING_UPKEEP_H
#define PLINQ_BINDING_BINDING_UPKEEP_H

#include "bank/bank_geometry.h"
#include "bank/slider_bank.h"
#include "host/channel_info.h"
#include "host/master_handler.h"

namespace plinq {

double onHandlerEvent(SliderBank *bank, const MasterAccess *access);
void rebindSliders(SliderBank *bank, double time);
// The per-channel callback; `data` is the bank it was installed for.
int onChannelEvent(void *data, HostChannel channel, int code, void *eventData);
// Texts live in one shared buffer per operation until its next call.
const char *sliderTitle(const SliderBank *bank, int index);
const char *sliderListText(const SliderBank *bank, int index);
int sliderListCount(const SliderBank *bank);
void refreshSliderLabel(SliderBank *bank, int index);
// True when a slider of the bank other than `self` is bound to `channel`.
// The host keeps one per-channel callback per (channel, bank), so a second
// slider on a channel would never hear of the channel's end and keep a dead
// handle: load, the rebind pass and the name repair leave such a slider
// unbound.
bool heldByAnother(const SliderBank *bank, int self, HostChannel channel);
// Installs / withdraws onChannelEvent for (channel, bank); nothing without a
// channel or the channel service.
void installChannelCallback(SliderBank *bank, HostChannel channel);
void withdrawChannelCallback(SliderBank *bank, HostChannel channel);
// labelWidth grows to the text's panel width; it shrinks only by
// recomputeLabelWidth, which measures every in-use slider's label again.
void raiseLabelWidth(SliderBank *bank, const char *text);
void recomputeLabelWidth(SliderBank *bank);

}  // namespace plinq

#endif
