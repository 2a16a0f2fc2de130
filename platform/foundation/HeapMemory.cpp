#include "platform/foundation/HeapMemory.hpp"

#include <malloc.h>

namespace marlet::platform {

void HeapMemory::releaseFreePages() {
    (void)::malloc_trim(0);
}

} // namespace marlet::platform
