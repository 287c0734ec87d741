// The bank's modal editing panel.
#ifndef PLINQ_PANEL_BANK_PANEL_H
#define PLINQ_PANEL_BANK_PANEL_H

#include "bank/slider_bank.h"

namespace plinq {

// The master interface's options callback: builds, runs and destroys the
// panel. Null after a confirmed close or when no panel could be made, else
// "Yow!".
const char *openBankPanel(SliderBank *bank);

}  // namespace plinq

#endif
