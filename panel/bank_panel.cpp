// PLACEHOLDER: replaced by the panel implementation.
#include "panel/bank_panel.h"
namespace plinq {
const char *openBankPanel(SliderBank *) { return nullptr; }
}  // namespace plinq
