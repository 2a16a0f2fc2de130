#include "platform/runtime/DispatchQueue.hpp"

#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/PlatformTest.hpp"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marlet::platform {
namespace {

using DispatchQueueTest = testing::PlatformTest;

TEST_F(DispatchQueueTest, SerialQueueRunsBlocksInOrderOnItsNamedThread) {
    DispatchQueue queue("com.marlet.test.serial");
    std::vector<int> order;
    std::string threadName;
    for (int i = 0; i < 100; ++i) {
        queue.async([&, i] { order.push_back(i); });
    }
    queue.sync([&] {
        threadName = Thread::currentName();
        EXPECT_TRUE(queue.isCurrent());
    });
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(threadName, "com.marlet.test.serial");
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(queue.syncValue([] { return 42; }), 42);
}

TEST_F(DispatchQueueTest, SameDeadlineBlocksRunInPostingOrder) {
    DispatchQueue queue("com.marlet.test.deadline");
    std::vector<std::string> order;
    queue.asyncAfter(1.0, [&] { order.push_back("a"); });
    queue.asyncAfter(0.5, [&] { order.push_back("early"); });
    queue.asyncAfter(1.0, [&] { order.push_back("b"); });
    clock.advance(0.99);
    EXPECT_EQ(order, (std::vector<std::string>{"early"}));
    clock.advance(0.01);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "a", "b"}));
}

TEST_F(DispatchQueueTest, AQueueWhoseOwnerItsLastBlockReleasesEndsOnItsOwnThread) {
    struct Owner {
        DispatchQueue queue{"com.marlet.test.owned"};
    };
    auto owner = std::make_shared<Owner>();
    Semaphore released;
    std::atomic<bool> ran = false;
    owner->queue.async([keep = owner, &released, &ran] {
        released.wait();
        ran = true;
    });
    owner.reset();
    released.signal(); // the block now holds the last reference: the queue dies on its own worker
    clock.runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST_F(DispatchQueueTest, CancelledWorkItemNeverRuns) {
    DispatchQueue queue("com.marlet.test.cancel");
    int ran = 0;
    auto before = WorkItem::make([&] { ++ran; });
    auto whileDue = WorkItem::make([&] { ++ran; });
    auto kept = WorkItem::make([&] { ++ran; });
    before->cancel();
    queue.asyncAfter(1.0, before);
    queue.asyncAfter(1.0, kept);
    // Cancelled by a block that runs at the same moment, just before it.
    queue.asyncAfter(2.0, [&] { whileDue->cancel(); });
    queue.asyncAfter(2.0, whileDue);
    clock.advance(3.0);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(whileDue->isCancelled());
}

TEST_F(DispatchQueueTest, QueueTimerFiresOnItsIntervalUntilCancelled) {
    DispatchQueue queue("com.marlet.test.timer");
    std::vector<double> fired;
    auto timer = queue.scheduleTimer(0.5, 0.25, 0.05, [&] { fired.push_back(clock.uptime()); });
    double start = clock.uptime();
    clock.advance(1.0);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_DOUBLE_EQ(fired[0] - start, 0.5);
    EXPECT_DOUBLE_EQ(fired[2] - start, 1.0);
    EXPECT_DOUBLE_EQ(timer->leeway(), 0.05);
    timer->cancel();
    clock.advance(1.0);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(DispatchQueueTest, GlobalQueueRunsBlocksConcurrently) {
    // Two blocks that each wait for the other finish only when they run side by side.
    Semaphore a, b;
    std::atomic<int> done = 0;
    auto& global = DispatchQueue::global(QualityOfService::utility);
    global.async([&] {
        a.signal();
        b.wait();
        ++done;
    });
    global.async([&] {
        b.signal();
        a.wait();
        ++done;
    });
    clock.runUntilIdle();
    EXPECT_EQ(done, 2);
}

TEST_F(DispatchQueueTest, ResultsHopBackToTheMainQueue) {
    DispatchQueue queue("com.marlet.test.hop");
    std::vector<std::string> mainSaw;
    queue.async([&] {
        DispatchQueue::main().async([&] {
            assertMainThread();
            mainSaw.push_back("result");
        });
    });
    clock.runUntilIdle();
    EXPECT_EQ(mainSaw, (std::vector<std::string>{"result"}));
}

TEST_F(DispatchQueueTest, GenerationCounterDropsLateResults) {
    DispatchQueue queue("com.marlet.test.generation");
    int generation = 0;
    std::vector<int> applied;
    auto request = [&](double latency) {
        int mine = ++generation;
        queue.asyncAfter(latency, [&, mine] {
            DispatchQueue::main().async([&, mine] {
                if (mine == generation) {
                    applied.push_back(mine);
                }
            });
        });
    };
    request(0.5); // answers after the newer request: dropped
    request(0.1);
    clock.advance(1.0);
    EXPECT_EQ(applied, (std::vector<int>{2}));
}

TEST(PlatformTeardownTest, BlocksStillRunningOnGlobalQueuesEndBeforeSharedInstancesGo) {
    struct Store {
        std::atomic<bool> alive = true;
        ~Store() { alive = false; }
    };
    Semaphore started;
    Semaphore proceed;
    std::atomic<bool> sawLiveStore = false;
    {
        Platform platform(std::make_shared<ManualClock>());
        DispatchQueue::global().async([&] {
            Store& store = Platform::current().shared<Store>();
            started.signal();
            proceed.wait();
            sawLiveStore = store.alive.load();
        });
        started.wait();
        proceed.signal(); // the platform goes while the block runs
    }
    EXPECT_TRUE(sawLiveStore);
}

TEST(PlatformTeardownTest, ABlockStillRunningSeesThePlatformEndingAndMayGiveUp) {
    Semaphore started;
    std::atomic<bool> endingAtStart = true;
    std::atomic<bool> endingSeen = false;
    {
        Platform platform(std::make_shared<ManualClock>());
        DispatchQueue::global().async([&] {
            endingAtStart = platform.isEnding();
            started.signal();
            // Steps of long work: without the sign the platform would wait for all of them.
            for (int step = 0; step < 10'000'000 && !platform.isEnding(); ++step) {
                std::this_thread::yield();
            }
            endingSeen = platform.isEnding();
        });
        started.wait();
    }
    EXPECT_FALSE(endingAtStart);
    EXPECT_TRUE(endingSeen);
}

// The GPU's queue ends on its own worker when a block of its own held its last owner; that block
// may still present a frame, and post to the main queue, while the platform goes.
TEST(PlatformTeardownTest, AQueueEndingOnItsOwnWorkerMayStillPostToTheMainQueueAtTheEnd) {
    struct GoesLast {
        Semaphore* gone = nullptr;
        ~GoesLast() { gone->signal(); }
    };
    Semaphore sharedGone;
    Semaphore timerGone;
    std::atomic<bool> ranOnMain = false;
    std::atomic<int> synced = -1;
    {
        Platform platform(std::make_shared<ManualClock>());
        platform.shared<GoesLast>().gone = &sharedGone;
        // A block the main queue was to run later goes with the main loop's close, before the
        // platform waits for the worker that waits for it.
        DispatchQueue::main().asyncAfter(60, [later = std::make_shared<GoesLast>(&timerGone)] {
            ADD_FAILURE() << "the main queue runs nothing after its end";
        });
        auto queue = std::make_shared<DispatchQueue>("com.marlet.test.own");
        DispatchQueue* own = queue.get();
        own->async([&, held = std::move(queue)]() mutable {
            sharedGone.wait();
            timerGone.wait();
            // What a dropped block holds may post again as it goes.
            struct PostsWhenGone {
                std::atomic<bool>* ran;
                ~PostsWhenGone() {
                    if (ran) {
                        DispatchQueue::main().async([ran = ran] { *ran = true; });
                    }
                }
            };
            DispatchQueue::main().async(
                [&, again = std::make_shared<PostsWhenGone>(&ranOnMain)] { ranOnMain = true; });
            synced = DispatchQueue::main().sync([&] { ranOnMain = true; }) ? 1 : 0;
            held.reset();
        });
    }
    EXPECT_EQ(synced, 0) << "nothing runs the main queue any more, and the wait is let go";
    EXPECT_FALSE(ranOnMain);
}

// A service's thread may answer on a queue another shared instance owns: it stops when the platform
// begins to end, after the global queues and before any shared instance goes.
TEST(PlatformTeardownTest, TheServicesStopsRunBeforeAnySharedInstanceGoesTheLastGivenFirst) {
    std::vector<std::string> order;
    struct Owner {
        std::vector<std::string>* order = nullptr;
        ~Owner() { order->push_back("shared instance"); }
    };
    {
        Platform platform(std::make_shared<ManualClock>());
        platform.shared<Owner>().order = &order;
        platform.whenEnding([&] {
            order.push_back("first given");
            EXPECT_TRUE(platform.isEnding());
        });
        platform.whenEnding([&] {
            order.push_back("last given");
            platform.whenEnding([&] { order.push_back("given while ending"); });
        });
        EXPECT_TRUE(order.empty()) << "nothing stops before the end";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"last given", "given while ending", "first given",
                                               "shared instance"}));
}

