/*
 * Checks the arbiter that turns a snapshot of an input event, with its scope, settings, context
 * and proposals, into one decision about the text, the input source and the state that may change.
 * Table rows start from `automatic()`, a snapshot in which a layout correction to Russian goes
 * through, and state just what they change and the decision they expect. The tests follow the
 * arbiter's order: control events, then scope checks, then the rules of the automatic, manual and
 * undo lanes. Tests that depend on rule switches set the environment before they decide anything.
 */
#include "layout/ManualInputDecisionArbiterV1.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace marlet {
namespace {

using ::testing::ElementsAreArray;
using Lane = ManualInputLaneV1;
using Level = ManualInputConfidenceLevelV1;
using Update = ManualInputStateUpdateV1;
using TextKind = ManualInputTextActionV1::Kind;
using SourceKind = ManualInputSourceActionV1::Kind;
using Snapshot = ManualInputSnapshotV1;

constexpr std::string_view us = platform::InputSources::usID;
constexpr std::string_view russian = platform::InputSources::russianID;

// An automatic boundary correction from the U.S. layout to Russian, everything allowed.
Snapshot automatic() {
    Snapshot s;
    s.scope = {true, true, std::string(us)};
    // In order: layout correction on, spelling off, switching of the input source on. The spelling
    // proposal below is filled in all the same, so a row can bring it into play by turning on one
    // setting.
    s.settings = {true, false, true};
    // Not in edit mode, and the transition is confirmed: neither of the two reasons to hold back
    // the source applies.
    s.context = {false, true};
    s.proposals.layout = ManualInputProposalV1::acceptedWith("привет", std::string(russian),
                                                             {Level::dictionary, 0.9, "layout.evaluator"});
    // A spelling proposal names no target source, because correcting a word's spelling leaves the
    // layout as it is.
    s.proposals.spell = ManualInputProposalV1::acceptedWith("hello", std::nullopt,
                                                            {Level::dictionary, {}, "spell.dictionary"});
    return s;
}

// The codes and updates are compared element by element in order, so a decision with the right
// entries in another order fails.
struct Expected {
    Lane lane;
    std::vector<std::string> codes;
    TextKind text;
    ManualInputSourceActionV1 source;
    std::vector<Update> updates;
    Level level;
};

// `change` edits a snapshot made for that row alone, so rows can be added, dropped or moved
// without affecting one another.
struct Case {
    std::string_view name;
    std::function<void(Snapshot&)> change;
    Expected expected;
};

const ManualInputSourceActionV1 noSource = ManualInputSourceActionV1::none();
const ManualInputSourceActionV1 selectRussian{SourceKind::selectExact, std::string(russian)};
// The updates for a text replacement that leaves the input source alone.
const std::vector<Update> textUpdates{Update::undoSet, Update::bufferReplace, Update::contextCommitLanguage};
// The same updates plus the pending source, expected when the decision also selects another
// source.
const std::vector<Update> textAndPending{Update::undoSet, Update::bufferReplace,
                                         Update::contextCommitLanguage, Update::pendingSourceSet};
// Expected where a scope check blocks the event and where a click or navigation ends the word: a
// switch still waiting is dropped and the context starts over.
const std::vector<Update> clearAndReset{Update::pendingSourceClear, Update::contextReset};

class ManualInputDecisionArbiterTest : public testing::LayoutTest {
protected:
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            Snapshot snapshot = automatic();
            c.change(snapshot);
            ManualInputDecisionV1 d = ManualInputDecisionArbiterV1::decide(snapshot);
            // Names the row in each failure message below, since all rows share the same
            // expectations.
            SCOPED_TRACE(std::string(c.name));
            EXPECT_EQ(d.lane(), c.expected.lane);
            EXPECT_THAT(d.reasonCodes(), ElementsAreArray(c.expected.codes));
            EXPECT_EQ(d.textAction().kind, c.expected.text);
            EXPECT_EQ(d.sourceAction(), c.expected.source);
            EXPECT_THAT(d.allowedStateUpdates(), ElementsAreArray(c.expected.updates));
            // Only the level is compared; the score, such as the 0.9 of the layout proposal, is
            // not.
            EXPECT_EQ(d.confidence().level, c.expected.level);
            // The version and the profile are expected on every decision, blocked and empty ones
            // included.
            EXPECT_EQ(d.version(), "manual-input-decision.v1");
            EXPECT_EQ(d.profileID(), ManualInputSourceProfileV1::profileID);
        }
    }
};

