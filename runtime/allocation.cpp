/*
 * Wraps the C heap and lets a test choose which allocation is refused.
 */
#include "runtime/allocation.h"

#include <stdlib.h>
#include <string.h>

namespace plinq {

int allocationsUntilFailure = -1;
int failuresInARow = -1;

namespace {

// With both counters at 1, the first call succeeds, the second fails and resets the countdown to
// -1, and later calls succeed.
bool allocationAllowed() {
    if (allocationsUntilFailure < 0) return true;
    if (allocationsUntilFailure > 0) {
        --allocationsUntilFailure;
        return true;
    }
    if (failuresInARow > 0 && --failuresInARow == 0) allocationsUntilFailure = -1;
    return false;
}

}  // namespace

void *allocateZeroed(size_t size) {
    if (!allocationAllowed()) return nullptr;
    // Asking for at least one byte keeps null as a sign of failure alone.
    return calloc(1, size ? size : 1);
}

void *allocateBlock(size_t size) {
    if (!allocationAllowed()) return nullptr;
    return malloc(size ? size : 1);
}

void releaseMemory(void *block) {
    free(block);
}

char *copyName(const char *text) {
    if (!text) text = "";
    size_t length = strlen(text);
    char *copy = static_cast<char *>(allocateZeroed(length + 1));
    if (copy) memcpy(copy, text, length);
    return copy;
}

}  // namespace plinq
