// The tour's permission requests with the stand-in System Settings, its dictation key and its
// welcome demonstration.
#include "dictationkeys/KeyWatchdog.hpp"
#include "onboarding/OnboardingVoiceDemoTimeline.hpp"
#include "onboarding/tests/PermissionsOnboardingTest.hpp"
#include "platform/desktop/SystemSettings.hpp"
#include "presence/PresenceStyle.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Mic = platform::Permissions::MicrophoneStatus;

class PermissionsOnboardingHandsTest : public testing::PermissionsOnboardingTest {
protected:
    platform::SystemSettings& settings = desktop.systemSettings();

    // On the permissions step of a full run, with the microphone granted and accessibility not.
    void onPermissionsStep() {
        // The refresh makes the tour take in the new permissions before it moves on. Accessibility
        // stays ungranted, so a test can grant it later and watch the change.
        startFullRun();
        grant(true, false);
        tour->status().refresh();
        tour->actions().next();
        tour->actions().next();
        ASSERT_EQ(tour->state().step.get(), OnboardingStep::permissions);
    }
    // Gives nullopt both when no application is in front and when the one in front has no bundle
    // identifier.
    std::optional<std::string> frontmost() const {
        auto app = desktop.workspace().frontmostApplication();
        return app ? app->bundleIdentifier : std::nullopt;
    }
};

TEST_F(PermissionsOnboardingHandsTest, TheFirstRequestPromptsAndAGrantInSystemSettingsBringsTheTourBack) {
    onPermissionsStep();
    // Emptied so that the call looked for below can only come from the request itself.
    calls.clear();
    tour->requestAccessibility();
    EXPECT_EQ(desktop.permissions().accessibilityPrompts(), 1);
    // This stored mark decides how later requests behave: once it is set, a request opens the
    // settings pane instead of prompting, as the next test shows.
    EXPECT_TRUE(milestone(OnboardingMilestones::accessibilityPromptedKey));
    EXPECT_THAT(calls, Contains("remove taps"));
    settings.followAccessibilityPrompt();
    EXPECT_EQ(frontmost(), std::string(platform::SystemSettings::bundleIdentifier));
    EXPECT_EQ(settings.shownPage(), "Privacy_Accessibility");

    // Nothing refreshes the status by hand here; one second of clock time has to be enough for the
    // tour to notice the grant.
    settings.setAccessibilitySwitch(true);
    clock.advance(1.0);
    EXPECT_THAT(
        logLines(),
        Contains("onboarding: accessibility granted from systemDialog; bringing the tour back to the front"));
    EXPECT_TRUE(tour->isKeyWindowActive());

    tour->requestAccessibility();
    EXPECT_EQ(desktop.permissions().accessibilityPrompts(), 1) << "trusted: only a refresh";
}