TEST(PlatformTeardownTest, ASharedInstanceGoingAwayMayStillPostToTheGlobalQueueItWasGiven) {
    // A service whose own thread answers on a global queue (as the HTTP engine does) may finish
    // its last answer while the platform takes it down, after the global queues have stopped.
    struct Service {
        DispatchQueue* answers = nullptr;
        ~Service() {
            answers->async([] { ADD_FAILURE() << "a stopped queue runs nothing"; });
        }
    };
    {
        Platform platform(std::make_shared<ManualClock>());
        Platform::current().shared<Service>().answers = &DispatchQueue::global();
    }
}

} // namespace
} // namespace marlet::platform

namespace marlet::platform {
namespace {

// A queue the platform has stopped (at its end) runs nothing more: a wait on it would be for ever.
TEST(DispatchQueueStopTest, SyncOntoAStoppedQueueFailsAtOnceWithALine) {
    struct SyncsAtTheEnd {
        DispatchQueue* queue = nullptr;
        bool* result = nullptr;
        ~SyncsAtTheEnd() {
            if (queue) {
                *result = queue->sync([] {});
            }
        }
    };
    bool ran = true;
    ::testing::internal::CaptureStderr();
    {
        Platform platform(std::make_shared<ManualClock>());
        auto& last = platform.shared<SyncsAtTheEnd>();
        last.queue = &DispatchQueue::global(QualityOfService::utility);
        last.result = &ran;
        EXPECT_TRUE(last.queue->sync([] {})) << "a running queue runs the block";
    }
    EXPECT_FALSE(ran);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "sync onto the stopped queue \"global.utility\": the block did not run"),
              std::string::npos);
}

} // namespace
} // namespace marlet::platform
