/*
 * Clamps stored path counts and cuts text to fit fixed arrays.
 */
#include "bank/slider_bank.h"

#include <string.h>

namespace plinq {

int usedNames(const SliderEntry &slider) {
    int count = slider.pathCount;
    return count < 0 ? 0 : count > PATH_SLOTS ? PATH_SLOTS : count;
}

void copyText(char *dst, int size, const char *text) {
    if (size <= 0) return;
    if (!text) text = "";
    // Reads at most size - 1 bytes, leaving room for the NUL: size 80 copies up to 79.
    size_t n = strnlen(text, static_cast<size_t>(size - 1));
    memcpy(dst, text, n);
    dst[n] = '\0';
}

}  // namespace plinq
