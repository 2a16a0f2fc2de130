#include "platform/foundation/HeapMemory.hpp"

#include <cstdlib>
#include <limits>
#include <malloc.h>

namespace marlet::platform {

void HeapMemory::releaseFreePages() {
    (void)::malloc_trim(0);
}

void HeapMemory::releaseOwnHeapTop() {
    // Past the size whose release consolidates and trims a heap (64 KiB): carved from the thread's own
    // heap, from its free top where that is large, and freed, it makes the allocator trim that heap.
    // Held through a volatile pointer, so the pair is not taken out as an allocation never used.
    constexpr std::size_t trimming = 96 * 1024;
    void* volatile block = std::malloc(trimming);
    std::free(block);
}

void HeapMemory::keepFreedBlocks() {
    constexpr int mostFromTheHeap = 32 * 1024 * 1024;
    (void)::mallopt(M_MMAP_THRESHOLD, mostFromTheHeap);
    (void)::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

std::size_t HeapMemory::freeTopBytes() {
    return ::mallinfo2().keepcost;
}

void HeapMemory::holdThresholds() {
    constexpr int start = 128 * 1024;
    (void)::mallopt(M_MMAP_THRESHOLD, start);
    (void)::mallopt(M_TRIM_THRESHOLD, start);
}

} // namespace marlet::platform
