#include "platform/runtime/ParallelBands.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "tests/support/PlatformTest.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace marlet::platform {
namespace {

using ParallelBandsTest = testing::PlatformTest;

// Each place of the range is worked once, in bands no longer than the grain, whatever the range and
// the grain (none below one).
TEST_F(ParallelBandsTest, EveryPlaceOfTheRangeIsWorkedOnceInBandsOfTheGrain) {
    struct Case {
        int begin, end, grain;
    };
    for (const Case& c : {Case{0, 0, 4}, Case{3, 2, 1}, Case{5, 6, 1}, Case{0, 1000, 7}, Case{-10, 10, 3},
                          Case{0, 100, 0}, Case{0, 64, 64}, Case{0, 65, 64}}) {
        SCOPED_TRACE(::testing::Message() << c.begin << " to " << c.end << " by " << c.grain);
        const int length = std::max(c.end - c.begin, 0);
        std::vector<std::atomic<int>> worked(static_cast<std::size_t>(length));
        std::atomic<int> longest = 0;
        ParallelBands::forEach(c.begin, c.end, c.grain, [&](int from, int to) {
            ASSERT_LE(c.begin, from);
            ASSERT_LT(from, to) << "a band holds a place";
            ASSERT_LE(to, c.end);
            for (int at = from; at < to; ++at) {
                ++worked[static_cast<std::size_t>(at - c.begin)];
            }
            int seen = longest.load();
            while (to - from > seen && !longest.compare_exchange_weak(seen, to - from)) {
            }
        });
        EXPECT_TRUE(std::ranges::all_of(worked, [](const std::atomic<int>& n) { return n == 1; }));
        EXPECT_LE(longest.load(), std::max(c.grain, 1));
    }
}

// The pool's threads take bands beside the caller: a band that waits for another thread to take one
// is not waited for in vain.
TEST_F(ParallelBandsTest, ThePoolsThreadsTakeBandsBesideTheCaller) {
    std::mutex mutex;
    std::condition_variable took;
    std::set<std::thread::id> threads;
    ParallelBands::forEach(0, 8, 1, [&](int from, int) {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        took.notify_all();
        if (from == 0) {
            took.wait_for(lock, std::chrono::seconds(30), [&] { return threads.size() > 1; });
        }
    });
    EXPECT_GT(threads.size(), 1u);
}

// With every thread of the pool busy, the caller works every band itself and returns without waiting
// for one of them.
TEST_F(ParallelBandsTest, ABusyPoolLeavesEveryBandToTheCaller) {
    const auto width = static_cast<int>(DispatchQueue::globalWidth());
    Semaphore release;
    std::atomic<int> busy = 0, left = 0;
    for (int i = 0; i < width; ++i) {
        DispatchQueue::global(QualityOfService::userInteractive).async([&] {
            ++busy;
            release.wait();
            ++left;
        });
    }
    while (busy < width) {
        std::this_thread::yield();
    }
    std::set<std::thread::id> threads;
    ParallelBands::forEach(0, 100, 1, [&](int, int) { threads.insert(std::this_thread::get_id()); });
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    for (int i = 0; i < width; ++i) {
        release.signal();
    }
    while (left < width) {
        std::this_thread::yield();
    }
}

} // namespace
} // namespace marlet::platform
