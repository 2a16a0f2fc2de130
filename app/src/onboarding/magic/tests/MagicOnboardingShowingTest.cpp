#include "onboarding/magic/tests/MagicOnboardingFixture.hpp"

#include "platform/desktop/Workspace.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

// A whole showing draws every frame of the welcome's light field on the software GPU, a minute and
// more of CPU time each: each is a suite of its own, so that each runs as a process of its own, and
// neither runs under ThreadSanitizer, whose threads meet in the shorter showings of the same scene.
class MagicOnboardingSilentShowingTest : public testing::MagicOnboardingFixture {};
class MagicOnboardingReducedMotionShowingTest : public testing::MagicOnboardingFixture {};

TEST_F(MagicOnboardingSilentShowingTest, WavesByItselfArrivesHandsOffAndCompletesWithPremultipliedFrames) {
    ASSERT_TRUE(start());
    const auto scene = magic->view()->renderer()->scene();
    const auto metal = magic->view()->metal();
    runFor(6.9);
    EXPECT_FALSE(scene->automaticWaveStarted());
    runFor(0.3);
    ASSERT_TRUE(scene->automaticWaveStarted());
    std::uint64_t checked = 0;
    const double deadline = clock.uptime() + 20;
    while (magic->isRunning() && clock.uptime() < deadline) {
        clock.advance(1.0 / 60);
        clock.runUntilIdle();
        if (metal->presentedFrames() > checked) {
            checked = metal->presentedFrames();
            const auto frame = metal->contents();
            ASSERT_TRUE(frame);
            bool lit = false;
            for (std::size_t i = 0; i < frame->bgra.size(); i += 4) {
                const auto alpha = frame->bgra[i + 3];
                ASSERT_LE(frame->bgra[i], alpha);
                ASSERT_LE(frame->bgra[i + 1], alpha);
                ASSERT_LE(frame->bgra[i + 2], alpha);
                lit = lit || alpha > 0;
            }
            // The welcome has faded out by the last frames before completion.
            EXPECT_TRUE(lit || events.size() > 1) << "frame " << checked;
        }
    }
    ASSERT_EQ(events.size(), 4u);
    EXPECT_NEAR(std::stod(events[0].substr(8)), 1.729, 0.02) << events[0];
    EXPECT_NEAR(std::stod(events[1].substr(8)), 5.48, 0.02) << events[1];
    EXPECT_EQ(events[2], "result 0");
    EXPECT_EQ(events[3], "completion");
    EXPECT_GT(checked, 10u);
}

TEST_F(MagicOnboardingReducedMotionShowingTest, CastsAfterSevenSecondsAndCompletes215SecondsLater) {
    desktop.workspace().setReduceMotion(true);
    ASSERT_TRUE(start());
    const auto scene = magic->view()->renderer()->scene();
    runFor(7.2);
    ASSERT_TRUE(scene->started());
    const float cast = *scene->started();
    EXPECT_NEAR(cast, 7, 0.05);
    const double deadline = clock.uptime() + 20;
    while (magic->isRunning() && clock.uptime() < deadline) {
        clock.advance(1.0 / 60);
        clock.runUntilIdle();
    }
    ASSERT_EQ(events.size(), 4u);
    EXPECT_NEAR(std::stod(events[0].substr(8)), 0.356, 0.02) << events[0];
    EXPECT_NEAR(std::stod(events[1].substr(8)), 1.7, 0.02) << events[1];
    EXPECT_EQ(events[2], "result 0");
    EXPECT_NEAR(scene->time() - cast, 2.15, 0.02);
}

} // namespace
} // namespace marlet
