/*
 * Checks when a freshly granted accessibility permission leads to a restart of the app, first as a
 * plain decision over a situation, then through the tracker that probes running applications and
 * logs the outcome. The fixture shares two counters and a situation with the tracker's effects,
 * and the tests change that situation between calls. The tracker tests bring about a grant with
 * one refusing application; a restart left waiting is then settled by tourFinished or accepted.
 * The log is the main evidence, so the wording and order of its lines are part of what is checked.
 */
#include "accessibility/AccessibilityGrant.hpp"
#include "common/LocalTime.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using App = AccessibilityGrant::App;
using Decision = AccessibilityRelaunchPolicy::Decision;
using Situation = AccessibilityRelaunchPolicy::Situation;

TEST(AccessibilityRelaunchPolicyTest, TheFirstMatchingRowDecides) {
    const Situation ready{.runsFromAppBundle = true, .restartEnabled = true};
    struct Case {
        Situation situation;
        Decision decision;
    };
    // Works on a copy, so a row differs from `ready` only in what its lambda changes, and `ready`
    // itself can serve as the last row.
    auto with = [&](auto change) {
        Situation s = ready;
        change(s);
        return s;
    };
    // Rows that set two flags pair neighbours in the order of precedence, so the expected reason
    // shows which check comes first: capturing with dictationInFlight must give "capture",
    // dictationInFlight with meetingRecording must give "dictation-in-flight". Swapping two such
    // neighbours breaks a row. The limit after an earlier relaunch is sharp: 599 still blocks, 600
    // does not.
    for (const Case& c : std::vector<Case>{
             {with([](Situation& s) { s.runsFromAppBundle = false; }), Decision::never("not-an-app-bundle")},
             {with([](Situation& s) { s.restartEnabled = false; }), Decision::never("switched-off")},
             {with([](Situation& s) { s.sinceLastRelaunch = 599; }), Decision::never("already-relaunched")},
             {with([](Situation& s) { s.sinceLastRelaunch = 600; }), Decision::relaunch()},
             {with([](Situation& s) { s.updateInProgress = s.capturing = true; }),
              Decision::never("update-in-progress")},
             {with([](Situation& s) { s.capturing = s.dictationInFlight = true; }),
              Decision::wait("capture")},
             {with([](Situation& s) { s.dictationInFlight = s.meetingRecording = true; }),
              Decision::wait("dictation-in-flight")},
             {with([](Situation& s) { s.meetingRecording = s.modelWork = true; }),
              Decision::wait("meeting-recording")},
             {with([](Situation& s) { s.modelWork = s.tourActive = true; }), Decision::wait("model-work")},
             {with([](Situation& s) { s.tourActive = true; }), Decision::wait("tour")},
             {ready, Decision::relaunch()},
         }) {
        EXPECT_EQ(AccessibilityRelaunchPolicy::decide(c.situation), c.decision) << c.decision.reason;
    }
}

// The tracker over the stand-in desktop with its live effects, except that the re-check request is
// counted instead of posted and the situation and the relaunch are scripted where a test says so.
class AccessibilityRelaunchTest : public testing::AppTest {
protected:
    int posts = 0;
    int relaunches = 0;
    // The scripted effect reads this member whenever it is called, so a test can change it after
    // the tracker exists. Left as it is, the policy answers relaunch.
    Situation situation{.runsFromAppBundle = true, .restartEnabled = true};
    // Declared after the members that its effects refer to, so they are initialised before
    // makeGrant runs and destroyed after this reference is gone.
    std::shared_ptr<AccessibilityGrant> grant = makeGrant(true);

    std::shared_ptr<AccessibilityGrant> makeGrant(bool scriptedSituation) {
        auto effects = AccessibilityGrant::Effects::live();
        effects.postRecheck = [this] { ++posts; };
        if (scriptedSituation) {
            effects.situation = [this] { return situation; };
            // Reports true before returning, so a test needs no clock step between the decision
            // and the result of the relaunch.
            effects.relaunch = [this](std::function<void(bool)> told) {
                ++relaunches;
                told(true);
            };
        }
        return std::make_shared<AccessibilityGrant>(effects);
    }

    // Accessibility is granted while the app runs; the round after it sees `stubborn` refuse.
    Editor grantWhileRunning() {
        auto stubborn = launchEditor("com.example.Stubborn", "Stubborn");
        stubborn.app->refuseAccessibility(platform::AXError::apiDisabled);
        // The refresh with trust off gives the tracker a state to compare with, so that the second
        // refresh sees a change from off to on.
        desktop.permissions().setAccessibilityTrusted(false);
        grant->refresh(false);
        desktop.permissions().setAccessibilityTrusted(true);
        grant->refresh(true);
        // The probe gives applications 0.2 s to answer, so one second is enough for the round to
        // end and its decision to be logged.
        clock.advance(1);
        return stubborn;
    }
};

