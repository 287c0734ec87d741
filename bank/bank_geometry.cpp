#include "bank/bank_geometry.h"

#include "runtime/host_services.h"

namespace plinq {

void updateTrackGeometry(SliderBank *bank) {
    bank->trackX = bank->x + 20 + bank->labelWidth;
    bank->trackLength = bank->width - 40 - bank->labelWidth - 90;
    // The knob position divides by the track length, so it never reaches 0.
    if (bank->trackLength <= 0) bank->trackLength = 0.1;
}

void raiseLabelWidth(SliderBank *bank, const char *text) {
    if (!bank) return;
    int width = panelTextWidth(text);
    if (width > INT16_MAX) width = INT16_MAX;  // the field is 16 bits wide
    if (width > bank->labelWidth) bank->labelWidth = static_cast<int16_t>(width);
}

void recomputeLabelWidth(SliderBank *bank) {
    if (!bank) return;
    bank->labelWidth = 0;
    int count = usedSliders(bank);
    for (int i = 0; i < count; ++i) raiseLabelWidth(bank, bank->sliders[i].label);
}

}  // namespace plinq
