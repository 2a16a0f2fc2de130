#include "platform/ui/render/DrawingMemory.hpp"

#include "platform/foundation/HeapMemory.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/PageFaults.hpp"
#include "tests/support/ResidentAtRest.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <unistd.h>

namespace marlet::platform::ui {
namespace {

// Nothing is faulted in until a window shows a picture; then the reserve is, a step of it each time,
// and the images of the next frame (three of 16 MiB, past what a window's picture takes) take its pages
// without faulting one in; once it is, a step finds nothing to do, and with no window showing a
// picture the pages go back, nothing more is faulted in and a large block freed is given back. In a
// process of its own, whose heap a start leaves.
TEST(DrawingMemoryTest, TheReserveIsFaultedInAStepAtATimeForTheNextFrameAndGoesWhenNoWindowShows) {
    if (!testing::inOwnProcess()) {
        EXPECT_TRUE(testing::passesInOwnProcess());
        return;
    }
    HeapMemory::holdThresholds();
    EXPECT_FALSE(DrawingMemory::warmStep()) << "no window shows a picture yet";

    DrawingMemory::keep();
    std::size_t steps = 1;
    while (DrawingMemory::warmStep()) {
        ++steps;
    }
    EXPECT_EQ(steps, DrawingMemory::reserve / DrawingMemory::step);
    EXPECT_GE(HeapMemory::freeTopBytes(), DrawingMemory::reserve);
    EXPECT_FALSE(DrawingMemory::warmStep()) << "the reserve is free and in";

    constexpr std::size_t imageBytes = 16u << 20;
    const long faults = testing::minorPageFaults();
    {
        // In place: a vector's growth would take small blocks between them.
        std::array<std::unique_ptr<char[]>, 3> images;
        for (std::unique_ptr<char[]>& image : images) {
            image.reset(new char[imageBytes]);
            testing::touchPages(image.get(), imageBytes);
        }
    }
    EXPECT_LT(testing::minorPageFaults() - faults, 128) << "of " << 3 * imageBytes / 4096 << " pages";

    const double before = testing::ResidentAtRest::of(::getpid()).anon;
    DrawingMemory::release();
    EXPECT_GT(before - testing::ResidentAtRest::of(::getpid()).anon, 48) << "MiB given back";
    EXPECT_FALSE(DrawingMemory::warmStep()) << "no window shows a picture any more";

    // The allocator holds its thresholds as at a start again: a large block is mapped of its own and
    // goes back as it is freed, where kept for drawing it would be the heap's free top, left resident.
    constexpr std::size_t largeBytes = 24u << 20;
    std::unique_ptr<char[]> large(new char[largeBytes]);
    testing::touchPages(large.get(), 1);
    large.reset();
    EXPECT_LT(HeapMemory::freeTopBytes(), largeBytes);
}

} // namespace
} // namespace marlet::platform::ui
