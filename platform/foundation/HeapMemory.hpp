#pragma once

#include <cstddef>

namespace marlet::platform {

// The process's heap as its allocator holds it.
namespace HeapMemory {

// Gives the pages the allocator holds free back to the system. By itself the allocator returns
// only the free memory at the top of a heap, so the temporaries of a large read, freed beneath what
// the read kept, stay resident until this is called. It takes a few milliseconds; any thread.
void releaseFreePages();

// Holds the allocator's thresholds where they start (blocks from 128 KiB up mapped of their own, a
// heap's free top beyond 128 KiB given back). By itself the allocator raises both as large blocks
// are freed, up to 32 and 64 MiB, and the free top of a thread's own heap is given back only when it
// passes the raised one: a few frame buffers freed left the GPU threads' heaps holding megabytes at
// rest. For the start of a process, before its threads.
void holdThresholds();

// While a window shows a picture: blocks of up to 32 MiB (a window's picture at 2x is 9) come from the
// heap, and a freed one stays there, resident, for the next, so a frame's images take pages already
// faulted in. `holdThresholds` ends it; `releaseFreePages` then gives back what was kept.
void keepFreedBlocks();

// The free memory at the top of the main heap, which its next large blocks are carved from.
std::size_t freeTopBytes();

} // namespace HeapMemory
} // namespace marlet::platform
