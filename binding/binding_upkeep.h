// Binding upkeep: the handler's event function, the rebind pass and the
// per-channel callback. The texts that name a slider are slider_titles.h.
#ifndef PLINQ_BINDING_BINDING_UPKEEP_H
#define PLINQ_BINDING_BINDING_UPKEEP_H

#include "bank/slider_bank.h"
#include "host/channel_info.h"
#include "host/master_handler.h"

namespace plinq {

double onHandlerEvent(SliderBank *bank, const MasterAccess *access);
void rebindSliders(SliderBank *bank, double time);
// The binding at the end of a load, once every slider is read: the rebind
// pass's decision, owner-name repair included, with stored owners the
// scene does not hold kept for the first rebind pass (bind_pass.h).
void bindLoadedSliders(SliderBank *bank);
// True when a slider of the bank would bind `channel` at the next rebind
// pass, by the pass's own decision; nothing changes.
bool channelWanted(const SliderBank *bank, HostChannel channel);
// The per-channel callback; `data` is the bank it was installed for.
int onChannelEvent(void *data, HostChannel channel, int code, void *eventData);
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

}  // namespace plinq

#endif
