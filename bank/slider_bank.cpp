#include "bank/slider_bank.h"

#include <string.h>

namespace plinq {

void updateTrackGeometry(SliderBank *bank) {
    bank->trackX = bank->x + 20 + bank->labelWidth;
    bank->trackLength = bank->width - 40 - bank->labelWidth - 90;
    // The knob position divides by the track length, so it never reaches 0.
    if (bank->trackLength <= 0) bank->trackLength = 0.1;
}

int usedSliders(const SliderBank *bank) {
    int count = bank->sliderCount;
    return count < 0 ? 0 : count > MAX_SLIDERS ? MAX_SLIDERS : count;
}

int usedNames(const SliderEntry &slider) {
    int count = slider.pathCount;
    return count < 0 ? 0 : count > PATH_SLOTS ? PATH_SLOTS : count;
}

void copyText(char *dst, int size, const char *text) {
    if (size <= 0) return;
    if (!text) text = "";
    size_t n = strnlen(text, static_cast<size_t>(size - 1));
    memcpy(dst, text, n);
    dst[n] = '\0';
}

}  // namespace plinq
