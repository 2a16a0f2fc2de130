#include "platform/foundation/HeapMemory.hpp"

#include <limits>
#include <malloc.h>

namespace marlet::platform {

void HeapMemory::releaseFreePages() {
    (void)::malloc_trim(0);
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
