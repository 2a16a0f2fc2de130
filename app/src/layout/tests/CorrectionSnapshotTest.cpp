/*
 * Puts a switcher into a chosen state and checks the reason codes, confidence and text action that
 * its correction part answers with. The state comes from the selected input source, the recent
 * language, the native hold, the key truth and the correcting flag. The automatic decisions go
 * through correct(), which keeps phase and text fixed, so a differing answer comes from that state
 * or from the arguments. The tests ask for decisions and compare them; the typed text is never
 * looked at.
 */
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Level = ManualInputConfidenceLevelV1;
using Phase = ManualInputAutomaticPhaseV1;

// What the switcher asks the decision model. An unconfirmed transition blocks the source switch,
// so the decisions show whether the snapshot confirmed it.
class CorrectionSnapshotTest : public testing::LayoutTest {
protected:
    // Members are initialised in declaration order, so this initialiser sets the environment
    // variable before the switcher below is built. Placed after it, the variable would be missing
    // for whatever is read during construction. The bool itself carries nothing.
    bool unconfirmedBlocks = [this] {
        setEnvironment("MARLET_RULE_TIS_UNCONFIRMED", "0");
        return true;
    }();
    LayoutSwitcher switcher;

    CorrectionSnapshotTest() { enableOnly({InputSources::usID, InputSources::russianID}); }

    // Running the clock until idle lets work queued by the source change finish, so the next
    // decision is taken with the new source in place.
    void select(std::string_view id) {
        ASSERT_EQ(sources.select(id), InputSources::noError);
        clock.runUntilIdle();
    }
    ManualInputDecisionV1 correct(std::string_view target, bool evidence,
                                  ManualInputTextCauseV1 cause = ManualInputTextCauseV1::layout) {
        return switcher.correction().decideAutomaticCorrection(Phase::boundary, "text", target, evidence,
                                                               false, cause);
    }
};

TEST_F(CorrectionSnapshotTest, TheTransitionIsConfirmedTowardsRussianOrTheKnownLanguage) {
    const std::vector<std::string> switched{"text.layout_selected", "source.select_exact"};
    const std::vector<std::string> unconfirmed{"text.layout_selected",
                                               "source.blocked.unconfirmed_transition"};
    // No recent language has been set yet, and the move to Russian is confirmed all the same.
    // Evidence changes the confidence here: dictionary with it, heuristic without.
    EXPECT_THAT(correct("ru", true).reasonCodes(), ElementsAreArray(switched));
    EXPECT_EQ(correct("ru", true).confidence().level, Level::dictionary);
    EXPECT_EQ(correct("ru", false).confidence().level, Level::heuristic);

    select(InputSources::russianID);
    // Towards English the switch is blocked until the recent language is set to "en". Even then
    // the evidence flag must be true, so both conditions hold together or the transition stays
    // unconfirmed.
    EXPECT_THAT(correct("en", true).reasonCodes(), ElementsAreArray(unconfirmed));
    switcher.typing().setRecentLang("en");
    EXPECT_THAT(correct("en", true).reasonCodes(), ElementsAreArray(switched));
    EXPECT_THAT(correct("en", false).reasonCodes(), ElementsAreArray(unconfirmed))
        << "the context needs evidence";

    // During the native-switch hold nothing is confirmed, evidence or not.
    switcher.typing().setNativeHoldUntilWord(switcher.typing().wordsTyped() + 1);
    // The hold ends one word past the present count, so it covers this decision. Recent language
    // and evidence are as in the confirmed case above; the hold changes the reason code but leaves
    // the confidence at dictionary.
    ManualInputDecisionV1 held = correct("en", true);
    EXPECT_THAT(held.reasonCodes(), ElementsAreArray(unconfirmed));
    EXPECT_EQ(held.confidence().level, Level::dictionary);
}

TEST_F(CorrectionSnapshotTest, TheKeysDecideWhereTheInputAlreadyIs) {
    select(InputSources::russianID);
    // The keys say English while the selected source is Russian. The keys win, so a correction to
    // "en" finds its target already active and asks for no source switch.
    switcher.keyTruth().setLastKeyTruth("en");
    switcher.typing().setRecentLang("en");
    EXPECT_THAT(correct("en", true).reasonCodes(),
                ElementsAre("text.layout_selected", "source.already_exact"));
    EXPECT_THAT(logLinesStarting("layout: «already there?»"),
                ElementsAre("layout: «already there?» deciding by keys (en), system says ru"));
}

TEST_F(CorrectionSnapshotTest, MidCorrectionOnlyTheExplicitGestureMayChangeText) {
    switcher.setCorrecting(true);
    EXPECT_THAT(correct("ru", true).reasonCodes(), ElementsAre("scope.runtime_mutation_blocked"));
    EXPECT_THAT(switcher.correction().decideUndo({}).reasonCodes(),
                ElementsAre("scope.runtime_mutation_blocked"));
    // Unlike the automatic correction and the undo above, the gesture still gets a text action
    // while the correcting flag is set.
    EXPECT_EQ(switcher.correction()
                  .decideManualDoubleShift("привет", std::string(InputSources::russianID), false)
                  .textAction()
                  .kind,
              ManualInputTextActionV1::Kind::replaceSelection);
}

TEST_F(CorrectionSnapshotTest, ASpellingCorrectionIsNotALayoutProposal) {
    // Target and evidence equal those of the first confirmed layout case, so the refusal comes
    // from the cause alone.
    ManualInputDecisionV1 decision = correct("ru", true, ManualInputTextCauseV1::spell);
    EXPECT_THAT(decision.reasonCodes(), ElementsAre("lane.automatic_disabled"));
}

} // namespace
} // namespace marlet
