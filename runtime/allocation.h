// Heap blocks of the module: the banks themselves and their path names.
// Everything goes through these two calls so that a test can make an
// allocation fail and watch the caller cope.
#ifndef PLINQ_RUNTIME_ALLOCATION_H
#define PLINQ_RUNTIME_ALLOCATION_H

#include <stddef.h>

namespace plinq {

// A zero-filled block of `size` bytes, or null when none can be had.
void *allocateZeroed(size_t size);
// A block of `size` bytes whose contents are left as they come, or null:
// for tables that write every entry before reading it.
void *allocateBlock(size_t size);
// Frees a block from allocateZeroed, allocateBlock or copyName; null is allowed.
void releaseMemory(void *block);
// A fresh NUL-terminated copy of `text` (null copies as the empty text), or
// null when it cannot be allocated. Freed with releaseMemory.
char *copyName(const char *text);

// Fault injection for tests: the number of allocations that still succeed
// before failures begin; negative (the default): none fails. Then
// `failuresInARow` allocations fail (negative, the default: all of them)
// and allocation works again.
extern int allocationsUntilFailure;
extern int failuresInARow;

}  // namespace plinq

#endif
