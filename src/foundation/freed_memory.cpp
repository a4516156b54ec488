#include "foundation/freed_memory.h"

#include <cstddef>
#include <malloc.h>

// jemalloc's control entry, present when the program is linked with it (see
// cmake/KestrumAllocator.cmake); otherwise the C library's allocator is the one to ask.
extern "C" int mallctl(const char *name, void *oldValue, size_t *oldLength, void *newValue, size_t newLength)
    __attribute__((weak));

namespace kestrum {

void ReturnFreedMemoryToSystem()
{
    if (mallctl) {
        // Every arena: "arena.<MALLCTL_ARENAS_ALL>.purge".
        mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
        return;
    }
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace kestrum
