/*
 * Exercises the holds that dictations take while they run. Each begin gives a distinct token and
 * end returns it; with the setting on, one system activity is held as long as a token is out. A
 * token kept for ninety seconds is released by a fuse, and background recognition requests wait
 * while a dictation is active. Time is moved by hand through the fixture's clock, so nothing here
 * really waits.
 */
#include "dictation/DictationActivity.hpp"

#include "dictation/RecognitionRequestQueue.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <atomic>
#include <gmock/gmock.h>

namespace marlet::testing {
namespace {

using Held = platform::ProcessActivities::Held;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DictationActivityTest : public AppTest {
protected:
    static std::vector<Held> held() { return platform::ProcessActivities::current().held(); }
    static long fuseLines() {
        return logCount("⚠ dictation: activity assertion held longer than 90 s — some exit path did not "
                        "release it. Releasing by the fuse");
    }
    // A background request submitted to the recognition queue; whether it has started.
    std::function<bool()> backgroundRequest() {
        // Shared ownership keeps the flag alive for both the queued job and the returned probe,
        // whichever lasts longer.
        auto started = std::make_shared<std::atomic<bool>>(false);
        RecognitionRequestQueue::shared().submit(RecognitionRequestQueue::Priority::background,
                                                 [started](std::int64_t, RecognitionRequestQueue::Done done) {
                                                     *started = true;
                                                     done();
                                                 });
        // Each call first lets pending work run and then reads the flag, so one probe can be asked
        // both before and after a hold ends.
        return [this, started] {
            clock.runUntilIdle();
            return started->load();
        };
    }
};

TEST_F(DictationActivityTest, OverlappingDictationsShareOneSystemActivity) {
    const auto first = DictationActivity::begin();
    const auto second = DictationActivity::begin();
    EXPECT_NE(first, second);
    ASSERT_EQ(held().size(), 1u);
    EXPECT_EQ(held()[0].options, 0xFF00FFFFFFull);
    EXPECT_EQ(held()[0].reason, "dictation: key held, recording and delivering");
    DictationActivity::end(first);
    // The repeated end must not count again: a bare counter would reach zero here and drop the
    // activity while the second dictation is still running.
    DictationActivity::end(first);
    EXPECT_EQ(held().size(), 1u) << "the second dictation still runs";
    EXPECT_TRUE(DictationActivity::isActive());
    EXPECT_FALSE(DictationActivity::isHeld(first));
    DictationActivity::end(second);
    EXPECT_THAT(held(), IsEmpty());
    EXPECT_FALSE(DictationActivity::isActive());
    DictationActivity::end(std::nullopt);
    DictationActivity::end("never begun");
}

TEST_F(DictationActivityTest, AForgottenHoldIsReleasedByTheFuseOnceAfterNinetySeconds) {
    const auto forgotten = DictationActivity::begin();
    clock.advance(30);
    const auto ended = DictationActivity::begin();
    DictationActivity::end(ended);
    // That makes 30 + 59.9 = 89.9 s for the first hold, just short of the limit. Beginning and
    // ending another hold in between has not restarted its countdown.
    clock.advance(59.9);
    EXPECT_EQ(fuseLines(), 0);
    EXPECT_TRUE(DictationActivity::isHeld(forgotten));
    clock.advance(0.1);
    EXPECT_EQ(fuseLines(), 1);
    EXPECT_FALSE(DictationActivity::isActive());
    EXPECT_THAT(held(), IsEmpty());
    // The clock now stands at 150 s, past the 120 s at which the second hold's own fuse would have
    // been due.
    clock.advance(60);
    EXPECT_EQ(fuseLines(), 1) << "the hold ended at 30 s leaves its fuse nothing to do";
}

TEST_F(DictationActivityTest, WithTheSettingOffNoActivityIsTakenYetBackgroundRequestsWait) {
    (void)platform::Defaults::standard().set(DictationActivity::settingKey, false);
    const auto hold = DictationActivity::begin();
    // The setting governs only the system activity. The hold is still counted, and the queue goes
    // by that, which is why the request below starts only after end.
    EXPECT_TRUE(DictationActivity::isActive());
    EXPECT_THAT(held(), IsEmpty());
    auto started = backgroundRequest();
    EXPECT_FALSE(started());
    DictationActivity::end(hold);
    EXPECT_TRUE(started());

    (void)platform::Defaults::standard().set(DictationActivity::settingKey, "no");
    const auto again = DictationActivity::begin();
    EXPECT_EQ(held().size(), 1u) << "a value that is no Bool counts as on";
    DictationActivity::end(again);
}

} // namespace
} // namespace marlet::testing
