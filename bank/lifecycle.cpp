// PLACEHOLDER: replaced by the bank lifecycle implementation.
#include "bank/slider_bank.h"
namespace plinq {
SliderBank *create(void *, void *, const char **error) { if (error) *error = ALLOCATION_FAILED; return nullptr; }
void destroy(SliderBank *) {}
const char *copy(SliderBank *, const SliderBank *) { return nullptr; }
const char *descln(const SliderBank *) { return ""; }
void changeID(SliderBank *, const HostItem *) {}
}  // namespace plinq