// Runs the same hand-off from two places where the tour must not come forward, then a grant with
// no hand-off before it. The log line names what was raised, the step and the application in
// front.
TEST_F(PermissionsOnboardingHandsTest, AGrantTheTourCannotShowStaysPutWithItsLine) {
    struct Case {
        std::string name;
        std::function<void()> place;
        std::string line;
    };
    const Case cases[] = {
        {"on welcome", [this] { tour->state().step.set(OnboardingStep::welcome); },
         "onboarding: accessibility granted; staying put (raised=settingsPane, step=welcome, "
         "frontmost=com.apple.systempreferences)"},
        {"miniaturised", [this] { tour->window()->window().miniaturize(); },
         "onboarding: accessibility granted; staying put (raised=settingsPane, step=permissions, "
         "frontmost=com.apple.systempreferences)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)defaults.set(OnboardingMilestones::accessibilityPromptedKey, true);
        // Each round begins a new full run with accessibility taken away again, so the switch
        // below is a real change from not granted to granted.
        onPermissionsStep();
        tour->requestAccessibility();
        EXPECT_EQ(settings.shownPage(), "Privacy_Accessibility") << "after the prompt, the pane directly";
        // The tour is moved only after the request has raised the pane; moved earlier, the request
        // would not have been made from the permissions step.
        c.place();
        settings.setAccessibilitySwitch(true);
        tour->status().refresh();
        // The last matching line is compared because the log keeps those of earlier rounds.
        EXPECT_EQ(logLinesStarting("onboarding: accessibility granted").back(), c.line);
        tour->finish();
    }
    // The log already holds lines from the rounds above, so the count is compared. This run never
    // calls requestAccessibility, and the grant therefore has no raised pane to answer.
    const auto before = logLinesStarting("onboarding: accessibility granted").size();
    startFullRun();
    grant(true, false);
    tour->status().refresh();
    desktop.permissions().setAccessibilityTrusted(true);
    tour->status().refresh();
    EXPECT_EQ(logLinesStarting("onboarding: accessibility granted").size(), before) << "no hand-off, no line";
}

TEST_F(PermissionsOnboardingHandsTest, APermissionsOnlyRunClosesByItselfOnceBothAreGranted) {
    // With completed, started and shown all set, the missing permissions are the one reason for
    // this run to open.
    milestones(true, true, true);
    grant(false, false);
    makeTour();
    tour->decideLaunch();
    // Called once too early on purpose: with nothing granted the run must stay open.
    tour->closeWhenPermissionsGranted();
    EXPECT_TRUE(tour->activeFlow());
    grant(true, true);
    tour->closeWhenPermissionsGranted();
    EXPECT_FALSE(tour->activeFlow());
    EXPECT_TRUE(milestone(OnboardingMilestones::completedKey));
    EXPECT_EQ(
        logCount(
            "onboarding: microphone and Accessibility granted - the permissions screen closes by itself, "
            "keys turn on without «Start»"),
        1);
}

TEST_F(PermissionsOnboardingHandsTest, ADeniedMicrophoneOpensItsPane) {
    startFullRun();
    desktop.permissions().setMicrophoneStatus(Mic::denied);
    tour->status().refresh();
    tour->requestMicrophone();
    // macOS does not ask again after a denial, so a request would show nothing; opening the
    // settings pane is the way left to the person.
    EXPECT_EQ(desktop.permissions().microphoneRequests(), 0);
    EXPECT_EQ(settings.shownPage(), "Privacy_Microphone");
    EXPECT_EQ(frontmost(), std::string(platform::SystemSettings::bundleIdentifier));
    desktop.permissions().setMicrophoneStatus(Mic::authorized);
    tour->status().refresh();
    // Counted after the pane was opened, so an equal count later means the second request opened
    // nothing more.
    const auto opened = desktop.workspace().openedURLs().size();
    tour->requestMicrophone();
    EXPECT_EQ(desktop.workspace().openedURLs().size(), opened) << "granted: nothing";
}

// A result of true means the tour has taken the press and false leaves it to the rest of the
// program. The log line gives the facts the choice rested on.
TEST_F(PermissionsOnboardingHandsTest, ThePressesOfTheDictationKeyBelongToTheTourWhileItIsInFront) {
    startFullRun();
    const auto key = *ShortcutBinding::modifierOnly(54);
    EXPECT_TRUE(tour->handleDictationPress(false, key));
    EXPECT_EQ(logLinesStarting("trial: press").back(), "trial: press swallowed by the tour (screen=welcome, "
                                                       "command=false, model ready=true, permissions=true)");
    tour->state().step.set(OnboardingStep::ready);
    // A command press is taken on the ready screen too, and it comes without a binding.
    EXPECT_TRUE(tour->handleDictationPress(true, std::nullopt));
    EXPECT_EQ(logLinesStarting("trial: press").back(), "trial: press swallowed by the tour (screen=ready, "
                                                       "command=true, model ready=true, permissions=true)");

    // The other application takes the front while the tour's window stays visible and key, so it
    // is the inactive application alone that lets the press through.
    launch("com.example.other", "Other");
    clock.runUntilIdle();
    EXPECT_FALSE(tour->handleDictationPress(false, key));
    EXPECT_EQ(logLinesStarting("trial: press").back(),
              "trial: press outside the tour (window visible=true, app active=false, window key=true)");
    tour->finish();
    const auto lines = logLines().size();
    EXPECT_FALSE(tour->handleDictationPress(false, key));
    EXPECT_EQ(logLines().size(), lines) << "outside a tour nothing is logged";
}

TEST_F(PermissionsOnboardingHandsTest, OnTheReadyScreenTheDictationKeyStartsThePracticeWithThatKey) {
    startFullRun();
    for (int step = 0; step < 3; ++step) {
        tour->actions().next();
    }
    ASSERT_EQ(tour->state().step.get(), OnboardingStep::ready);
    // Key code 61 is right Option. It must differ from the tour's own key, or the test could not
    // tell which of the two the practice was started with.
    const auto pressed = *ShortcutBinding::modifierOnly(61);
    ASSERT_NE(tour->state().dictationKey.get(), pressed) << "the pressed key, not the tour's default";
    EXPECT_TRUE(tour->handleDictationPress(false, pressed));
    EXPECT_EQ(logLinesStarting("trial: ").back(), "trial: dictation start by key on the ready screen");
    OnboardingDictationTrial& trial = OnboardingDictationTrial::shared();
    EXPECT_EQ(trial.phase(), OnboardingTrialPhase::listening);
    EXPECT_TRUE(trial.isCapturing());
    // No key is really held in the test, so the first check finds right Option up. The watchdog
    // then steps aside and the recording goes on.
    clock.advance(KeyWatchdog::firstCheck);
    EXPECT_THAT(logLines(), Contains("key watchdog disabled: right ⌥ is not reported held; recording remains "
                                     "untouched"))
        << "the practice watches the key that was pressed";
    // The trial is a shared object, so a capture left running would reach into the tests after
    // this one.
    trial.reset();
}

TEST_F(PermissionsOnboardingHandsTest, AnEarlyPressDrawsAttentionForItsMomentAndADeferredOneIsOnlyLogged) {
    milestones(false, false, false);
    (void)defaults.set(OnboardingMilestones::downloadChoiceKey, true);
    need = Need::bridgeWeights; // the weights download and never arrive here
    makeTour();
    tour->decideLaunch();
    // The test means nothing once the model is ready, so it stops here in that case.
    ASSERT_NE(model->phase(), Phase::ready);
    EXPECT_TRUE(tour->handleEarlyPress());
    EXPECT_TRUE(tour->state().modelAttention.get());
    EXPECT_THAT(logLines(),
                Contains("voice input still preparing — an early press does not start recording"));
    // The two steps bracket the end of the signal: it is still on after 1.14 s and gone after 1.16
    // s.
    clock.advance(1.14);
    EXPECT_TRUE(tour->state().modelAttention.get());
    clock.advance(0.02);
    EXPECT_FALSE(tour->state().modelAttention.get());

    // With the download deferred the press is still taken, but there is no preparation to point
    // at, so the attention signal stays off.
    tour->state().modelDownloadDeferred.set(true);
    EXPECT_TRUE(tour->handleEarlyPress());
    EXPECT_FALSE(tour->state().modelAttention.get());
    EXPECT_THAT(logLines(), Contains("voice input unavailable — model download deferred"));
    tour->finish();
    EXPECT_FALSE(tour->handleEarlyPress()) << "no tour, no early press";
}

TEST_F(PermissionsOnboardingHandsTest, TheReadyScreenWatchesForATapThatStaysSilent) {
    startFullRun();
    EXPECT_TRUE(tour->holdsEventTap());
    // A key reported before the ready screen must leave no line, or the single report counted at
    // the end could have come from here.
    tour->handlePracticeKey(true);
    EXPECT_THAT(logLinesStarting("trial: key is alive"), IsEmpty()) << "not on the ready screen yet";
    tour->handlePracticeKey(false);
    tour->showReadyScreen();
    // The tour gives up its hold on the tap at this point, so real key presses can arrive and
    // prove that the tap works.
    EXPECT_FALSE(tour->holdsEventTap()) << "ready with both permissions and the model";
    // 9.9 s is just short of the limit and 9.9 + 0.2 = 10.1 s just past it.
    clock.advance(9.9);
    EXPECT_FALSE(tour->state().tapSilent.get());
    clock.advance(0.2);
    EXPECT_TRUE(tour->state().tapSilent.get());
    EXPECT_EQ(logCount("trial: event tap silent for 10 s on the ready screen"), 1);
    // The first press clears the silent mark and is logged; the second finds nothing changed and
    // adds no line.
    tour->handlePracticeKey(true);
    tour->handlePracticeKey(true);
    EXPECT_FALSE(tour->state().tapSilent.get());
    EXPECT_EQ(logCount("trial: key is alive, prompt shown"), 1) << "one report per tap state";
}

TEST_F(PermissionsOnboardingHandsTest, TheDemoDrivesTheDropAlongItsTimeline) {
    startFullRun();
    ASSERT_EQ(tour->state().voiceDemoPhase.get(), OnboardingVoiceDemoPhase::listening);
    const double start = clock.uptime();
    // Moves the clock to a moment counted from the start of the demonstration, so at(1.1) after
    // at(0.2) advances by 0.9 s. The moments have to be given in rising order.
    auto at = [&](double seconds) {
        clock.advance(start + seconds - clock.uptime());
        return drop.state();
    };
    EXPECT_EQ(drop.state(), DropState::idle);
    EXPECT_EQ(at(0.2), DropState::recording);
    EXPECT_EQ(tour->state().voiceDemoPhase.get(), OnboardingVoiceDemoPhase::listening);
    EXPECT_EQ(at(1.1), DropState::recognizing);
    // Recognising has begun but no character is due yet: the first times in the timeline's own
    // test begin at 1.372 s.
    EXPECT_EQ(tour->state().voiceDemoText.get(), "");
    EXPECT_EQ(at(2.0), DropState::recognizing);
    EXPECT_FALSE(tour->state().voiceDemoText.get().empty());
    // The default sentence shows its last character at 3.628 s, so at 3.7 s the text is whole and
    // the drop reports success.
    EXPECT_EQ(at(3.7), DropState::succeeded);
    EXPECT_EQ(tour->state().voiceDemoText.get(), OnboardingVoiceDemoTimeline::voiceText());
    // 5.46 s lies just before the default sentence's end of pass at 5.478 s, and 5.52 s just after
    // it, so the two checks stand on either side of the restart.
    at(5.46);
    EXPECT_EQ(tour->state().voiceDemoPhase.get(), OnboardingVoiceDemoPhase::complete);
    // Set by hand so that the new pass has something to clear; otherwise the check below would
    // hold without any reset.
    drop.setOnboardingWelcomeActive(true);
    at(5.52);
    EXPECT_FALSE(drop.onboardingWelcomeActive()) << "each pass starts from the plain drop";
    EXPECT_EQ(tour->state().voiceDemoPhase.get(), OnboardingVoiceDemoPhase::listening) << "the next pass";
    EXPECT_EQ(drop.state(), DropState::idle);

    // Drops the calls made while the demonstration ran, leaving those caused by moving on.
    calls.clear();
    tour->actions().next();
    EXPECT_EQ(tour->state().voiceDemoPhase.get(), OnboardingVoiceDemoPhase::idle) << "moving on stops it";
    EXPECT_THAT(calls, ::testing::IsSupersetOf({"refresh magic welcome", "apply presence"}))
        << "the quick panel and the presence are given back";
    EXPECT_THAT(calls, ::testing::Not(Contains("begin magic welcome")));
}

TEST_F(PermissionsOnboardingHandsTest, WithTheBarIconTheDropIsLeftAlone) {
    PresenceStyles::select(PresenceStyle::barIcon);
    startFullRun();
    // At 2.0 s the drop would be recognising in the test above. Here the demonstration's own phase
    // gets that far while the drop stays idle and takes no slot.
    clock.advance(2.0);
    EXPECT_EQ(tour->state().voiceDemoPhase.get(), OnboardingVoiceDemoPhase::recognizing);
    EXPECT_EQ(drop.state(), DropState::idle);
    EXPECT_TRUE(drop.slots().empty());
}

} // namespace
} // namespace marlet