// Each of the first `count` cases reads back from its raw value; no other text names a case.
template <class Enum> void expectRawValuesReadBack(int count) {
    // Collects the raw values so that two cases sharing one text show up as a set smaller than
    // `count`.
    std::set<std::string_view> raws;
    for (int i = 0; i < count; ++i) {
        // The cast relies on the cases being numbered from 0 without gaps.
        auto value = static_cast<Enum>(i);
        std::string_view raw = rawValue(value);
        EXPECT_FALSE(raw.empty()) << i;
        EXPECT_EQ(manualInputValue<Enum>(raw), value) << raw;
        raws.insert(raw);
    }
    EXPECT_EQ(raws.size(), static_cast<std::size_t>(count));
    // The lookup has to be exact: "none " has a space at its end and "Undo" a capital letter. A
    // text that is a raw value of the enumeration under test is passed over, because it rightly
    // names a case there.
    for (std::string_view other : {"", "none ", "Undo", "unknown"}) {
        if (!raws.contains(other)) {
            EXPECT_EQ(manualInputValue<Enum>(other), std::nullopt) << "\"" << other << "\"";
        }
    }
}

TEST_F(ManualInputDecisionArbiterTest, EveryEnumerationReadsBackFromItsRawValuesOnly) {
    // The numbers are the sizes of the enumerations. A case appended to one of them is not tested
    // until its number here is raised.
    expectRawValuesReadBack<ManualInputLaneV1>(4);
    expectRawValuesReadBack<ManualInputTextCauseV1>(3);
    expectRawValuesReadBack<ManualInputConfidenceLevelV1>(5);
    expectRawValuesReadBack<ManualInputEventKindV1>(6);
    expectRawValuesReadBack<ManualInputAutomaticPhaseV1>(2);
    expectRawValuesReadBack<ManualInputTokenProtectionV1>(8);
    expectRawValuesReadBack<ManualInputStateUpdateV1>(10);
    // The list of all updates is kept apart from the enumeration, so its length is compared with
    // the same 10.
    EXPECT_EQ(allManualInputStateUpdates().size(), 10u);
}

TEST_F(ManualInputDecisionArbiterTest, ControlEventsAndScopeChecksComeFirstInTheirOrder) {
    // Makes every scope check fail at once. The click row still gets its control decision, so
    // events come before scope, and the row "mutation first" shows which of the scope checks is
    // reported when all of them fail.
    auto forbidAll = [](Snapshot& s) {
        s.scope = {false, false, std::nullopt};
        s.event.synthetic = true;
    };
    // A shortcut only drops the pending source, while a click or navigation also resets the
    // context. The synthetic row fails the frontmost check too, which fixes the order of those
    // two.
    check({
        {"click",
         [&](Snapshot& s) { forbidAll(s), s.event.kind = ManualInputEventKindV1::click; },
         {Lane::control,
          {"event.pending_cancelled.click"},
          TextKind::none,
          {SourceKind::cancelPending, ""},
          clearAndReset,
          Level::explicit_}},
        {"shortcut",
         [](Snapshot& s) { s.event.kind = ManualInputEventKindV1::shortcut; },
         {Lane::control,
          {"event.pending_cancelled.shortcut"},
          TextKind::none,
          {SourceKind::cancelPending, ""},
          {Update::pendingSourceClear},
          Level::explicit_}},
        {"navigation",
         [](Snapshot& s) { s.event.kind = ManualInputEventKindV1::navigation; },
         {Lane::control,
          {"event.pending_cancelled.navigation"},
          TextKind::none,
          {SourceKind::cancelPending, ""},
          clearAndReset,
          Level::explicit_}},
        {"mutation first",
         forbidAll,
         {Lane::automatic,
          {"scope.runtime_mutation_blocked"},
          TextKind::none,
          noSource,
          clearAndReset,
          Level::blocked}},
        {"synthetic",
         [](Snapshot& s) { s.event.synthetic = true, s.scope.frontmostSupportsSyntheticText = false; },
         {Lane::automatic,
          {"scope.synthetic_event"},
          TextKind::none,
          noSource,
          clearAndReset,
          Level::blocked}},
        {"frontmost",
         [](Snapshot& s) { s.scope.frontmostSupportsSyntheticText = false; },
         {Lane::automatic,
          {"scope.frontmost_unsupported"},
          TextKind::none,
          noSource,
          clearAndReset,
          Level::blocked}},
        {"no source in the undo lane",
         [](Snapshot& s) { s.event.kind = ManualInputEventKindV1::undo, s.scope.currentSourceID.reset(); },
         {Lane::undo, {"scope.unsupported_source"}, TextKind::none, noSource, clearAndReset, Level::blocked}},
        {"unknown source in the manual lane",
         [](Snapshot& s) {
             // The decision keeps the lane of its event even when blocked: a double Shift under an
             // unknown source reports the manual lane, and the undo row above reports the undo
             // lane.
             s.event.kind = ManualInputEventKindV1::manualDoubleShift,
             s.scope.currentSourceID = "com.example.Dvorak";
         },
         {Lane::manualConverter,
          {"scope.unsupported_source"},
          TextKind::none,
          noSource,
          clearAndReset,
          Level::blocked}},
    });
}

