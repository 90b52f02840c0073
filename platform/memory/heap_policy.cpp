#include "platform/memory/heap_policy.h"

// Any C library header says which library this is.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void KeepFreedHeapMemory()
{
#if defined(__GLIBC__)
    constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
    constexpr int kFreeHeapKept = 2 * kLargestHeapBlock;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeHeapKept);
#endif
}

} // namespace platform
