#pragma once

#include <cstddef>

namespace marlet::platform::ui {

// The heap memory the drawing takes, kept resident while a window shows a picture, so that a frame's
// images are not faulted in page by page as they are made: the images a frame frees stay in the heap
// for the next ones, and at idle, once the views to be drawn ahead are, the free top of the heap is
// made `reserve` large and faulted in ahead, `step` at a time, each step leaving it free, for the
// images of the next click. No window showing a picture, all of it goes back
// (`DrawingCaches::release`). What is kept and faulted in is the drawing thread's; the allocator's
// settings that keep it (HeapMemory::keepFreedBlocks) are the whole process's, so while they hold,
// what any thread frees stays resident too, and goes back with the release.
class DrawingMemory {
public:
    static constexpr std::size_t reserve = 64u << 20;
    static constexpr std::size_t step = 4u << 20;

    // A window shows a picture.
    static void keep();
    // Faults in the next step of the reserve; whether a step is left.
    static bool warmStep();
    // No window shows a picture: the allocator holds its thresholds as at a start and the free pages
    // go back to the system.
    static void release();
};

} // namespace marlet::platform::ui
