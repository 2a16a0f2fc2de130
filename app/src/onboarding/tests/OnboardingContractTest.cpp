/*
 * Checks the onboarding decisions against tables of inputs and expected answers: what a launch
 * shows, when a download may begin, how the steps follow one another and which model a first run
 * uses. Tests about stored state write keys to the standard defaults and let the contract read
 * them back, while the rest hand plain values to static functions. Where a table writes defaults,
 * its loop clears the keys before every row, so a row sees nothing left by the one before it.
 */
#include "onboarding/OnboardingContract.hpp"

#include "onboarding/tests/CatalogueEntry.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using Decision = OnboardingLaunchDecision;
using Need = DictationProvisioning::Need;
using Action = OnboardingContract::ModelDownloadAction;
using Value = platform::Defaults::Value;

// The contract is handed this same store, so a value set through `defaults` in a test is what its
// functions read.
class OnboardingContractTest : public testing::AppTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();
};

// The three milestones as stored, and what the launch makes of them with and without both
// permissions. A milestone counts only as a stored true: "true" and 1 read as false.
TEST_F(OnboardingContractTest, TheMilestonesDecideTheLaunch) {
    // An empty optional means the key is absent, which is a different input from a stored false.
    // `granted` and `missing` are the decisions for the same milestones with the permission
    // argument true and false.
    struct Case {
        const char* name;
        std::optional<Value> completed, started, shown;
        bool pending;
        Decision granted, missing;
    };
    // Completion needs a second milestone beside it. Completed alone leaves the first run pending
    // and gives the full flow, while completed with either started or shown ends it: nothing opens
    // with the permissions granted, and the permissions flow opens without them. In the last row
    // the number 1 reads as false, so completed stands alone again and the result is full.
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, true, Decision::full, Decision::full},
        {"completed alone", true, {}, {}, true, Decision::full, Decision::full},
        {"completed and started", true, true, false, false, Decision::none, Decision::permissionsOnly},
        {"completed and shown", true, false, true, false, Decision::none, Decision::permissionsOnly},
        {"not completed though shown", false, {}, true, true, Decision::full, Decision::full},
        {"not completed though started", false, true, true, true, Decision::full, Decision::full},
        {"completed as a string", Value(std::string("true")), true, true, true, Decision::full,
         Decision::full},
        {"completed as a number", Value(std::int64_t{1}), true, true, true, Decision::full, Decision::full},
        {"started as a number", true, Value(std::int64_t{1}), {}, true, Decision::full, Decision::full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row with an empty optional stores nothing, so without this removal it would inherit
        // the milestone of the previous row.
        for (auto key : {OnboardingContract::completedKey, OnboardingContract::startedKey,
                         OnboardingContract::shownKey}) {
            (void)defaults.remove(key);
        }
        // The assertion returns from this lambda and not from the test. A failed write is
        // reported, and the row still runs on with whatever is stored.
        auto store = [&](std::string_view key, const std::optional<Value>& value) {
            if (value) {
                ASSERT_TRUE(defaults.set(key, *value));
            }
        };
        store(OnboardingContract::completedKey, c.completed);
        store(OnboardingContract::startedKey, c.started);
        store(OnboardingContract::shownKey, c.shown);
        // This call reads the store itself, while launchDecision below takes booleans. Both are
        // checked on one row so that the two views of the same milestones cannot drift apart.
        EXPECT_EQ(OnboardingContract::isFirstRunPending(defaults), c.pending);
        // Reading through isSet applies the strict Boolean rule before the decision is made: a
        // completed key stored as the text "true" reaches launchDecision as false.
        const auto read = [&](std::string_view key) { return OnboardingMilestones::isSet(defaults, key); };
        const bool completed = read(OnboardingContract::completedKey),
                   started = read(OnboardingContract::startedKey), shown = read(OnboardingContract::shownKey);
        EXPECT_EQ(OnboardingContract::launchDecision(completed, started, shown, true), c.granted);
        EXPECT_EQ(OnboardingContract::launchDecision(completed, started, shown, false), c.missing);
    }
}