TEST_F(ManualInputDecisionArbiterTest, TheAutomaticLaneOutcomeTable) {
    // Reason codes pile up along the path taken. With spelling on, the layout still wins, and the
    // codes say in turn that it was selected, that spelling gave way and that the source is
    // switched. A layout proposal that falls out for its target leaves its code first, and
    // spelling then gets its turn.
    check({
        {"protected",
         [](Snapshot& s) { s.tokenProtection = ManualInputTokenProtectionV1::url; },
         {Lane::automatic, {"token.protected.url"}, TextKind::none, noSource, {}, Level::blocked}},
        {"both off",
         [](Snapshot& s) {
             // With layout and spelling both off the lane ends before any proposal is weighed. The
             // level is `none`, not `blocked`: nothing forbids the text, there is just nothing to
             // do.
             s.settings = {false, false, true};
         },
         {Lane::automatic, {"lane.automatic_disabled"}, TextKind::none, noSource, {}, Level::none}},
        {"layout selects the source",
         [](Snapshot&) {},
         {Lane::automatic,
          {"text.layout_selected", "source.select_exact"},
          TextKind::replaceToken,
          selectRussian,
          textAndPending,
          Level::dictionary}},
        {"layout over spelling",
         [](Snapshot& s) { s.settings.spellEnabled = true; },
         {Lane::automatic,
          {"text.layout_selected", "text.spell_suppressed_by_layout", "source.select_exact"},
          TextKind::replaceToken,
          selectRussian,
          textAndPending,
          Level::dictionary}},
        {"already exact",
         [](Snapshot& s) { s.scope.currentSourceID = std::string(russian); },
         {Lane::automatic,
          {"text.layout_selected", "source.already_exact"},
          TextKind::replaceToken,
          noSource,
          textUpdates,
          Level::dictionary}},
        {"native switch off",
         [](Snapshot& s) { s.settings.nativeSwitchEnabled = false; },
         {Lane::automatic,
          {"text.layout_selected", "source.disabled_by_setting"},
          TextKind::replaceToken,
          noSource,
          textUpdates,
          Level::dictionary}},
        {"spelling alone",
         [](Snapshot& s) {
             // The accepted layout proposal is still in the snapshot, but its setting is off, so
             // the spelling text is taken and the source stays.
             s.settings = {false, true, true};
         },
         {Lane::automatic,
          {"text.spell_selected", "source.none_for_spell"},
          TextKind::replaceToken,
          noSource,
          textUpdates,
          Level::dictionary}},
        {"empty replacement is no text",
         [](Snapshot& s) { s.proposals.layout.replacement.clear(); },
         {Lane::automatic,
          {"lane.spell_disabled", "text.no_accepted_candidate"},
          TextKind::none,
          noSource,
          {},
          Level::none}},
        {"unsupported target",
         [](Snapshot& s) { s.proposals.layout.targetSourceID = "com.example.Dvorak"; },
         {Lane::automatic,
          {"scope.target_source_unsupported", "lane.spell_disabled", "text.no_accepted_candidate"},
          TextKind::none,
          noSource,
          {},
          Level::none}},
        {"unsupported target, spelling on",
         [](Snapshot& s) { s.proposals.layout.targetSourceID.reset(), s.settings.spellEnabled = true; },
         {Lane::automatic,
          {"scope.target_source_unsupported", "text.spell_selected", "source.none_for_spell"},
          TextKind::replaceToken,
          noSource,
          textUpdates,
          Level::dictionary}},
        {"layout off, no spelling text",
         [](Snapshot& s) {
             // The spelling proposal is reset to its default, which is not an accepted one. The
             // codes therefore name the disabled layout lane and then the lack of a candidate,
             // with no word about spelling being off.
             s.settings = {false, true, true}, s.proposals.spell = {};
         },
         {Lane::automatic,
          {"lane.layout_disabled", "text.no_accepted_candidate"},
          TextKind::none,
          noSource,
          {},
          Level::none}},
    });
}

