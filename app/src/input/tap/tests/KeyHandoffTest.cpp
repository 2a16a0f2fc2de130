/*
 * Calls KeyHandoff::decideOnMain from separate threads under a manual clock and checks which keys
 * the main thread decides, which pass undecided, and when the answer comes. Each press starts a
 * thread that records its answer in a shared Key, while the test body plays the main thread:
 * moving the clock with Main::blocked lets time pass without main-thread work, and a plain
 * runUntilIdle lets that work catch up. The two closures append to `decided` and `late`, which the
 * tests compare in order. The last test covers the heartbeat of InputTapThread.
 */
#include "input/tap/KeyHandoff.hpp"

#include "input/tap/InputTapThread.hpp"
#include "input/tap/MainHandoff.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/PlatformTest.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

using namespace marlet;
using platform::ManualClock;

namespace {

// Key-downs handed over from a thread of their own, as the tap thread does.
class KeyHandoffTest : public marlet::testing::PlatformTest {
protected:
    struct Key {
        std::atomic<bool> answered = false;
        std::atomic<bool> swallowed = false;
        // Not atomic: it is written before `answered` is stored, so whoever has seen `answered`
        // true also sees this time.
        double answeredAt = 0;
    };

    // Hands key `name` to the main thread, which decides `swallow` after `deciding` seconds.
    std::shared_ptr<Key> press(int name, bool swallow, double deciding = 0) {
        auto key = std::make_shared<Key>();
        threads.push_back(std::make_unique<platform::Thread>("tap", [this, key, name, swallow, deciding] {
            key->swallowed =
                KeyHandoff::decideOnMain([] { return std::string("indexing"); },
                                         [this, name, swallow, deciding] {
                                             // The decision moves the clock itself, so the time
                                             // passes while it is still running on the main
                                             // thread.
                                             if (deciding > 0) {
                                                 clock.advance(deciding, ManualClock::Main::blocked);
                                             }
                                             note(decided, name);
                                             return swallow;
                                         },
                                         [this, name] { note(late, name); });
            key->answeredAt = platform::Clock::active().uptime();
            key->answered = true;
        }));
        // The main thread stays blocked here, so the key may come back unanswered; the test
        // chooses when main-thread work runs.
        clock.runUntilIdle(ManualClock::Main::blocked);
        return key;
    }

    void note(std::vector<int>& list, int name) {
        std::lock_guard guard(mutex);
        list.push_back(name);
    }

    std::mutex mutex;
    std::vector<int> decided;
    std::vector<int> late;
    // Declared after the mutex and the lists, so the thread objects are destroyed before what
    // their closures write to.
    std::vector<std::unique_ptr<platform::Thread>> threads;
    const double start = clock.uptime();
};

} // namespace

TEST_F(KeyHandoffTest, AnIdleMainThreadDecidesAtOnce) {
    auto swallowed = press(1, true);
    auto passed = press(2, false);
    clock.runUntilIdle();
    EXPECT_TRUE(swallowed->answered && passed->answered);
    EXPECT_TRUE(swallowed->swallowed);
    EXPECT_FALSE(passed->swallowed);
    EXPECT_EQ(swallowed->answeredAt, start);
    EXPECT_EQ(decided, (std::vector<int>{1, 2}));
    EXPECT_EQ(MainHandoff::takeMissReport(), std::nullopt) << "no miss period";
}

TEST_F(KeyHandoffTest, KeysPassWhileTheMainThreadIsBlockedAndReachItLateInOrder) {
    auto first = press(1, true);
    clock.advance(0.2, ManualClock::Main::blocked);
    EXPECT_TRUE(first->answered) << "the key passes after 0.2 s";
    EXPECT_FALSE(first->swallowed);
    EXPECT_EQ(first->answeredAt, start + 0.2);
    std::vector<std::shared_ptr<Key>> more;
    for (int name : {2, 3, 4}) {
        clock.advance(0.2, ManualClock::Main::blocked);
        more.push_back(press(name, true));
        EXPECT_TRUE(more.back()->answered) << "passes at once during the miss period";
        EXPECT_FALSE(more.back()->swallowed);
    }
    // The first miss falls at 0.2 s and the catch-up at 1.0 s, after three rounds of 0.2 s and
    // this one: hence the 0.8 s below.
    clock.advance(0.2, ManualClock::Main::blocked);
    clock.runUntilIdle();
    EXPECT_TRUE(decided.empty()) << "a key that passed is never decided";
    EXPECT_EQ(late, (std::vector<int>{1, 2, 3, 4}));
    auto report = MainHandoff::takeMissReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->count, 4);
    EXPECT_EQ(report->activity, "indexing");
    EXPECT_NEAR(report->elapsed, 0.8, 1e-6) << "from the first miss to the catch-up";
    EXPECT_EQ(MainHandoff::takeMissReport(), std::nullopt) << "taking the report ended the period";
}

TEST_F(KeyHandoffTest, ADecisionStartedBeforeTheDeadlineIsWaitedForAndApplied) {
    auto key = press(1, true, 0.1);
    // The main thread takes the key up at 0.19 s, inside the 0.2 s limit, and needs 0.1 s more:
    // the answer comes at 0.29 s, past the limit, and still swallows the key.
    clock.advance(0.19, ManualClock::Main::blocked);
    clock.runUntilIdle();
    EXPECT_TRUE(key->answered);
    EXPECT_TRUE(key->swallowed);
    EXPECT_NEAR(key->answeredAt, start + 0.29, 1e-9);
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(MainHandoff::takeMissReport(), std::nullopt);
}

TEST_F(KeyHandoffTest, TheTapThreadStartsOnceWithItsLoopReady) {
    std::atomic<int> beats = 0;
    auto& thread = InputTapThread::shared();
    thread.start([&] { ++beats; });
    ASSERT_NE(thread.loop(), nullptr);
    platform::RunLoop* loop = thread.loop();
    // A second start must not replace the closure: one beat of this one would add 100.
    thread.start([&] { beats += 100; });
    EXPECT_EQ(thread.loop(), loop);
    // Beats fall at 0.1, 0.2 and 0.3 s; the extra 0.05 s keeps the check off a beat.
    clock.advance(0.35);
    EXPECT_EQ(beats, 3) << "one heartbeat every 0.1 s, from the first start's closure";
}