// The four asked are Slow, Helper, Stubborn and one application that the desktop already holds;
// the next test launches Stubborn alone and gets asked=2. Leaving out the accessory helper gives
// regular=3/3.
TEST_F(AccessibilityRelaunchTest, AGrantWhileRunningGivesOneProbeRoundAndTheDecisionOfThePolicy) {
    grant = makeGrant(false); // the live situation: a test program does not run from an app bundle
    auto slow = launchEditor("com.example.Slow", "Slow");
    slow.app->setAccessibilityLatency(0.3);
    platform::StandInApp::Profile helper;
    helper.localizedName = "Helper";
    helper.activationPolicy = platform::ActivationPolicy::accessory;
    desktop.workspace().launch(helper);
    auto stubborn = grantWhileRunning();
    // Trust is already on here, so this refresh must not start another round; the single posted
    // re-check and the single probe line prove it.
    grant->refresh(true);
    clock.advance(1);
    EXPECT_EQ(posts, 1);
    std::string started = LocalTime::format(
        *desktop.workspace().runningApplication(stubborn.pid())->launchDate, "%d.%m %H:%M:%S");
    // Stubborn is frontmost; Slow does not answer within 0.2 s; the helper is accessory.
    EXPECT_THAT(
        logLinesStarting("accessibility grant"),
        ElementsAre("accessibility grant probe: asked=4 refused=1 unanswered=1 skipped=0 ms=200 "
                    "regular=3/3; still refusing (AX -25211): Stubborn pid=" +
                        std::to_string(stubborn.pid()) + " started=" + started,
                    "accessibility grant: no restart (not-an-app-bundle); live typing stays off in the "
                    "refusing applications until Marlet is restarted"));
    EXPECT_FALSE(grant->relaunchPending());
}

TEST_F(AccessibilityRelaunchTest, TheRestartSwitchedOffSaysHowToTurnItOn) {
    situation.restartEnabled = false;
    grantWhileRunning();
    // A `never` decision leaves nothing waiting, so closing the tour must not relaunch either.
    grant->tourFinished();
    EXPECT_THAT(
        logLinesStarting("accessibility grant"),
        ElementsAre(::testing::StartsWith("accessibility grant probe: asked=2 refused=1"),
                    "accessibility grant: no restart (switched-off); live typing stays off in the refusing "
                    "applications until Marlet is restarted",
                    "accessibility grant: the restart is off by default; to let Marlet restart itself once "
                    "after a grant: defaults write com.marlet accessibilityGrantRestart -bool true"));
    EXPECT_EQ(relaunches, 0);
}

TEST_F(AccessibilityRelaunchTest, AWaitingRestartLogsEachNewReasonAndRunsWhenTheTourCloses) {
    situation.tourActive = true;
    grantWhileRunning();
    // The four closes differ. The first finds the tour still active, the reason already logged,
    // and adds no line. The second finds model-work, a new reason, and logs it. The third finds
    // nothing in the way and relaunches. The fourth must neither log nor relaunch again.
    grant->tourFinished();
    situation.tourActive = false;
    situation.modelWork = true;
    grant->tourFinished();
    situation.modelWork = false;
    grant->tourFinished();
    grant->tourFinished();
    EXPECT_THAT(
        logLinesStarting("accessibility grant"),
        ElementsAre(::testing::StartsWith("accessibility grant probe:"),
                    "accessibility grant: restart waits (tour); it is considered again when the tour closes, "
                    "not on its own",
                    "accessibility grant: restart waits (model-work); it is considered again when the tour "
                    "closes, not on its own",
                    "accessibility grant: restarting once so that Stubborn accept this process "
                    "(trigger=tour-finished); nothing is being recorded or delivered"));
    EXPECT_EQ(relaunches, 1);
}

TEST_F(AccessibilityRelaunchTest, AWaitingRestartIsDroppedWhenNoRefuserIsLeft) {
    situation.capturing = true;
    auto stubborn = grantWhileRunning();
    auto other = launchEditor("com.example.Other", "Other");
    (void)other;
    // The refuser quits while the restart still waits for the capture to end, so the next close
    // finds nobody left to restart for.
    desktop.workspace().terminate(stubborn.pid());
    grant->tourFinished();
    EXPECT_EQ(logLinesStarting("accessibility grant").back(),
              "accessibility grant: the waiting restart is dropped (the refusing application has quit)");
    EXPECT_FALSE(grant->relaunchPending());

    // A new tracker repeats the wait, since `capturing` is still set. This time the refuser keeps
    // running and the drop comes from accepted, without a tour close. The log is shared with the
    // first half, which is why only its last line is compared.
    grant = makeGrant(true);
    auto again = grantWhileRunning();
    grant->accepted(again.pid());
    EXPECT_EQ(logLinesStarting("accessibility grant").back(),
              "accessibility grant: the waiting restart is dropped (pid=" + std::to_string(again.pid()) +
                  " answers this process now)");
    EXPECT_EQ(relaunches, 0);
}

} // namespace
} // namespace marlet
