#include "platform/foundation/HeapMemory.hpp"

#include <malloc.h>

namespace marlet::platform {

void HeapMemory::releaseFreePages() {
    (void)::malloc_trim(0);
}

void HeapMemory::holdThresholds() {
    constexpr int start = 128 * 1024;
    (void)::mallopt(M_MMAP_THRESHOLD, start);
    (void)::mallopt(M_TRIM_THRESHOLD, start);
}

} // namespace marlet::platform
