/*
 * Checks what ends a blocked wait: a deadline, a signal, arrival order among waiters, or a
 * condition's predicate. The tests park a worker queue in a wait, then move the clock, signal or
 * notify, and read a result the worker stored. On the fixture's clock they read it straight after
 * the clock call, so they rely on woken work having run by then. The last test runs on the system
 * clock and synchronizes through the platform's activity and the queue.
 */
#include "platform/runtime/Semaphore.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Wait.hpp"
#include "tests/support/PlatformTest.hpp"

#include <atomic>
#include <limits>
#include <vector>

namespace marlet::platform {
namespace {

using SemaphoreTest = testing::PlatformTest;

TEST_F(SemaphoreTest, TimedWaitIsWokenByAdvanceAtItsDeadline) {
    DispatchQueue queue("com.marlet.test.waiter");
    Semaphore never;
    // Here -1 means the wait has not returned, 0 that it timed out and 1 that a signal ended it.
    std::atomic<int> outcome = -1;
    queue.async([&] { outcome = never.waitFor(5.0) ? 1 : 0; });
    clock.advance(4.99);
    EXPECT_EQ(outcome, -1);
    clock.advance(0.01);
    EXPECT_EQ(outcome, 0);
}

TEST_F(SemaphoreTest, SignalBeforeTheDeadlineWins) {
    DispatchQueue waiter("com.marlet.test.waiter");
    DispatchQueue signaller("com.marlet.test.signaller");
    Semaphore semaphore;
    std::atomic<int> outcome = -1;
    waiter.async([&] { outcome = semaphore.waitFor(1.0) ? 1 : 0; });
    signaller.asyncAfter(0.5, [&] { semaphore.signal(); });
    clock.advance(0.5);
    EXPECT_EQ(outcome, 1);
}

TEST_F(SemaphoreTest, SignalsGoToWaitersInArrivalOrder) {
    DispatchQueue first("com.marlet.test.first");
    DispatchQueue second("com.marlet.test.second");
    Semaphore semaphore;
    std::vector<int> order;
    std::mutex orderMutex;
    first.async([&] {
        semaphore.wait();
        std::lock_guard lock(orderMutex);
        order.push_back(1);
    });
    // Parks the first waiter before the second is queued; otherwise the two queues could reach the
    // semaphore in either order.
    clock.runUntilIdle();
    second.async([&] {
        semaphore.wait();
        std::lock_guard lock(orderMutex);
        order.push_back(2);
    });
    clock.runUntilIdle();
    semaphore.signal();
    clock.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1}));
    semaphore.signal();
    clock.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(SemaphoreTest, ConditionWaitsForItsPredicateOrDeadline) {
    DispatchQueue queue("com.marlet.test.condition");
    std::mutex mutex;
    Condition condition;
    int value = 0;
    std::atomic<int> result = -1;
    queue.async([&] {
        std::unique_lock lock(mutex);
        bool met = condition.waitUntil(lock, clock.uptime() + 2.0, [&] { return value >= 2; });
        result = met ? value : 0;
    });
    // The first pass notifies with value 1, which leaves the predicate false, so the wait must go
    // on; the second sets 2 after two half-second steps, inside the 2-second deadline.
    for (int i = 1; i <= 2; ++i) {
        clock.advance(0.5);
        std::lock_guard lock(mutex);
        value = i;
        condition.notifyAll();
    }
    clock.runUntilIdle();
    EXPECT_EQ(result, 2);
}

// On the machine's clock a deadline too far away to represent (or none at all) means no deadline:
// the wait lasts until a signal, not zero seconds.
TEST(SemaphoreSystemClockTest, AFarInfiniteOrUndefinedDeadlineWaitsForTheSignal) {
    Platform platform(std::make_shared<SystemClock>());
    DispatchQueue queue("com.marlet.test.waiter");
    for (double seconds :
         {1e10, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(seconds);
        Semaphore semaphore;
        std::atomic<int> outcome = -1;
        queue.async([&] { outcome = semaphore.waitFor(seconds) ? 1 : 0; });
        platform.activity().waitIdleOrMainWork(); // the worker has parked
        EXPECT_EQ(outcome, -1);
        semaphore.signal();
        // An empty block behind the waiting one holds the test until outcome is written; without
        // it the check could still read -1.
        queue.sync([] {});
        EXPECT_EQ(outcome, 1);
    }
}

} // namespace
} // namespace marlet::platform
