/*
 * Drives the tour from its welcome screen to its end and checks the window, the steps, the
 * permissions asked for and the finale. Each test goes through startFullRun(), and conditions that
 * matter at launch, such as the screens or a resource bundle, are set before it. Input goes in
 * through tour->actions() or the controller itself, and results are read from tour->state(), the
 * log and the fixture's calls. Much of the work is queued or timed, so a test drains the queue or
 * advances the clock before it looks.
 */
#include "common/AppLanguage.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "onboarding/tests/PermissionsOnboardingTest.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/WindowChrome.hpp"
#include "platform/desktop/Windows.hpp"
#include "tests/support/FixtureBundle.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class PermissionsOnboardingTourTest : public testing::PermissionsOnboardingTest {
protected:
    // The full frame is 40 points taller than the visible one, so a window sized from the wrong
    // frame would miss the expected numbers.
    platform::Screen screen(double width, double height) {
        platform::Screen s = platform::Screens::builtInDisplay();
        s.frame = {{0, 0}, {width, height + 40}};
        s.visibleFrame = {{0, 0}, {width, height}};
        return s;
    }
    long monitors() const { return desktop.application().localMonitorCount(); }
};

TEST_F(PermissionsOnboardingTourTest, TheWindowFitsTheVisibleFrameWithAMarginAndNeverGrows) {
    struct Case {
        std::optional<std::pair<double, double>> visible;
        double width, height;
        std::string line;
    };
    // The expected scale is the smaller of (width - 32) / 1040 and (height - 32) / 720. For
    // 1024x700 that is min(992 / 1040, 668 / 720) = 0.928, which gives 964.9x668. Without a screen
    // a visible area of 1040x720 is assumed, and the height decides: 688 / 720 = 0.956. The log
    // cuts the sizes to whole points, so 1038.6 reads 1038, but rounds the scale.
    const Case cases[] = {
        {{{1072, 752}}, 1040, 720, "onboarding: viewport 1040x720, visible 1072x752, scale 1.000"},
        {{{1071, 752}}, 1039, 719.3, "onboarding: viewport 1039x719, visible 1071x752, scale 0.999"},
        {{{1072, 751}}, 1038.6, 719, "onboarding: viewport 1038x719, visible 1072x751, scale 0.999"},
        {{{1024, 700}}, 964.9, 668, "onboarding: viewport 964x668, visible 1024x700, scale 0.928"},
        {std::nullopt, 993.8, 688, "onboarding: viewport 993x688, visible 1040x720, scale 0.956"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        desktop.screens().setScreens(c.visible ? std::vector{screen(c.visible->first, c.visible->second)}
                                               : std::vector<platform::Screen>{});
        startFullRun();
        ASSERT_TRUE(tour->window());
        auto& window = tour->window()->window();
        // The tolerance covers the table's values, which are rounded to a tenth.
        EXPECT_NEAR(window.frame().size.width, c.width, 0.1);
        EXPECT_NEAR(window.frame().size.height, c.height, 0.1);
        // Equal minimum and maximum sizes are what pins the window to the size it opened with.
        EXPECT_EQ(window.minSize(), window.frame().size);
        EXPECT_EQ(window.maxSize(), window.frame().size);
        EXPECT_EQ(window.styleMask(), platform::WindowStyle::closable | platform::WindowStyle::miniaturizable)
            << "no title bar, yet its own buttons close and miniaturise it";
        // The log keeps the lines of earlier cases, so the last one belongs to this pass.
        EXPECT_EQ(logLinesStarting("onboarding: viewport").back(), c.line);
        // Ends this tour before the next pass launches another on a different screen.
        tour->finish();
    }
    // The window object is still there after finish(). The resize asks for 50 points more width
    // and 50 less height, which tries the maximum and the minimum at once.
    const auto frame = tour->window()->window().frame();
    tour->window()->window().liveResize({frame.origin, {frame.size.width + 50, frame.size.height - 50}});
    EXPECT_EQ(tour->window()->window().frame().size, frame.size) << "it cannot be resized";
}

TEST_F(PermissionsOnboardingTourTest, ASecondShowingKeepsOneMonitorAndRestartsTheWatch) {
    startFullRun();
    // Already includes the tour's own monitor, which is why the count after finish() is one lower.
    const long before = monitors();
    tour->showWindow();
    tour->showWindow();
    EXPECT_EQ(monitors(), before);
    grant(true, false);
    // One tick with the trust still missing, so the flag seen after the next tick must come from a
    // fresh reading and not from the launch.
    clock.advance(1.0);
    EXPECT_FALSE(tour->status().axGranted.get()) << "the watch refreshes the permissions each second";
    desktop.permissions().setAccessibilityTrusted(true);
    clock.advance(1.0);
    EXPECT_TRUE(tour->status().axGranted.get());
    tour->finish();
    EXPECT_EQ(monitors(), before - 1);
}

TEST_F(PermissionsOnboardingTourTest, ClosingTheWindowKeepsTheTourForTheQuickPanelAndReopenReturnsToTheStep) {
    startFullRun();
    tour->actions().next();
    const auto step = tour->state().step.get();
    // On the welcome step a reopened tour could not be told from a restarted one, so the test has
    // to have moved on first.
    ASSERT_NE(step, OnboardingStep::welcome);
    tour->actions().close();
    clock.runUntilIdle();
    EXPECT_TRUE(tour->activeFlow());
    EXPECT_TRUE(tour->canResume());
    EXPECT_EQ(policy(), platform::ActivationPolicy::regular) << "the Dock icon stays";
    EXPECT_EQ(count("open quick panel"), 1);
    EXPECT_THAT(logLines(), Contains("onboarding: window closed, flow active=true, permissions only=false"));
    EXPECT_TRUE(tour->reopen());
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(tour->state().step.get(), step);
}

TEST_F(PermissionsOnboardingTourTest, TheKeyWindowCountsOnlyWhileTheAppIsActive) {
    startFullRun();
    EXPECT_TRUE(tour->isKeyWindowActive());
    // Another app comes to the front while the tour's window stays visible, so visibility alone
    // cannot be what is measured.
    launch("com.example.other", "Other");
    clock.runUntilIdle();
    EXPECT_TRUE(windowShown());
    EXPECT_FALSE(tour->isKeyWindowActive());
}

TEST_F(PermissionsOnboardingTourTest, FinishingWritesTheMilestoneAndHandsTheAppBackToTheMenuBar) {
    startFullRun();
    // Drops what the launch recorded, so that the calls below come from finishing.
    calls.clear();
    tour->finish();
    EXPECT_TRUE(milestone(OnboardingMilestones::completedKey));
    EXPECT_FALSE(tour->activeFlow());
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(policy(), platform::ActivationPolicy::accessory);
    EXPECT_EQ(count("tour finished"), 0) << "the tracker hears it once the main queue turns";
    clock.runUntilIdle();
    // Must stop the test when it fails: the range below starts five places before the end, which
    // is invalid in a shorter vector. Calls before those five are left open.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_THAT(std::vector(calls.end() - 5, calls.end()),
                ElementsAre("sync early capture", "refresh magic welcome", "apply presence", "apply presence",
                            "tour finished"));
    // Both searches run over this one copy, because iterators can only be compared within the same
    // vector.
    const auto lines = logLines();
    const auto closed = std::find(lines.begin(), lines.end(),
                                  "onboarding: window closed, flow active=true, permissions only=false");
    const auto hidden = std::find(lines.begin(), lines.end(), "onboarding: Dock icon hidden");
    EXPECT_LT(closed, hidden) << "the window closes while the flow is still active";
    EXPECT_EQ(experiment.loadRecord()->outcome, std::nullopt) << "an excluded install records nothing";
}