// The stored choice has three readings: yes, no and not answered. A value of another type counts
// as not answered, so the text "true" and the number 1 lead to the question again and not to a
// download.
TEST_F(OnboardingContractTest, OnlyTheStreamingWeightsWaitForTheConsent) {
    struct Case {
        std::optional<Value> stored;
        Action bridge;
    };
    // Absent gives ask, true gives prepare and false gives deferDownload. The last two rows hold
    // values that look like a yes but are not Boolean, and they land on ask like the absent one.
    const Case cases[] = {{{}, Action::ask},
                          {Value(true), Action::prepare},
                          {Value(false), Action::deferDownload},
                          {Value(std::string("true")), Action::ask},
                          {Value(std::int64_t{1}), Action::ask}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        (void)defaults.remove(OnboardingContract::downloadChoiceKey);
        if (c.stored) {
            ASSERT_TRUE(defaults.set(OnboardingContract::downloadChoiceKey, *c.stored));
        }
        // The choice is read once for the row and passed to each need below, so differences
        // between the answers come from the need alone.
        const auto choice = OnboardingContract::storedDownloadChoice(defaults);
        EXPECT_EQ(OnboardingContract::modelDownloadAction(Need::bridgeWeights, choice), c.bridge);
        // These needs ignore the choice. Even in the row with a stored false, where the bridge
        // weights are deferred, they still answer prepare.
        for (const Need need : {Need::sherpaArchive, Need::whisperModel, Need::nothing}) {
            EXPECT_EQ(OnboardingContract::modelDownloadAction(need, choice), Action::prepare);
        }
    }
}

TEST_F(OnboardingContractTest, AnyPriorUsageKeyCountsByItsPresenceAlone) {
    // The test relies on starting with none of these keys stored; otherwise the checks in the loop
    // would pass without proving anything about the key just set.
    EXPECT_FALSE(OnboardingContract::hasPriorUsage(defaults));
    for (const auto key : OnboardingContract::priorUsageKeys) {
        SCOPED_TRACE(key);
        // False is stored on purpose. A check that looked at the value instead of the key's
        // presence would answer false here and fail.
        ASSERT_TRUE(defaults.set(key, false));
        EXPECT_TRUE(OnboardingContract::hasPriorUsage(defaults));
        // Removing the key again lets the next pass prove its own key. One left behind would keep
        // hasPriorUsage true for the rest of the loop.
        ASSERT_TRUE(defaults.remove(key));
    }
    ASSERT_TRUE(defaults.set("marlet.autostart", true));
    EXPECT_FALSE(OnboardingContract::hasPriorUsage(defaults)) << "not one of the ten";
}

// A recognised stored look is kept, and a missing or unknown one is replaced by the default. The
// match is exact: "water" stays, but "Water" with a capital becomes "light", and "bar" becomes
// "drop" although "barIcon" is accepted.
TEST_F(OnboardingContractTest, TheFirstRunPutsTheTwoLooksInOrder) {
    struct Case {
        std::optional<std::string> orb, presence;
        std::string orbAfter, presenceAfter;
    };
    const Case cases[] = {
        {{}, {}, "light", "drop"},
        {"water", "barIcon", "water", "barIcon"},
        {"Water", "bar", "light", "drop"},
        {"light", "dropBottomRight", "light", "dropBottomRight"},
    };
    for (const auto& c : cases) {
        // A dash marks a look that was not stored, so the first row is traced as "- -".
        SCOPED_TRACE(c.orb.value_or("-") + " " + c.presence.value_or("-"));
        (void)defaults.remove("orbStyle");
        (void)defaults.remove("presenceStyle");
        if (c.orb) {
            ASSERT_TRUE(defaults.set("orbStyle", *c.orb));
        }
        if (c.presence) {
            ASSERT_TRUE(defaults.set("presenceStyle", *c.presence));
        }
        OnboardingContract::applyFirstRunAppearanceDefaults(defaults);
        // The results are read back from the defaults, since the function reports nothing that the
        // test could compare directly.
        EXPECT_EQ(defaults.string("orbStyle"), c.orbAfter);
        EXPECT_EQ(defaults.string("presenceStyle"), c.presenceAfter);
    }
}

