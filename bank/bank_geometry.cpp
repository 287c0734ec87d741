#include "bank/bank_geometry.h"

namespace plinq {

void updateTrackGeometry(SliderBank *bank) {
    bank->trackX = bank->x + 20 + bank->labelWidth;
    bank->trackLength = bank->width - 40 - bank->labelWidth - 90;
    // The knob position divides by the track length, so it never reaches 0.
    if (bank->trackLength <= 0) bank->trackLength = 0.1;
}

}  // namespace plinq
