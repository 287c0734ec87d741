// The allocation functions of the hostsim program. The module file imports
// malloc, calloc, free, ... and the dynamic linker binds those imports to
// the program's own definitions first, so every call the module makes
// (and every call its statically linked C++ runtime makes) comes through
// here. Each is handed on to the allocator that would otherwise have
// served it: the C library's, or AddressSanitizer's in the asan build, so
// that the sanitizer keeps tracking every block.
//
// Nothing here may allocate: these functions are the allocator. The block
// table is a fixed open-addressing table in static storage, and the module's
// code range is found once, when watching begins.
#include "hostsim/validate/alloc_intercept.h"

#include <errno.h>
#include <link.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// The asan build compiles this file without the sanitizers (it runs before
// they are ready) and says so with HOSTSIM_SANITIZER_ALLOCATOR.
#if defined(__SANITIZE_ADDRESS__) || defined(HOSTSIM_SANITIZER_ALLOCATOR)
#define FORWARD(name) __interceptor_##name
#else
#define FORWARD(name) __libc_##name
#endif

extern "C" {
void *FORWARD(malloc)(size_t);
void *FORWARD(calloc)(size_t, size_t);
void *FORWARD(realloc)(void *, size_t);
void FORWARD(free)(void *);
void *FORWARD(memalign)(size_t, size_t);
}

namespace hostsim {
namespace intercept {

namespace {

// Executable segments of the watched module. A module has one or two.
constexpr int MAX_RANGES = 8;
struct Range {
    uintptr_t begin, end;
};
Range ranges[MAX_RANGES];
int rangeCount = 0;

// The module's live blocks: open addressing with linear probing, deletion by
// shifting back the entries that follow (no tombstones, so a long run of
// allocations and frees never fills the table).
constexpr size_t TABLE_SIZE = size_t(1) << 17;  // a power of two
struct Block {
    void *pointer;  // null: empty slot
    size_t size;
};
Block table[TABLE_SIZE];
long live = 0;
size_t bytes = 0;
bool tableOverflowed = false;

long moduleCalls = 0;
long seenCalls = 0;  // every call, the program's own included: shows we are in use

long armedNth = 0;  // 0: not armed
bool armedPersistent = false;
long sinceArm = 0;
long failedArm = 0;

bool fromModule(const void *returnAddress) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(returnAddress);
    for (int i = 0; i < rangeCount; ++i)
        if (a >= ranges[i].begin && a < ranges[i].end) return true;
    return false;
}

size_t slotOf(const void *p) {
    // Fibonacci hashing of the address without its alignment bits.
    uintptr_t v = reinterpret_cast<uintptr_t>(p) >> 4;
    return static_cast<size_t>((static_cast<uint64_t>(v) * 0x9E3779B97F4A7C15ull) >> 20) &
           (TABLE_SIZE - 1);
}

void remember(void *p, size_t size) {
    if (!p) return;
    if (static_cast<size_t>(live) >= TABLE_SIZE - 1) {
        tableOverflowed = true;
        return;
    }
    size_t i = slotOf(p);
    while (table[i].pointer) i = (i + 1) & (TABLE_SIZE - 1);
    table[i] = {p, size};
    ++live;
    bytes += size;
}

// Forgets `p` if it is a remembered block; false when it is not one.
bool forget(void *p) {
    if (!p || live == 0) return false;
    size_t i = slotOf(p);
    while (table[i].pointer && table[i].pointer != p) i = (i + 1) & (TABLE_SIZE - 1);
    if (!table[i].pointer) return false;
    --live;
    bytes -= table[i].size;
    // Shift back every entry of the run after i that would no longer be
    // found past the hole.
    size_t hole = i;
    for (size_t j = (i + 1) & (TABLE_SIZE - 1); table[j].pointer; j = (j + 1) & (TABLE_SIZE - 1)) {
        const size_t home = slotOf(table[j].pointer);
        const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (between) continue;
        table[hole] = table[j];
        hole = j;
    }
    table[hole] = {nullptr, 0};
    return true;
}

void forgetAll() {
    memset(table, 0, sizeof table);
    live = 0;
    bytes = 0;
    tableOverflowed = false;
}

// One allocation call of the module: counted, and failed when its number
// is the armed one (or later, when the failure persists).
bool failThisCall() {
    ++moduleCalls;
    if (!armedNth) return false;
    ++sinceArm;
    if (sinceArm == armedNth || (armedPersistent && sinceArm > armedNth)) {
        ++failedArm;
        errno = ENOMEM;
        return true;
    }
    return false;
}

struct Finder {
    uintptr_t address;
    bool found;
};

int findModule(struct dl_phdr_info *info, size_t, void *data) {
    Finder *finder = static_cast<Finder *>(data);
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        if (finder->address >= begin && finder->address < begin + ph.p_memsz) holds = true;
    }
    if (!holds) return 0;
    rangeCount = 0;
    for (int i = 0; i < info->dlpi_phnum && rangeCount < MAX_RANGES; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        ranges[rangeCount++] = {begin, begin + ph.p_memsz};
    }
    finder->found = rangeCount > 0;
    return 1;
}

}  // namespace

