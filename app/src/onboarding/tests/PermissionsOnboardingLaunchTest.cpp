/*
 * Checks what decideLaunch makes of the stored milestones, the permissions, the needed model and
 * the experiment record: a full run, a permissions-only run or no window at all. Each case
 * prepares storage first, then builds a tour, launches it and reads the state, the log and the
 * stored values. Tables reuse one fixture, so each round restores what it depends on and finishes
 * its tour before the next. The last test opens a preview through launchModelCheck and checks that
 * it leaves the stored values alone.
 */
#include "input/DictationInputMode.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "onboarding/tests/PermissionsOnboardingTest.hpp"
#include "platform/desktop/InputSources.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class PermissionsOnboardingLaunchTest : public testing::PermissionsOnboardingTest {};

TEST_F(PermissionsOnboardingLaunchTest, TheDecisionFollowsTheMilestonesAndThePermissions) {
    // The first five fields are the stored milestones and granted permissions before launch; the
    // rest is what the launch must produce.
    struct Case {
        bool completed, started, shown, mic, ax;
        std::string line;
        bool window;
        OnboardingStep step;
    };
    // An uncompleted tour runs in full even if it was shown. The second and third rows differ only
    // in started: completed but neither started nor shown still gives a full run, while completed
    // and started gives none. The last two rows each lack one permission and open on that step
    // alone.
    const Case cases[] = {
        {false, true, true, true, true, "onboarding: decision=full, microphone=true, AX=true", true,
         OnboardingStep::welcome},
        {true, false, false, true, true, "onboarding: decision=full, microphone=true, AX=true", true,
         OnboardingStep::welcome},
        {true, true, false, true, true, "onboarding: decision=none, microphone=true, AX=true", false,
         OnboardingStep::welcome},
        {true, false, true, false, true, "onboarding: decision=permissionsOnly, microphone=false, AX=true",
         true, OnboardingStep::permissions},
        {true, true, true, true, false, "onboarding: decision=permissionsOnly, microphone=true, AX=false",
         true, OnboardingStep::permissions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        milestones(c.completed, c.started, c.shown);
        (void)defaults.set(OnboardingMilestones::downloadChoiceKey, true);
        grant(c.mic, c.ax);
        // Reset before each launch because a round with a window leaves the policy regular, which
        // would hide whether this launch changed it.
        desktop.application().setActivationPolicy(platform::ActivationPolicy::accessory);
        (void)defaults.remove(OnboardingMagicExperiment::recordKey);
        (void)defaults.set(OnboardingMagicExperiment::allDefaultsKey, true);
        makeTour();
        tour->decideLaunch();
        clock.runUntilIdle();
        EXPECT_EQ(logLinesStarting("onboarding: decision=").back(), c.line);
        const bool fullRun = c.window && c.step == OnboardingStep::welcome;
        // The record was removed and the all switch set before the launch, so the arm shows
        // whether this launch applied the switch. A record has to exist in every row, as it is
        // read without a check.
        EXPECT_EQ(experiment.loadRecord()->arm == OnboardingMagicExperiment::Arm::all, fullRun)
            << "the all switch reaches an installation that is not new only ahead of a full run";
        EXPECT_EQ(windowShown(), c.window);
        EXPECT_EQ(tour->activeFlow(), c.window);
        EXPECT_EQ(tour->state().step.get(), c.step);
        EXPECT_EQ(policy(),
                  c.window ? platform::ActivationPolicy::regular : platform::ActivationPolicy::accessory)
            << "the Dock icon only with a window";
        const bool full = c.step == OnboardingStep::welcome && c.window;
        EXPECT_EQ(tour->isFullFirstRun(), full);
        EXPECT_EQ(tour->state().permissionsOnly.get(), c.window && !full);
        if (full) {
            // Holds for the second row too, where completed was true before the launch.
            EXPECT_FALSE(milestone(OnboardingMilestones::completedKey)) << "written false at once";
            EXPECT_TRUE(milestone(OnboardingMilestones::startedKey));
            EXPECT_TRUE(milestone(OnboardingMilestones::shownKey));
        } else {
            EXPECT_EQ(milestone(OnboardingMilestones::shownKey), c.shown)
                << "never written outside a full run";
        }
        tour->finish();
        clock.runUntilIdle();
    }
}

TEST_F(PermissionsOnboardingLaunchTest, OnlyAFreshInstallGetsTheFirstRunDefaults) {
    struct Case {
        std::string name;
        std::function<void()> before;
        bool fresh;
    };
    // The first row changes nothing. Each other row adds a single sign of earlier use, which alone
    // must be enough to keep the first-run defaults away.
    const Case cases[] = {
        {"fresh", [] {}, true},
        {"started before", [this] { (void)defaults.set(OnboardingMilestones::startedKey, true); }, false},
        {"existing settings", [this] { (void)defaults.set("clipboardEnabled", true); }, false},
        {"usable model", [this] { usable = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)defaults.setPersistentDomain(defaults.domain(), {});
        // Put back by hand because it lives in the fixture and not in the defaults; the last row
        // turns it on.
        usable = false;
        calls.clear();
        // Runs after the wipe, which would otherwise remove the very setting the row adds.
        c.before();
        makeTour(Phase::ready);
        tour->decideLaunch();
        clock.runUntilIdle();
        // In a row that is not fresh this only demands that the value is not the first-run one; it
        // may be missing or different. The checks below work the same way.
        EXPECT_EQ(defaults.string(DictationInputMode::defaultsKey) == std::optional<std::string>("toggle"),
                  c.fresh);
        // 61 and 60 are the codes of right Option and right Shift, the command and polish
        // defaults.
        EXPECT_EQ(defaults.integer("marlet.commandHotkeyCode") == std::optional<std::int64_t>(61), c.fresh);
        EXPECT_EQ(defaults.integer("marlet.polishHotkeyCode") == std::optional<std::int64_t>(60), c.fresh);
        EXPECT_EQ(defaults.boolValue("nativePilotEnabled") == std::optional(true), c.fresh);
        EXPECT_EQ(defaults.boolValue("polishEnabled") == std::optional(false), c.fresh);
        EXPECT_EQ(defaults.boolValue("quickActions.enabled") == std::optional(true), c.fresh);
        EXPECT_EQ(count("clipboard off"), c.fresh ? 1 : 0);
        EXPECT_EQ(count("layout on"), c.fresh ? 1 : 0) << "the stand-in's Russian source";
        EXPECT_EQ(defaults.string("orbStyle"), "light") << "the looks are normalised on every full run";
        EXPECT_EQ(defaults.string("presenceStyle"), "drop");
        auto record = experiment.loadRecord();
        ASSERT_TRUE(record);
        // Every row ends with a record, so the arm and the exclusion reason together have to tell
        // a new installation from a used one.
        EXPECT_EQ(record->arm == OnboardingMagicExperiment::Arm::excluded &&
                      record->exclusion == OnboardingMagicExperiment::Exclusion::disabledAtEnrollment,
                  c.fresh)
            << "enrolled as a new install exactly when fresh";
        tour->finish();
        clock.runUntilIdle();
    }
}

TEST_F(PermissionsOnboardingLaunchTest, LayoutCorrectionStartsOffWithoutACyrillicSource) {
    desktop.inputSources().disable(platform::InputSources::russianID);
    // Called after the source is disabled, so that the launch does not judge by languages worked
    // out earlier.
    TypingFixLanguages::invalidate();
    makeTour(Phase::ready);
    tour->decideLaunch();
    EXPECT_THAT(calls, Contains("layout off"));
    EXPECT_THAT(calls, Not(Contains("layout on")));
    EXPECT_FALSE(tour->state().layoutAvailable.get());
}

TEST_F(PermissionsOnboardingLaunchTest, TheConsentIsAskedOnlyForTheStreamingWeightsWithoutAStoredChoice) {
    struct Case {
        // An answer of nullopt stands for a question that ended without a choice. It defers the
        // download like a refusal but is not stored as one.
        Need need;
        std::optional<bool> stored;
        std::vector<std::optional<bool>> answers;
        int asked;
        bool deferred;
    };
    // Only bridgeWeights without a stored choice leads to a question. A stored false defers and a
    // stored true goes ahead, both unasked, and the other two needs go ahead without any choice.
    const Case cases[] = {
        {Need::bridgeWeights, std::nullopt, {true}, 1, false},
        {Need::bridgeWeights, std::nullopt, {false}, 1, true},
        {Need::bridgeWeights, std::nullopt, {std::nullopt}, 1, true},
        {Need::bridgeWeights, false, {}, 0, true},
        {Need::bridgeWeights, true, {}, 0, false},
        {Need::sherpaArchive, std::nullopt, {}, 0, false},
        {Need::whisperModel, std::nullopt, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.need) * 10 + c.asked);
        milestones(false, false, false);
        (void)defaults.remove(OnboardingMilestones::voiceModelRequestedKey);
        (void)defaults.remove(OnboardingMilestones::downloadChoiceKey);
        // Written only when the row has a choice, since a missing value and a stored false lead to
        // different results.
        if (c.stored) {
            (void)defaults.set(OnboardingMilestones::downloadChoiceKey, *c.stored);
        }
        need = c.need;
        consentAnswers = c.answers;
        consentAsked = 0;
        makeTour();
        tour->decideLaunch();
        EXPECT_EQ(consentAsked, c.asked);
        // The list of answers is empty in the rows that ask nothing, so front() may be read only
        // here.
        if (c.asked) {
            EXPECT_EQ(OnboardingMilestones::storedDownloadChoice(defaults), c.answers.front())
                << "a question the quit ended stays unanswered";
        }
        EXPECT_EQ(tour->state().modelDownloadDeferred.get(), c.deferred);
        // Requested and deferred are exact opposites in every row.
        EXPECT_EQ(milestone(OnboardingMilestones::voiceModelRequestedKey), !c.deferred)
            << "a deferred download requests no preparation";
        tour->finish();
        clock.runUntilIdle();
    }
}

TEST_F(PermissionsOnboardingLaunchTest, WithNothingToShowARequestedPreparationResumesQuietly) {
    // All three milestones are set, so no window is due; the earlier request for the model is the
    // only thing left to act on.
    milestones(true, true, true);
    (void)defaults.set(OnboardingMilestones::voiceModelRequestedKey, true);
    desktop.application().setActivationPolicy(platform::ActivationPolicy::accessory);
    makeTour();
    tour->decideLaunch();
    clock.runUntilIdle();
    EXPECT_FALSE(tour->window());
    EXPECT_EQ(policy(), platform::ActivationPolicy::accessory);
    // Exactly one start, with the default model, although no window was opened.
    EXPECT_THAT(recognizerStarts, ElementsAre(std::string(ModelChoice::defaultID)));
    EXPECT_EQ(model->phase(), Phase::ready);

    // The failure is caused by hand after the model became ready. It must leave a single log line.
    model->fail(InterfaceText::verbatim("gone"));
    EXPECT_EQ(logCount("onboarding: unattended model preparation failed; Settings remains user-initiated"),
              1);
}

TEST_F(PermissionsOnboardingLaunchTest, APermissionsOnlyRunOpensOnItsStepWithoutThePrelude) {
    // Shown starts as false so that the check below would notice if this run wrote it.
    milestones(true, true, false);
    grant(false, true);
    // The enrolment gives the launch a record it could act on; the final action time must still be
    // empty afterwards.
    experiment.enroll(false, false, true, true);
    makeTour();
    tour->decideLaunch();
    clock.runUntilIdle();
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(tour->state().step.get(), OnboardingStep::permissions);
    EXPECT_FALSE(tour->magic()->isRunning());
    EXPECT_FALSE(milestone(OnboardingMilestones::shownKey));
    EXPECT_FALSE(experiment.loadRecord()->finalActionAt) << "the experiment is never asked for its delivery";
}

TEST_F(PermissionsOnboardingLaunchTest, APreviewRecordsNothingAndItsCloseEndsIt) {
    milestones(true, true, true);
    need = Need::bridgeWeights;
    experiment.enroll(false, false, true, true);
    // Kept as the raw stored string, so that a change to any part of the record shows in the
    // comparison at the end.
    const auto record = defaults.string(OnboardingMagicExperiment::recordKey);
    makeTour();
    tour->launchModelCheck();
    clock.runUntilIdle();
    EXPECT_EQ(consentAsked, 0);
    EXPECT_TRUE(tour->state().modelDownloadDeferred.get()) << "an unset choice is put off without asking";
    EXPECT_TRUE(tour->isPreviewing());
    EXPECT_TRUE(windowShown()) << "the prelude could not draw here, so the window opened";
    EXPECT_EQ(tour->state().step.get(), OnboardingStep::welcome);
    EXPECT_THAT(logLines(), Contains("onboarding: window visible=true, key=true, preview=true"));

    // Lowered while the preview is open: the milestones were true before, and a write of true on
    // closing would have gone unnoticed.
    milestones(false, false, false);
    tour->actions().close();
    clock.runUntilIdle();
    EXPECT_FALSE(tour->activeFlow());
    EXPECT_FALSE(windowShown());
    EXPECT_FALSE(milestone(OnboardingMilestones::shownKey));
    EXPECT_FALSE(milestone(OnboardingMilestones::completedKey));
    EXPECT_EQ(defaults.string(OnboardingMagicExperiment::recordKey), record);
}

} // namespace
} // namespace marlet