TEST_F(PermissionsOnboardingTourTest, NextAndBackWalkTheStepsAndAskForWhatIsMissing) {
    startFullRun();
    // A reference to the observable, so each get() below reads the current step.
    auto& step = tour->state().step;
    tour->actions().back();
    EXPECT_EQ(step.get(), OnboardingStep::welcome);
    ASSERT_TRUE(tour->state().layoutAvailable.get()) << "the stand-in's Russian source";
    tour->actions().next();
    EXPECT_EQ(step.get(), OnboardingStep::layout);
    tour->actions().next();
    EXPECT_EQ(step.get(), OnboardingStep::permissions);
    tour->actions().back();
    EXPECT_EQ(step.get(), OnboardingStep::layout);
    tour->actions().back();
    EXPECT_EQ(step.get(), OnboardingStep::welcome);
    EXPECT_EQ(tour->state().voiceDemoPhase.get(), OnboardingVoiceDemoPhase::listening) << "back on welcome";
    // The language list is invalidated after the source is disabled and before next(), which
    // decides there whether the layout step is shown.
    desktop.inputSources().disable(platform::InputSources::russianID);
    TypingFixLanguages::invalidate();
    tour->actions().next();
    EXPECT_EQ(step.get(), OnboardingStep::permissions) << "no layout step without a Cyrillic source";

    // With both permissions missing, each next() asks for one and stays on the step. The drain
    // between the two lets the microphone's answer arrive, so that the second press moves on to
    // accessibility.
    grant(false, false);
    calls.clear();
    tour->actions().next();
    EXPECT_EQ(desktop.permissions().microphoneRequests(), 1) << "the microphone first";
    clock.runUntilIdle();
    EXPECT_THAT(logLines(), Contains("microphone access: true"));
    EXPECT_EQ(count("warm up recorder"), 1);
    tour->actions().next();
    EXPECT_EQ(desktop.permissions().accessibilityPrompts(), 1) << "then accessibility";
    EXPECT_EQ(step.get(), OnboardingStep::permissions);
    // The clock is not advanced here, so next() has to see the new trust itself instead of waiting
    // for the watch's next tick.
    desktop.permissions().setAccessibilityTrusted(true);
    tour->actions().next();
    EXPECT_EQ(step.get(), OnboardingStep::ready);
    EXPECT_THAT(logLines(),
                Contains("onboarding: ready screen; event tap block lifted, waiting for the key"));
    tour->actions().back();
    EXPECT_EQ(step.get(), OnboardingStep::permissions);
    tour->actions().next();

    // A press on the ready screen with a failed model is spent on the retry; the finale needs
    // another press once the model is ready.
    model->fail(InterfaceText::verbatim("broken"));
    tour->actions().next();
    EXPECT_EQ(step.get(), OnboardingStep::ready) << "a failed model is retried, the tour stays";
    clock.runUntilIdle();
    EXPECT_EQ(model->phase(), Phase::ready);
    EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::idle);
    tour->actions().next();
    EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::dissolving) << "the finale begins";
    // Failing the model again gives next() something to retry, so a phase that stays failed shows
    // that the press was ignored.
    model->fail(InterfaceText::verbatim("broken again"));
    tour->actions().next();
    EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::dissolving);
    EXPECT_EQ(model->phase(), Phase::failed) << "next does nothing while the finale plays";
}

