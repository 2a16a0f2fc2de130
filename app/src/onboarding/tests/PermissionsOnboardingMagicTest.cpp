/*
 * Plays the prelude scene on the test's clock and a software GPU and checks how it gives way to
 * the tour's window. startFullRun() launches the tour, tour->magic() runs the scene, and the test
 * either ticks it to its end or calls finish() with a reason. The ending is read from three
 * places: the magic phase in the tour's state, the window's visibility and the outcome in the
 * experiment's record. A scene that cannot start goes straight to the window.
 */
#include "onboarding/magic/tests/SmallScreen.hpp"
#include "onboarding/tests/PermissionsOnboardingTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using Outcome = OnboardingMagicExperiment::Outcome;

// A fresh install with the magic for everybody: the prelude plays before the tour's window.
class PermissionsOnboardingMagicTest : public testing::PermissionsOnboardingTest {
protected:
    void SetUp() override {
        // Without a GPU device or a screen the run ends as renderFailed, so both are in place
        // before a test makes the tour.
        useSoftwareGpu();
        desktop.screens().setScreens({marlet::testing::smallMagicScreen()});
        (void)defaults.set(OnboardingMagicExperiment::allDefaultsKey, true);
        (void)defaults.set(OnboardingMagicExperiment::abDefaultsKey, false);
    }
    void TearDown() override {
        // The tour goes before the base teardown, so its destructor still finds the fixture's
        // surroundings in place.
        tour.reset();
        PermissionsOnboardingTest::TearDown();
    }
    // Needs a stored record: the result of loadRecord() is dereferenced unchecked.
    std::optional<Outcome> outcome() const { return experiment.loadRecord()->outcome; }
    // Short steps with a drained queue after each let queued work run between ticks. Part steps
    // round up: 0.25 gives three steps.
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            clock.advance(0.1);
            clock.runUntilIdle();
        }
    }
};

TEST_F(PermissionsOnboardingMagicTest, ThePreludeRevealsThePresenceAndHandsOverToTheWindow) {
    startFullRun();
    ASSERT_TRUE(tour->magic()->isRunning());
    EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::waving);
    EXPECT_FALSE(windowShown());
    EXPECT_TRUE(experiment.loadRecord()->exposedAt) << "the exposure is noted when the scene starts";
    std::vector<OnboardingFinalePhase> phases;
    bool welcomeAtHandoff = false;
    // At most 400 ticks of 0.1, about 40 seconds on the test's clock, so a scene that never ends
    // fails the assertion below instead of hanging.
    for (int tick = 0; tick < 400 && tour->magic()->isRunning(); ++tick) {
        runFor(0.1);
        if (phases.empty() || phases.back() != tour->state().magicPhase.get()) {
            phases.push_back(tour->state().magicPhase.get());
        }
        // Latched, because the welcome drop need not still be active when the loop ends.
        welcomeAtHandoff = welcomeAtHandoff || drop.onboardingWelcomeActive();
    }
    ASSERT_FALSE(tour->magic()->isRunning());
    EXPECT_THAT(phases, ::testing::IsSupersetOf({OnboardingFinalePhase::revealing}));
    EXPECT_TRUE(welcomeAtHandoff) << "the welcome drop takes over at the hand-off";
    EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::idle);
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(tour->state().step.get(), OnboardingStep::welcome);
    EXPECT_EQ(outcome(), Outcome::magicCompleted);
}

TEST_F(PermissionsOnboardingMagicTest, ASkippedOrUndrawablePreludeOpensTheWindowAndSaysWhy) {
    startFullRun();
    ASSERT_TRUE(tour->magic()->isRunning());
    tour->magic()->finish(MagicCompletionReason::skipped);
    clock.runUntilIdle();
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(outcome(), Outcome::skipped);
    tour->finish();

    for (auto* failure : {"no screen", "no device"}) {
        // The record is removed in each pass, so the outcome read below cannot be left over from
        // an earlier run.
        SCOPED_TRACE(failure);
        (void)defaults.remove(OnboardingMagicExperiment::recordKey);
        // Compared as a string, since comparing two char pointers would compare addresses.
        if (std::string(failure) == "no screen") {
            desktop.screens().setScreens({});
        } else {
            desktop.screens().setScreens({marlet::testing::smallMagicScreen()});
            platform::gpu::GpuSwitches::current().noDevice = true;
        }
        startFullRun();
        EXPECT_FALSE(tour->magic()->isRunning());
        EXPECT_TRUE(windowShown());
        EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::idle);
        EXPECT_EQ(outcome(), Outcome::renderFailed);
        tour->finish();
    }
}

// With two screens the scene plays on the one that holds the middle of the tour's window, not on the
// main screen.
TEST_F(PermissionsOnboardingMagicTest, ThePreludePlaysOnTheScreenOfTheTourWindow) {
    platform::Screen left = marlet::testing::smallMagicScreen();
    platform::Screen right = left;
    right.displayID = 8;
    right.frame.origin = {320, 0};
    right.visibleFrame = right.frame;
    desktop.screens().setScreens({left, right});
    startFullRun();
    ASSERT_TRUE(tour->magic()->isRunning());
    // The first scene is skipped just to get a window that can be moved; its position then decides
    // the second scene's screen.
    tour->magic()->finish(MagicCompletionReason::skipped);
    clock.runUntilIdle();
    ASSERT_TRUE(windowShown());
    auto& window = tour->window()->window();
    // The middle lies at x = 330 - width / 2 + width / 2 = 330, ten points past the right screen's
    // edge at 320.
    const platform::Size size = window.frame().size;
    // Its left edge and its bottom half-way across the left screen's: only its middle is on the right.
    window.setFrame({{330 - size.width / 2, 190 - size.height}, size});
    tour->startMagic();
    ASSERT_TRUE(tour->magic()->isRunning());
    ASSERT_TRUE(tour->magic()->window());
    EXPECT_EQ(tour->magic()->window()->window().frame(), right.frame);
    tour->magic()->finish(MagicCompletionReason::skipped);
    clock.runUntilIdle();
    tour->finish();
}

TEST_F(PermissionsOnboardingMagicTest, ReopeningDuringThePreludeResumesTheSceneInsteadOfTheWindow) {
    startFullRun();
    ASSERT_TRUE(tour->magic()->isRunning());
    EXPECT_FALSE(tour->canResume()) << "the scene is the tour now";
    // resume() must leave the window hidden here, while reopen() reports success because the
    // running scene counts as presenting.
    tour->resume();
    EXPECT_TRUE(tour->reopen());
    EXPECT_FALSE(windowShown());
    EXPECT_TRUE(tour->isPresenting());
}

} // namespace
} // namespace marlet
