// The validator's view of the module's heap: the hostsim program defines the
// C allocation functions itself (alloc_intercept.cpp, linked into the
// program only), hands every call on to the C library's allocator, and
// looks at each call's return address. A call whose return address lies in
// the code of the watched module file is the module's: it is counted, the
// block is remembered until the module frees it, and a chosen call can be
// made to fail as if memory had run out.
//
// What this sees and what it cannot see is written down in
// hostsim/README.md ("hostsim validate").
#ifndef HOSTSIM_VALIDATE_ALLOC_INTERCEPT_H
#define HOSTSIM_VALIDATE_ALLOC_INTERCEPT_H

#include <stddef.h>

namespace hostsim {
namespace intercept {

// True when the allocation functions of this program are the interposed
// ones (false when the program was linked without alloc_intercept.cpp).
bool available();

// Watches the module file that holds `addressInModule` (e.g. its exported
// descriptor): its executable segments become the code range whose calls
// count. False when no loaded file holds the address. Replaces the range
// watched before; the remembered blocks are forgotten.
bool watchModuleOf(const void *addressInModule);
// Stops watching (before the module file is closed).
void unwatch();

// Allocation calls the module made since watching began (malloc, calloc,
// realloc, the aligned forms, strdup and strndup), failed ones included.
long calls();
// Blocks the module allocated and has not freed, and their bytes.
long liveBlocks();
size_t liveBytes();
// True when more blocks were live at once than the table can remember; the
// live counts are then lower bounds.
bool overflowed();

// Fault injection. The module's allocation calls are numbered from 1 at
// arm(). Call `nth` fails; with `persistent` every later one fails too.
void arm(long nth, bool persistent);
// Ends the injection; returns how many calls were made to fail.
long disarm();
// Module calls made since the last arm().
long callsSinceArm();

}  // namespace intercept
}  // namespace hostsim

#endif
