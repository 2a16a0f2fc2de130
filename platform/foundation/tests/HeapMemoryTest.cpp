#include "platform/foundation/HeapMemory.hpp"

#include "tests/support/OwnProcess.hpp"
#include "tests/support/PageFaults.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace marlet::platform {
namespace {

// The anonymous resident memory of this process, in kB.
long residentAnonymousKB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("RssAnon:")) {
            return std::stol(line.substr(8));
        }
    }
    return -1;
}

// 64 MiB of small blocks, all freed but the last: what stays free lies beneath a block in use, where
// the allocator does not give it back by itself. The margin is wide: the freed blocks are 64 MiB,
// the test asks for half.
TEST(HeapMemoryTest, TheFreePagesBeneathABlockInUseGoBackToTheSystem) {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 64 * 1024; ++i) {
        blocks.push_back(std::make_unique<char[]>(1000));
        blocks.back()[0] = 1;
        blocks.back()[999] = 1;
    }
    std::unique_ptr<char[]> last = std::move(blocks.back());
    blocks.clear();
    blocks.shrink_to_fit();
    const long before = residentAnonymousKB();
    HeapMemory::releaseFreePages();
    const long after = residentAnonymousKB();
    EXPECT_GT(before - after, 32 * 1024) << before << " kB before, " << after << " kB after";
    EXPECT_EQ(last[0], 1);
}

// A large block freed would raise the thresholds to its size; held, the free top of a heap beyond them
// goes back as the blocks beneath it are freed, without a trim. The thresholds are held as a process
// starts, and the blocks make the top of its heap only where nothing before them left holes beneath
// it (another test, a platform): the test runs in a process of its own, without a platform.
TEST(HeapMemoryTest, HeldThresholdsGiveAFreedTopBackAfterALargeBlockWasFreed) {
    if (!testing::inOwnProcess()) {
        EXPECT_TRUE(testing::passesInOwnProcess());
        return;
    }
    HeapMemory::holdThresholds();
    {
        auto large = std::make_unique<char[]>(8 * 1024 * 1024);
        static_cast<volatile char*>(large.get())[0] = 1;
    }
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 96; ++i) {
        blocks.push_back(std::make_unique<char[]>(64 * 1024));
        std::fill_n(blocks.back().get(), 64 * 1024, 1);
    }
    const long before = residentAnonymousKB();
    while (!blocks.empty()) {
        blocks.pop_back();
    }
    const long after = residentAnonymousKB();
    EXPECT_GT(before - after, 4 * 1024) << before << " kB before, " << after << " kB after";
}

// Kept for drawing, a freed block of a window picture's size stays resident in the heap, and the next
// one takes its pages without faulting them in (held as at a start, the allocator maps each afresh,
// 2304 faults for these 9 MiB); held again and given back, they leave. In a process of its own, its
// heap as a start leaves it.
TEST(HeapMemoryTest, KeptForDrawingAFreedBlockIsTakenAgainWithoutFaultsUntilTheThresholdsAreHeld) {
    if (!testing::inOwnProcess()) {
        EXPECT_TRUE(testing::passesInOwnProcess());
        return;
    }
    constexpr std::size_t bytes = 9u << 20;
    auto frame = [] {
        std::unique_ptr<char[]> block(new char[bytes]);
        testing::touchPages(block.get(), bytes);
    };
    HeapMemory::holdThresholds();
    frame();
    long faults = testing::minorPageFaults();
    frame();
    EXPECT_GT(testing::minorPageFaults() - faults, 2000) << "held, each block is mapped afresh";

    HeapMemory::keepFreedBlocks();
    frame();
    faults = testing::minorPageFaults();
    frame();
    EXPECT_LT(testing::minorPageFaults() - faults, 64) << "kept, the freed block's pages are taken again";
    EXPECT_GE(HeapMemory::freeTopBytes(), bytes);

    const long before = residentAnonymousKB();
    HeapMemory::holdThresholds();
    HeapMemory::releaseFreePages();
    EXPECT_GT(before - residentAnonymousKB(), 8 * 1024) << "given back";
}

// The settings for drawing reach every thread: kept for drawing, a block another thread frees stays
// resident in that thread's own heap, at its top, which the release of free pages leaves there; that
// thread, giving its heap's top back, gives it back to the system. In a process of its own, its
// heaps as a start leaves them.
TEST(HeapMemoryTest, AnotherThreadsFreedBlockKeptForDrawingGoesBackAsThatThreadGivesItsTopBack) {
    if (!testing::inOwnProcess()) {
        EXPECT_TRUE(testing::passesInOwnProcess());
        return;
    }
    constexpr std::size_t bytes = 24u << 20;
    HeapMemory::holdThresholds();
    long kept = 0, released = 0, givenBack = 0;
    std::thread([&] {
        const long before = residentAnonymousKB();
        HeapMemory::keepFreedBlocks();
        {
            std::unique_ptr<char[]> block(new char[bytes]);
            testing::touchPages(block.get(), bytes);
        }
        kept = residentAnonymousKB() - before;
        HeapMemory::holdThresholds();
        HeapMemory::releaseFreePages();
        released = residentAnonymousKB() - before;
        HeapMemory::releaseOwnHeapTop();
        givenBack = residentAnonymousKB() - before;
    }).join();
    EXPECT_GT(kept, 20 * 1024) << "kB kept resident in the thread's heap";
    EXPECT_GT(released, 20 * 1024) << "kB the release of free pages leaves at that heap's top";
    EXPECT_LT(givenBack, 2 * 1024) << "kB left once the thread gave its top back";
}

} // namespace
} // namespace marlet::platform