// The flag says whether the layout step belongs to the sequence. The two full lists are checked
// first, then the neighbours of each step in both sequences.
TEST_F(OnboardingContractTest, TheStepsWalkEitherSequenceAndPlaceAMissingLayoutStep) {
    using Step = OnboardingStep;
    EXPECT_THAT(OnboardingSteps::steps(true),
                ::testing::ElementsAre(Step::welcome, Step::layout, Step::permissions, Step::ready));
    EXPECT_THAT(OnboardingSteps::steps(false),
                ::testing::ElementsAre(Step::welcome, Step::permissions, Step::ready));
    struct Case {
        Step step;
        bool layout;
        std::optional<Step> next, previous;
    };
    // The ends have no neighbour on their outer side and give nullopt. The row to watch is layout
    // without the layout step: it is not in that sequence, yet it still leads on to permissions
    // and back to welcome, so someone standing on it is not stranded.
    const Case cases[] = {
        {Step::welcome, true, Step::layout, std::nullopt},
        {Step::layout, true, Step::permissions, Step::welcome},
        {Step::permissions, true, Step::ready, Step::layout},
        {Step::ready, true, std::nullopt, Step::permissions},
        {Step::welcome, false, Step::permissions, std::nullopt},
        {Step::layout, false, Step::permissions, Step::welcome},
        {Step::permissions, false, Step::ready, Step::welcome},
        {Step::ready, false, std::nullopt, Step::permissions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(OnboardingSteps::name(c.step)) + (c.layout ? " with layout" : " without"));
        EXPECT_EQ(OnboardingSteps::next(c.step, c.layout), c.next);
        EXPECT_EQ(OnboardingSteps::previous(c.step, c.layout), c.previous);
    }
    // Raw values belong to the step and not to its place in a list: permissions is 2 even though
    // it stands at index 1 in the sequence without layout. Numbers outside the range give nullopt
    // and are not clamped to the nearest step.
    EXPECT_EQ(OnboardingSteps::fromRawValue(2), Step::permissions);
    EXPECT_EQ(OnboardingSteps::fromRawValue(4), std::nullopt);
    EXPECT_EQ(OnboardingSteps::fromRawValue(-1), std::nullopt);
}

TEST_F(OnboardingContractTest, TheShortcutHoldAndThePermissionsOnlyEnd) {
    // active, previewing, magic, window visible, ready and set → holds
    struct Hold {
        bool active, previewing, magic, visible, readyAndSet, holds;
    };
    // An active flow holds the shortcuts even with its window hidden, as the first row shows.
    // While previewing it needs either the magic or a visible window: the third row has neither
    // and lets go, the fourth and fifth add one each and hold. Being inactive, or ready and set,
    // releases them.
    const Hold holds[] = {
        {true, false, false, false, false, true}, {false, false, false, true, false, false},
        {true, true, false, false, false, false}, {true, true, true, false, false, true},
        {true, true, false, true, false, true},   {true, false, false, true, true, false},
    };
    for (const auto& c : holds) {
        // The flags are printed as digits in argument order, so a failure in the third row reads
        // 11000.
        EXPECT_EQ(
            OnboardingContract::holdsShortcuts(c.active, c.previewing, c.magic, c.visible, c.readyAndSet),
            c.holds)
            << c.active << c.previewing << c.magic << c.visible << c.readyAndSet;
    }
    // This is the one combination that completes: the first, second and fifth arguments true, the
    // third and fourth false.
    EXPECT_TRUE(OnboardingContract::permissionsOnlyFlowCompletes(true, true, false, false, true));
    // Each row is that passing combination with a single argument flipped, in argument order. If
    // the function stopped looking at one condition, the row for it would fail.
    const bool flipped[][5] = {{false, true, false, false, true},
                               {true, false, false, false, true},
                               {true, true, true, false, true},
                               {true, true, false, true, true},
                               {true, true, false, false, false}};
    for (const auto& c : flipped) {
        EXPECT_FALSE(OnboardingContract::permissionsOnlyFlowCompletes(c[0], c[1], c[2], c[3], c[4]));
    }
}

