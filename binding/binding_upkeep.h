// Binding upkeep: the handler's event function, the rebind pass, the
// per-channel callback, slider titles and the widest-label width.
#ifndef PLINQ_BINDING_BINDING_UPKEEP_H
#define PLINQ_BINDING_BINDING_UPKEEP_H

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
// Installs / withdraws onChannelEvent for (channel, bank); nothing without a
// channel or the channel service.
void installChannelCallback(SliderBank *bank, HostChannel channel);
void withdrawChannelCallback(SliderBank *bank, HostChannel channel);
void raiseLabelWidth(SliderBank *bank, const char *text);
void recomputeLabelWidth(SliderBank *bank);

}  // namespace plinq

#endif
