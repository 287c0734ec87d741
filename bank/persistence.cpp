// PLACEHOLDER: replaced by the scene persistence implementation.
#include "bank/slider_bank.h"
namespace plinq {
const char *save(SliderBank *, const SaveState *) { return nullptr; }
const char *load(SliderBank *, const LoadState *) { return nullptr; }
}  // namespace plinq
