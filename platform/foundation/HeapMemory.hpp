#pragma once

#include <cstddef>

namespace marlet::platform {

// The process's heap as its allocator holds it. The allocator's thresholds are the whole process's:
// what sets them reaches every thread's heap (the main one and each thread's own), whichever thread
// sets them.
namespace HeapMemory {

// Gives the pages the allocator holds free back to the system, in every heap: by itself the allocator
// returns only the free memory at the top of a heap, so the temporaries of a large read, freed beneath
// what the read kept, stay resident until this is called. A thread's own heap keeps its free top
// (the allocator trims it only as that thread frees a large block): `releaseOwnHeapTop` gives it back.
// It takes a few milliseconds; any thread.
void releaseFreePages();

// The calling thread's own heap gives its free top back down to the thresholds in force, as the
// allocator trims it after a large block is freed: for a thread that freed large blocks while
// `keepFreedBlocks` held, once `holdThresholds` holds again.
void releaseOwnHeapTop();

// Holds the allocator's thresholds where they start, for every thread (blocks from 128 KiB up mapped
// of their own, a heap's free top beyond 128 KiB given back). By itself the allocator raises both as
// large blocks are freed, up to 32 and 64 MiB, and the free top of a thread's own heap is given back
// only when it passes the raised one: a few frame buffers freed left the GPU threads' heaps holding
// megabytes at rest. At the process's start, before its threads, and again each time the memory kept
// for drawing is let go (DrawingMemory::release).
void holdThresholds();

// While a window shows a picture, for the whole process: blocks of up to 32 MiB (a window's picture at
// 2x is 9) come from the heap of the thread that takes them, and a freed one stays there, resident,
// for the next, so a frame's images take pages already faulted in; on every other thread too.
// `holdThresholds` ends it; `releaseFreePages` then gives back what was kept (and `releaseOwnHeapTop`
// what a thread's own heap keeps at its top).
void keepFreedBlocks();

// The free memory at the top of the main heap, which its next large blocks are carved from.
std::size_t freeTopBytes();

} // namespace HeapMemory
} // namespace marlet::platform