// The rule switches are read once per process: each test sets its own before the first decision.
TEST_F(ManualInputDecisionArbiterTest, ByDefaultTheSourceSwitchesInEditModeAndUnconfirmed) {
    check({{"defaults",
            [&](Snapshot& s) {
                // Edit mode on and the transition unconfirmed: the same context that blocks the
                // source in the next test, here with no variable set.
                s.context = {true, false};
            },
            {Lane::automatic,
             {"text.layout_selected", "source.select_exact"},
             TextKind::replaceToken,
             selectRussian,
             textAndPending,
             Level::dictionary}}});
}

TEST_F(ManualInputDecisionArbiterTest, EditModeAndUnconfirmedTransitionsCanBlockTheSource) {
    // Setting a variable to 0 turns off the permission to switch the source in that situation. The
    // text is replaced either way; what is lost is the source action and its pending update.
    setEnvironment("MARLET_RULE_TIS_IN_EDIT", "0");
    setEnvironment("MARLET_RULE_TIS_UNCONFIRMED", "0");
    check({
        {"edit mode first",
         [](Snapshot& s) {
             // Three reasons to leave the source alone hold at once, and edit mode is the one
             // reported, so it is checked before the unconfirmed transition and before the
             // setting.
             s.context = {true, false}, s.settings.nativeSwitchEnabled = false;
         },
         {Lane::automatic,
          {"text.layout_selected", "source.blocked.edit_mode"},
          TextKind::replaceToken,
          noSource,
          textUpdates,
          Level::dictionary}},
        {"unconfirmed",
         [](Snapshot& s) { s.context.transitionConfirmed = false; },
         {Lane::automatic,
          {"text.layout_selected", "source.blocked.unconfirmed_transition"},
          TextKind::replaceToken,
          noSource,
          textUpdates,
          Level::dictionary}},
    });
}

TEST_F(ManualInputDecisionArbiterTest, AlwaysSwitchingOverridesEditModeButNotTheSetting) {
    // This switch outranks the two below it, which would block the source by themselves.
    setEnvironment("MARLET_RULE_TIS_ALWAYS", "1");
    setEnvironment("MARLET_RULE_TIS_IN_EDIT", "0");
    setEnvironment("MARLET_RULE_TIS_UNCONFIRMED", "0");
    // The user's setting still has the last word: with it off the code is
    // `source.disabled_by_setting`, not a code for edit mode.
    check({
        {"setting off",
         [](Snapshot& s) { s.context.editMode = true, s.settings.nativeSwitchEnabled = false; },
         {Lane::automatic,
          {"text.layout_selected", "source.disabled_by_setting"},
          TextKind::replaceToken,
          noSource,
          textUpdates,
          Level::dictionary}},
        {"edit mode, unconfirmed",
         [](Snapshot& s) {
             // The context that blocked the source in the test above now lets it through.
             s.context = {true, false};
         },
         {Lane::automatic,
          {"text.layout_selected", "source.select_exact"},
          TextKind::replaceToken,
          selectRussian,
          textAndPending,
          Level::dictionary}},
    });
}