TEST_F(PermissionsOnboardingTourTest, ARefusedLanguageChangesNothingAndAnAcceptedOneRestartsTheDemo) {
    // Written before the launch and kept alive to the end of the test. It holds a resource for en
    // and none for xx, the language that is refused.
    testing::FixtureBundle bundle(home());
    bundle.writeResource("en.lproj/Localizable.strings", "");
    startFullRun();
    const auto language = tour->state().interfaceLanguage.get();
    tour->actions().pickLanguage("xx");
    EXPECT_EQ(tour->state().interfaceLanguage.get(), language);
    // A refusal must also leave the stored choice untouched, or the language would come up at a
    // later launch.
    EXPECT_FALSE(defaults.object("marlet.interfaceLanguage"));
    tour->actions().pickLanguage("en");
    EXPECT_EQ(tour->state().interfaceLanguage.get(), "en");
    EXPECT_EQ(tour->state().voiceDemoPhase.get(), OnboardingVoiceDemoPhase::listening);
}

TEST_F(PermissionsOnboardingTourTest, ThePickedDictationKeyIsStoredAndShown) {
    startFullRun();
    // modifierOnly() returns an optional that is dereferenced unchecked, so the code has to be one
    // it accepts.
    const auto key = *ShortcutBinding::modifierOnly(61);
    tour->actions().pickDictationKey(key);
    EXPECT_EQ(tour->state().dictationKey.get(), key);
}