bool available() {
    const long before = seenCalls;
    void *volatile probe = malloc(1);
    free(probe);
    return seenCalls > before;
}

bool watchModuleOf(const void *addressInModule) {
    unwatch();
    Finder finder{reinterpret_cast<uintptr_t>(addressInModule), false};
    dl_iterate_phdr(findModule, &finder);
    if (!finder.found) rangeCount = 0;
    return finder.found;
}

void unwatch() {
    rangeCount = 0;
    forgetAll();
    moduleCalls = 0;
    armedNth = 0;
    sinceArm = failedArm = 0;
}

long calls() {
    return moduleCalls;
}
long liveBlocks() {
    return live;
}
size_t liveBytes() {
    return bytes;
}
bool overflowed() {
    return tableOverflowed;
}

void arm(long nth, bool persistent) {
    armedNth = nth > 0 ? nth : 0;
    armedPersistent = persistent;
    sinceArm = failedArm = 0;
}

long disarm() {
    armedNth = 0;
    return failedArm;
}

long callsSinceArm() {
    return sinceArm;
}

// ------------------------------------------------------------ the calls

namespace {

void *allocate(const void *caller, size_t size) {
    ++seenCalls;
    if (!fromModule(caller)) return FORWARD(malloc)(size);
    if (failThisCall()) return nullptr;
    void *p = FORWARD(malloc)(size);
    remember(p, size);
    return p;
}

void *allocateZeroed(const void *caller, size_t n, size_t size) {
    ++seenCalls;
    if (!fromModule(caller)) return FORWARD(calloc)(n, size);
    if (failThisCall()) return nullptr;
    void *p = FORWARD(calloc)(n, size);
    remember(p, n * size);
    return p;
}

void *reallocate(const void *caller, void *old, size_t size) {
    ++seenCalls;
    if (!fromModule(caller)) {
        // A block of the module's that the program resizes stays the module's.
        const bool mine = forget(old);
        void *p = FORWARD(realloc)(old, size);
        if (mine) remember(p ? p : old, p ? size : 0);
        return p;
    }
    if (!old) {
        if (failThisCall()) return nullptr;
        void *p = FORWARD(malloc)(size);
        remember(p, size);
        return p;
    }
    if (size == 0) {
        forget(old);
        return FORWARD(realloc)(old, size);
    }
    // A failed realloc leaves the old block as it was.
    if (failThisCall()) return nullptr;
    forget(old);
    void *p = FORWARD(realloc)(old, size);
    remember(p ? p : old, p ? size : 0);
    return p;
}

void *allocateAligned(const void *caller, size_t alignment, size_t size) {
    ++seenCalls;
    if (!fromModule(caller)) return FORWARD(memalign)(alignment, size);
    if (failThisCall()) return nullptr;
    void *p = FORWARD(memalign)(alignment, size);
    remember(p, size);
    return p;
}

}  // namespace

}  // namespace intercept
}  // namespace hostsim

using namespace hostsim::intercept;

// The return address is taken here, in the function the caller called: a
// helper would see these functions' own addresses instead.
extern "C" {

void *malloc(size_t size) {
    return allocate(__builtin_return_address(0), size);
}

void *calloc(size_t n, size_t size) {
    return allocateZeroed(__builtin_return_address(0), n, size);
}

void *realloc(void *old, size_t size) {
    return reallocate(__builtin_return_address(0), old, size);
}

void free(void *p) {
    if (p) forget(p);
    FORWARD(free)(p);
}

void *memalign(size_t alignment, size_t size) {
    return allocateAligned(__builtin_return_address(0), alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size) {
    return allocateAligned(__builtin_return_address(0), alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size) {
    if (alignment < sizeof(void *) || (alignment & (alignment - 1))) return EINVAL;
    void *p = allocateAligned(__builtin_return_address(0), alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

// The C library's own strdup would call malloc from inside the C library,
// where the module's address is no longer seen; these keep the caller's.
char *strdup(const char *text) {
    const size_t n = strlen(text) + 1;
    char *copy = static_cast<char *>(allocate(__builtin_return_address(0), n));
    if (copy) memcpy(copy, text, n);
    return copy;
}

char *strndup(const char *text, size_t max) {
    const size_t n = strnlen(text, max);
    char *copy = static_cast<char *>(allocate(__builtin_return_address(0), n + 1));
    if (copy) {
        memcpy(copy, text, n);
        copy[n] = '\0';
    }
    return copy;
}
}