TEST_F(ManualInputDecisionArbiterTest, ManualConversionAndUndo) {
    // Everything that could hold back an automatic correction is set: all settings off, edit mode,
    // an unconfirmed transition and a protected token. An explicit double Shift must go through in
    // spite of them.
    auto manual = [](Snapshot& s) {
        s.event.kind = ManualInputEventKindV1::manualDoubleShift;
        s.settings = {false, false, false};
        s.context = {true, false};
        s.tokenProtection = ManualInputTokenProtectionV1::realWord;
        // The proposal's confidence is left at its default, and the decision must still report the
        // `explicit_` level.
        s.proposals.manual = ManualInputProposalV1::acceptedWith("привет", std::string(russian), {});
    };
    // The state after a correction from the U.S. layout: Russian is current, "ghbdtn" is the text
    // to bring back, and the last flag says that the source was changed along with it.
    auto undo = [](Snapshot& s) {
        s.event.kind = ManualInputEventKindV1::undo;
        s.scope.currentSourceID = std::string(russian);
        s.undo = {true, "ghbdtn", ManualInputTextCauseV1::layout, std::string(us), true};
    };
    // An unsupported target stops a manual conversion altogether, whereas undo still restores the
    // text and only leaves the source alone. Undo moves the source back when it was changed by the
    // correction, the previous one is supported and it is not current already. An empty original
    // text makes undo unavailable even though its first flag is true.
    check({
        {"manual, every setting off",
         manual,
         {Lane::manualConverter,
          {"lane.manual_explicit", "text.manual_selected", "source.select_exact_explicit"},
          TextKind::replaceSelection,
          selectRussian,
          textAndPending,
          Level::explicit_}},
        {"manual, no proposal",
         [&](Snapshot& s) { manual(s), s.proposals.manual.accepted = false; },
         {Lane::manualConverter, {"text.no_manual_candidate"}, TextKind::none, noSource, {}, Level::none}},
        {"manual, unsupported target",
         [&](Snapshot& s) { manual(s), s.proposals.manual.targetSourceID = "com.example.Dvorak"; },
         {Lane::manualConverter,
          {"scope.target_source_unsupported"},
          TextKind::none,
          noSource,
          clearAndReset,
          Level::blocked}},
        {"undo restores the source",
         undo,
         {Lane::undo,
          {"undo.restore_text", "source.restore_owned"},
          TextKind::restoreOriginal,
          {SourceKind::restoreExact, std::string(us)},
          {Update::undoClear, Update::contextReset, Update::pendingSourceSet},
          Level::explicit_}},
        {"undo, source back already",
         [&](Snapshot& s) { undo(s), s.scope.currentSourceID = std::string(us); },
         {Lane::undo,
          {"undo.restore_text", "source.already_exact"},
          TextKind::restoreOriginal,
          noSource,
          {Update::undoClear, Update::contextReset},
          Level::explicit_}},
        {"undo, source not ours",
         [&](Snapshot& s) { undo(s), s.undo.marletChangedSource = false; },
         {Lane::undo,
          {"undo.restore_text", "source.restore_not_owned"},
          TextKind::restoreOriginal,
          noSource,
          {Update::undoClear, Update::contextReset},
          Level::explicit_}},
        {"undo, unsupported previous source",
         [&](Snapshot& s) { undo(s), s.undo.previousSourceID = "com.example.Dvorak"; },
         {Lane::undo,
          {"undo.restore_text", "source.blocked.restore_target_unsupported"},
          TextKind::restoreOriginal,
          noSource,
          {Update::undoClear, Update::contextReset},
          Level::explicit_}},
        {"undo unavailable",
         [&](Snapshot& s) { undo(s), s.undo.originalText.clear(); },
         {Lane::undo, {"undo.unavailable"}, TextKind::none, noSource, {}, Level::none}},
    });
}

} // namespace
} // namespace marlet