TEST_F(PermissionsOnboardingTourTest, AFinaleWithoutTheCinematicEndsTheTourAfterItsDissolve) {
    struct Case {
        bool reduceMotion;
        bool screens;
        double seconds;
    };
    // Either condition alone rules out the cinematic: no screen in the first case, reduced motion
    // in the second. The timed dissolve then lasts 1.4 or 0.26 seconds.
    for (const Case c : {Case{false, false, 1.4}, Case{true, true, 0.26}}) {
        desktop.workspace().setReduceMotion(c.reduceMotion);
        desktop.screens().setScreens(c.screens ? std::vector{platform::Screens::builtInDisplay()}
                                               : std::vector<platform::Screen>{});
        startFullRun();
        // Set directly, because walking the steps would add nothing to a test of the finale's
        // timing.
        tour->state().step.set(OnboardingStep::ready);
        tour->playFinale();
        EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::dissolving);
        // The end is bracketed by a hundredth of a second: active at 1.39 and over at 1.41, or
        // active at 0.25 and over at 0.27.
        clock.advance(c.seconds - 0.01);
        EXPECT_TRUE(tour->activeFlow()) << c.seconds;
        clock.advance(0.02);
        EXPECT_FALSE(tour->activeFlow()) << c.seconds;
        EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::idle);
    }
}

TEST_F(PermissionsOnboardingTourTest, AStartedCinematicAloneEndsTheTour) {
    startFullRun();
    tour->playFinale();
    ASSERT_TRUE(tour->cinematicDissolve()->isRunning());
    EXPECT_EQ(tour->state().magicPhase.get(), OnboardingFinalePhase::dissolving);
    // Past the 1.4 seconds of the timed dissolve, which would have ended the tour by now if it had
    // been started as well.
    clock.advance(1.5);
    EXPECT_TRUE(tour->activeFlow()) << "no timed dissolve runs beside it";
    // Allows at most ten more seconds on the test's clock, so a cinematic that never completes
    // fails the check below instead of looping forever.
    for (int tick = 0; tick < 100 && tour->activeFlow(); ++tick) {
        clock.advance(0.1);
    }
    EXPECT_FALSE(tour->activeFlow()) << "its completion finishes the tour";
    EXPECT_FALSE(tour->cinematicDissolve()->isRunning());
}

TEST_F(PermissionsOnboardingTourTest, AFinishDuringTheDissolveCancelsItsPendingEnd) {
    // Selects the short timed dissolve, whose end is still pending when finish() is called.
    desktop.workspace().setReduceMotion(true);
    startFullRun();
    tour->playFinale();
    tour->finish();
    // finish() has marked the tour completed, so the flag is taken back before the restart.
    milestones(false, true, true);
    tour->restartTour();
    // Well beyond the 0.26 seconds after which the first finale would have ended the tour.
    clock.advance(2);
    EXPECT_TRUE(tour->activeFlow()) << "the first finale's end does not end the next tour";
}

} // namespace
} // namespace marlet
