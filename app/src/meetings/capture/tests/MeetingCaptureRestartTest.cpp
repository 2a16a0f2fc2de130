/*
 * Tests two deciders that take the time as an argument: one reports when a file stops growing and
 * when it grows again, the other schedules attempts to bring a lost input back. Both carry state
 * from call to call, so each sequence has to be read from top to bottom. The expected phases hold
 * absolute times, not delays.
 */
#include "meetings/capture/MeetingCaptureRestart.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using StallEvent = MeetingCaptureStall::Event;
using RestartKind = MeetingCaptureRestart::Phase::Kind;

TEST(MeetingCaptureStallTest, AFileStallsAfterThreeSecondsWithoutGrowthAndReportsItsResumeOnce) {
    struct Step {
        std::int64_t frames;
        double now;
        std::optional<StallEvent> event;
    };
    // Stalled and resumed events carry the seconds since the last growth: growth at 7.5 after none
    // since 0 reports 7.5, not the time since the stall was reported. The last growth is at 8.0,
    // so the next stall is due at 11.0, and the drop from 200 to 150 does not put it off.
    const std::vector<Step> steps = {
        {0, 2.9, std::nullopt},
        {0, 3.0, StallEvent{StallEvent::Kind::stalled, 3.0}},
        {0, 4.0, std::nullopt},
        {0, 6.0, std::nullopt},
        {100, 7.5, StallEvent{StallEvent::Kind::resumed, 7.5}},
        {200, 8.0, std::nullopt},
        {200, 10.9, std::nullopt},
        {150, 11.0, StallEvent{StallEvent::Kind::stalled, 3.0}},
    };
    MeetingCaptureStall stall;
    for (const auto& step : steps) {
        EXPECT_EQ(stall.observe(step.frames, step.now), step.event) << "at " << step.now;
    }
    EXPECT_TRUE(stall.isStalled);
    EXPECT_EQ(stall.frames, 200) << "a shrinking count is no growth";
}

TEST(MeetingCaptureRestartTest, RepeatedLossesPushTheFirstAttemptButNotBeyondTwoSeconds) {
    MeetingCaptureRestart restart;
    restart.inputLost(10.0);
    EXPECT_EQ(restart.phase, (MeetingCaptureRestart::Phase{RestartKind::waiting, 10.3}));
    EXPECT_EQ(restart.since, 10.0);
    std::vector<double> dues;
    // Each loss moves the attempt to 0.3 s after itself, and losses 0.2 s apart would put it off
    // for ever. The limit is 2 s after the first loss: a loss at 10.2 gives 10.5, one at 11.8
    // would give 12.1 and is held at 12.0.
    for (double now = 10.2; now < 12.5; now += 0.2) {
        restart.inputLost(now);
        dues.push_back(restart.phase.at);
    }
    EXPECT_NEAR(dues.front(), 10.5, 1e-9);
    for (std::size_t i = 1; i < dues.size(); ++i) {
        EXPECT_LE(dues[i], 12.0 + 1e-9);
        EXPECT_GE(dues[i], dues[i - 1]);
    }
    EXPECT_NEAR(dues.back(), 12.0, 1e-9);

    // With one attempt made the delay is 0.5 s, so the retry at 12.0 is due at 12.5.
    restart.attempts = 1;
    restart.retry(12.0);
    restart.inputLost(13.0);
    EXPECT_EQ(restart.phase, (MeetingCaptureRestart::Phase{RestartKind::waiting, 12.5}))
        << "after an attempt a loss keeps the scheduled one";
    EXPECT_EQ(restart.since, 10.0);
}

TEST(MeetingCaptureRestartTest, FailedAttemptsBackOffAndAStartedOneIsConfirmedOrTimesOut) {
    // The index is the number of attempts already made; from the sixth entry on the delay stays at
    // 8 s.
    const std::vector<double> delays = {0.3, 0.5, 1, 2, 4, 8, 8, 8};
    for (int attempts = 0; attempts < static_cast<int>(delays.size()); ++attempts) {
        MeetingCaptureRestart restart;
        restart.attempts = attempts;
        restart.retry(10.3);
        EXPECT_EQ(restart.phase,
                  (MeetingCaptureRestart::Phase{RestartKind::waiting, 10.3 + delays[attempts]}))
            << attempts << " attempts";
    }

    MeetingCaptureRestart restart;
    restart.inputLost(19.0);
    restart.attempts = 2;
    // A started attempt has 3 s to be confirmed, until 23.0. With two attempts made, the timeout
    // schedules the next one 1 s later, at 24.0.
    restart.engineStarted(20.0);
    EXPECT_EQ(restart.phase, (MeetingCaptureRestart::Phase{RestartKind::started, 23.0}));
    EXPECT_FALSE(restart.confirmTimedOut(22.9));
    EXPECT_TRUE(restart.isStarted());
    EXPECT_TRUE(restart.confirmTimedOut(23.0));
    EXPECT_EQ(restart.phase, (MeetingCaptureRestart::Phase{RestartKind::waiting, 24.0}));
    EXPECT_FALSE(restart.confirmTimedOut(30.0)) << "only a started attempt times out";

    restart.engineStarted(25.0);
    // Neither the start nor the timeout changed the number of attempts, so the delay is again 1 s:
    // 26 + 1 = 27.
    restart.inputLost(26.0);
    EXPECT_EQ(restart.phase, (MeetingCaptureRestart::Phase{RestartKind::waiting, 27.0}))
        << "a loss after a start waits";

    restart.reset();
    EXPECT_TRUE(restart.isIdle());
    EXPECT_EQ(restart.attempts, 0);
    EXPECT_EQ(restart.since, 19.0) << "the time of the loss stays";
    // From idle a loss begins a new series, with its own start time and the shortest delay.
    restart.inputLost(40.0);
    EXPECT_EQ(restart.phase, (MeetingCaptureRestart::Phase{RestartKind::waiting, 40.3}));
    EXPECT_EQ(restart.since, 40.0);
}

} // namespace
} // namespace marlet
