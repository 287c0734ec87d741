// PLACEHOLDER: replaced by the binding upkeep implementation.
#include "binding/binding_upkeep.h"
namespace plinq {
double onHandlerEvent(SliderBank *, const MasterAccess *) { return 0.0; }
}  // namespace plinq
