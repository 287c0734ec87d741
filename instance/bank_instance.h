// The bank as the master handler's instance: the host's instance and item
// functions (lifecycle) and the bank's record in the scene file
// (persistence). Built on the record (bank/) and its bindings (binding/).
#ifndef PLINQ_INSTANCE_BANK_INSTANCE_H
#define PLINQ_INSTANCE_BANK_INSTANCE_H

#include "bank/slider_bank.h"
#include "host/master_handler.h"

namespace plinq {

// Withdraws every in-use slider's channel callback and frees its path names
// (destroy, and copy and load before they refill the bank).
void releaseSliders(SliderBank *bank);

// ---- lifecycle: the master handler's instance and item functions
SliderBank *create(void *priv, void *context, const char **error);
void destroy(SliderBank *bank);
const char *copy(SliderBank *to, const SliderBank *from);
const char *descln(const SliderBank *bank);
void changeID(SliderBank *bank, const HostItem *pairs);

// ---- scene persistence
const char *save(SliderBank *bank, const SaveState *state);
const char *load(SliderBank *bank, const LoadState *state);

}  // namespace plinq

#endif