TEST_F(OnboardingContractTest, TheFinalePhasesAndDurations) {
    using Phase = OnboardingFinalePhase;
    struct Case {
        Phase phase;
        bool inFlight, revealed, showsTour;
    };
    // Only waving and revealing are in flight. The reveal counts from revealing onwards, and the
    // tour is visible at the two ends, idle and dissolving, so dissolving is both revealed and
    // showing the tour.
    const Case cases[] = {{Phase::idle, false, false, true},
                          {Phase::waving, true, false, false},
                          {Phase::revealing, true, true, false},
                          {Phase::complete, false, true, false},
                          {Phase::dissolving, false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        EXPECT_EQ(OnboardingFinale::isInFlight(c.phase), c.inFlight);
        EXPECT_EQ(OnboardingFinale::hasRevealed(c.phase), c.revealed);
        EXPECT_EQ(OnboardingFinale::showsTour(c.phase), c.showsTour);
        // With its first argument false, the hold follows the phase and lasts exactly as long as
        // the finale is in flight. With true it holds in every phase, idle included.
        EXPECT_EQ(OnboardingContract::magicHoldsPresentation(false, c.phase), c.inFlight);
        EXPECT_TRUE(OnboardingContract::magicHoldsPresentation(true, c.phase));
    }
    // The flag selects between a short and a long finale: 0.26 with true against 1.4 with false.
    EXPECT_DOUBLE_EQ(OnboardingContract::finaleDuration(true), 0.26);
    EXPECT_DOUBLE_EQ(OnboardingContract::finaleDuration(false), 1.4);
}

// Every condition of the return to the front, each false once.
TEST_F(OnboardingContractTest, TheTourComesBackOnlyWhenEveryConditionHolds) {
    // The default values describe a state in which the tour does come back. A row below names just
    // the field it changes, so its refusal can be put down to that field. A new condition needs a
    // passing default here, or the first expectation fails.
    struct Facts {
        std::optional<AccessibilityHandoff> raised = AccessibilityHandoff::settingsPane;
        OnboardingStep step = OnboardingStep::permissions;
        bool active = true, previewing = false, magic = false, visible = true, complete = false;
        std::optional<std::string> frontmost = "com.apple.systempreferences";
        bool back() const {
            return OnboardingContract::shouldBringTourBack(raised, step, active, previewing, magic, visible,
                                                           complete, frontmost);
        }
    };
    EXPECT_TRUE(Facts{}.back());
    // Either kind of handoff is enough; what matters is that one was raised, as the first failing
    // row shows with nullopt.
    EXPECT_TRUE(Facts{.raised = AccessibilityHandoff::systemDialog}.back());
    // The frontmost application has two failing rows, one for not knowing it and one for a
    // different application, because an unknown one must not be taken for a match.
    const Facts failing[] = {
        {.raised = std::nullopt},
        {.step = OnboardingStep::welcome},
        {.active = false},
        {.previewing = true},
        {.magic = true},
        {.visible = false},
        {.complete = true},
        {.frontmost = std::nullopt},
        {.frontmost = "com.apple.TextEdit"},
    };
    for (std::size_t i = 0; i < std::size(failing); ++i) {
        // The index is the row's only name: condition 0 is the missing handoff and condition 7 the
        // unknown frontmost application.
        EXPECT_FALSE(failing[i].back()) << "condition " << i;
    }
}

TEST_F(OnboardingContractTest, TheVoiceDemoRunsOnlyOnTheKeyWelcomeScreen) {
    // One call with everything in place, then four that spoil one argument each, so no condition
    // can be covered by another.
    EXPECT_TRUE(OnboardingContract::voiceDemoRuns(true, OnboardingStep::welcome, true, true));
    EXPECT_FALSE(OnboardingContract::voiceDemoRuns(false, OnboardingStep::welcome, true, true));
    EXPECT_FALSE(OnboardingContract::voiceDemoRuns(true, OnboardingStep::layout, true, true));
    EXPECT_FALSE(OnboardingContract::voiceDemoRuns(true, OnboardingStep::welcome, false, true));
    EXPECT_FALSE(OnboardingContract::voiceDemoRuns(true, OnboardingStep::welcome, true, false));
}

TEST_F(OnboardingContractTest, TheFirstRunModelIsTheSelectedOneElseTheDefaultEntry) {
    const auto whisper = testing::catalogueEntry("whisper-small", "ggml-small.bin", ASREngine::whisper);
    const auto parakeet = testing::catalogueEntry("parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa);
    const auto other = testing::catalogueEntry("parakeet-tdt-v3-other", "other", ASREngine::sherpa);
    // The selected model comes back although the list holds only the other entry, so a selection
    // is not looked up in the list.
    EXPECT_EQ(OnboardingContract::firstRunModel(whisper, {parakeet}), whisper);
    // The fallback goes by id and not by position: the whisper entry comes first and is passed
    // over.
    EXPECT_EQ(OnboardingContract::firstRunModel(std::nullopt, {whisper, parakeet}), parakeet);
    // The other entry's id begins with the default id and is still refused, which rules out a
    // prefix match. With no exact match the result is empty, and the first entry is not taken
    // instead.
    EXPECT_EQ(OnboardingContract::firstRunModel(std::nullopt, {whisper, other}), std::nullopt) << "exact id";
    EXPECT_EQ(OnboardingContract::firstRunModel(std::nullopt, {}), std::nullopt);

    // The app's own catalogue: nothing stored, and a stored id no entry has.
    EXPECT_EQ(OnboardingContract::firstRunModel()->id, "parakeet-tdt-v3");
    // Stored after the first lookup, so that one sees no selection and the next sees a selection
    // that cannot be resolved. Both end at the default entry.
    ModelChoice::storeSelectedID("gone-model");
    EXPECT_EQ(OnboardingContract::firstRunModel()->id, "parakeet-tdt-v3");
}

} // namespace
} // namespace marlet
