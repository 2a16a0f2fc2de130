#pragma once

namespace marlet::platform {

// The process's heap as its allocator holds it.
namespace HeapMemory {

// Gives the pages the allocator holds free back to the system. By itself the allocator returns
// only the free memory at the top of a heap, so the temporaries of a large read, freed beneath what
// the read kept, stay resident until this is called. It takes a few milliseconds; any thread.
void releaseFreePages();

} // namespace HeapMemory
} // namespace marlet::platform
