#include "platform/ui/render/DrawingMemory.hpp"

#include "platform/foundation/HeapMemory.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/PageFaults.hpp"
#include "tests/support/ResidentAtRest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <unistd.h>
#include <vector>

namespace marlet::platform::ui {
namespace {

// Nothing is faulted in until a window shows a picture; then the reserve is, a step of it each time,
// and the images of the next frame (three of 16 MiB, past what a window's picture takes) take its pages
// without faulting one in; once it is, a step finds nothing to do, and with no window showing a
// picture the pages go back and nothing more is faulted in. In a process of its own, whose heap a
// start leaves.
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
        std::vector<std::unique_ptr<char[]>> images;
        for (int i = 0; i < 3; ++i) {
            images.emplace_back(new char[imageBytes]);
            std::fill_n(images.back().get(), imageBytes, 1);
        }
    }
    EXPECT_LT(testing::minorPageFaults() - faults, 128) << "of " << 3 * imageBytes / 4096 << " pages";

    const double before = testing::ResidentAtRest::of(::getpid()).anon;
    DrawingMemory::release();
    EXPECT_GT(before - testing::ResidentAtRest::of(::getpid()).anon, 48) << "MiB given back";
    EXPECT_FALSE(DrawingMemory::warmStep()) << "no window shows a picture any more";
}

} // namespace
} // namespace marlet::platform::ui
