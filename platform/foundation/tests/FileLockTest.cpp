#include "platform/foundation/FileLock.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/AwaitedAnswers.hpp"
#include "tests/support/TempHome.hpp"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace marlet::platform;

namespace {

class FileLockTest : public marlet::testing::TempHomeTest {};

} // namespace

// Queues of the process come due at one moment and take turns at a folder's lock. Once one lets
// go, the next is at work for the clock at once, so the clock's moment has passed only when every
// one took its turn; and no turn overlaps another.
TEST_F(FileLockTest, ATurnHandedToAnotherThreadOfTheProcessIsWorkUnderWay) {
    std::vector<std::unique_ptr<DispatchQueue>> queues;
    for (int queue = 0; queue < 8; ++queue) {
        queues.push_back(std::make_unique<DispatchQueue>("com.marlet.test.lock." + std::to_string(queue),
                                                         QualityOfService::utility));
    }
    std::atomic<int> inside = 0;
    std::atomic<int> overlaps = 0;
    std::atomic<int> turns = 0;
    for (int round = 1; round <= 400; ++round) {
        SCOPED_TRACE(round);
        for (auto& queue : queues) {
            queue->asyncAfter(1, [&] {
                auto turn = FileLock::exclusive(home.path());
                ASSERT_TRUE(turn);
                overlaps += inside.fetch_add(1) > 0 ? 1 : 0;
                inside.fetch_sub(1);
                ++turns;
            });
        }
        clock.advance(1);
        ASSERT_EQ(turns, 8 * round) << "a turn handed over was left behind";
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_TRUE(marlet::testing::awaitedAnswers().empty());
}

// The thread a turn is given to is at work for the clock once the holder has let go, before it even
// runs: there is no moment between when every thread looks idle. A lock of another folder waits for
// no turn at this one.
TEST_F(FileLockTest, ATurnGivenIsWorkUnderWayAsTheHolderLetsGo) {
    DispatchQueue queue("com.marlet.test.lock.waiter", QualityOfService::utility);
    {
        auto held = FileLock::exclusive(home.path());
        std::filesystem::create_directories(home.path() / "other");
        std::atomic<bool> took = false;
        queue.async([&] {
            auto turn = FileLock::exclusive(home.path() / "other");
            took = true;
        });
        clock.runUntilIdle();
        EXPECT_TRUE(took) << "another folder's lock waits for none of this one's";
    }
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        auto held = std::make_optional(FileLock::exclusive(home.path()));
        ASSERT_TRUE(*held);
        std::atomic<bool> took = false;
        queue.async([&] {
            auto turn = FileLock::exclusive(home.path());
            took = true;
        });
        clock.runUntilIdle(); // it waits for its turn
        ASSERT_FALSE(took);
        held.reset();
        EXPECT_TRUE(took || platform.activity().running() > 0);
        clock.runUntilIdle();
        ASSERT_TRUE(took);
    }
}
