#include "layout/ManualInputDecisionArbiterV1.hpp"

#include "layout/LayoutRules.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"

namespace marlet::ManualInputDecisionArbiterV1 {
namespace {

using Level = ManualInputConfidenceLevelV1;
using Update = ManualInputStateUpdateV1;
using TextKind = ManualInputTextActionV1::Kind;
using SourceKind = ManualInputSourceActionV1::Kind;

ManualInputConfidenceV1 confidence(Level level, std::string basis) {
    return {level, std::nullopt, std::move(basis)};
}

ManualInputDecisionV1 refusal(ManualInputLaneV1 lane, Level level, const std::string& code,
                              std::vector<Update> updates) {
    return ManualInputDecisionV1::make(lane, ManualInputTextActionV1::none(),
                                       ManualInputSourceActionV1::none(), confidence(level, code), {code},
                                       std::move(updates));
}

bool supported(const std::optional<std::string>& id) {
    return ManualInputSourceProfileV1::isSupportedSourceID(id);
}

// The decision being put together in a lane.
struct Draft {
    std::vector<std::string> codes;
    ManualInputSourceActionV1 source;
    std::vector<Update> updates;

    // The source action for a target: nothing to do when it is current already.
    void exactSource(const ManualInputSnapshotV1& snapshot, const std::string& target, std::string_view code,
                     SourceKind kind) {
        if (snapshot.scope.currentSourceID == target) {
            codes.emplace_back("source.already_exact");
            return;
        }
        codes.emplace_back(code);
        source = {kind, target};
        updates.push_back(Update::pendingSourceSet);
    }
};

bool hasText(const ManualInputProposalV1& proposal) {
    return proposal.accepted && !proposal.replacement.empty();
}

void layoutSource(const ManualInputSnapshotV1& snapshot, Draft& draft) {
    const std::string& target = *snapshot.proposals.layout.targetSourceID;
    auto select = [&] {
        draft.exactSource(snapshot, target, "source.select_exact", SourceKind::selectExact);
    };
    if (LayoutRules::tisAlways()) {
        if (!snapshot.settings.nativeSwitchEnabled) {
            draft.codes.emplace_back("source.disabled_by_setting");
        } else {
            select();
        }
    } else if (snapshot.context.editMode && !LayoutRules::tisInEdit()) {
        draft.codes.emplace_back("source.blocked.edit_mode");
    } else if (!snapshot.settings.nativeSwitchEnabled) {
        draft.codes.emplace_back("source.disabled_by_setting");
    } else if (!snapshot.context.transitionConfirmed && !LayoutRules::tisUnconfirmed()) {
        draft.codes.emplace_back("source.blocked.unconfirmed_transition");
    } else {
        select();
    }
}

} // namespace

ManualInputDecisionV1 decide(const ManualInputSnapshotV1& snapshot) {
    ManualInputEventKindV1 kind = snapshot.event.kind;
    if (kind == ManualInputEventKindV1::shortcut || kind == ManualInputEventKindV1::click ||
        kind == ManualInputEventKindV1::navigation) {
        std::string code = "event.pending_cancelled." + std::string(rawValue(kind));
        std::vector<Update> updates{Update::pendingSourceClear};
        if (kind != ManualInputEventKindV1::shortcut) {
            updates.push_back(Update::contextReset);
        }
        return ManualInputDecisionV1::make(ManualInputLaneV1::control, ManualInputTextActionV1::none(),
                                           {SourceKind::cancelPending, {}},
                                           confidence(Level::explicit_, code), {code}, std::move(updates));
    }
    ManualInputLaneV1 lane = kind == ManualInputEventKindV1::automaticText ? ManualInputLaneV1::automatic
                             : kind == ManualInputEventKindV1::manualDoubleShift
                                 ? ManualInputLaneV1::manualConverter
                                 : ManualInputLaneV1::undo;
    const ManualInputScopeV1& scope = snapshot.scope;
    std::optional<std::string> blocked;
    if (!scope.runtimeMutationAllowed) {
        blocked = "scope.runtime_mutation_blocked";
    } else if (snapshot.event.synthetic) {
        blocked = "scope.synthetic_event";
    } else if (!scope.frontmostSupportsSyntheticText) {
        blocked = "scope.frontmost_unsupported";
    } else if (!supported(scope.currentSourceID)) {
        blocked = "scope.unsupported_source";
    }
    if (blocked) {
        return refusal(lane, Level::blocked, *blocked, {Update::pendingSourceClear, Update::contextReset});
    }
    switch (lane) {
    case ManualInputLaneV1::automatic:
        return decideAutomatic(snapshot);
    case ManualInputLaneV1::manualConverter:
        return decideManualConverter(snapshot);
    default:
        return decideUndo(snapshot);
    }
}

ManualInputDecisionV1 decideAutomatic(const ManualInputSnapshotV1& snapshot) {
    constexpr ManualInputLaneV1 lane = ManualInputLaneV1::automatic;
    if (snapshot.tokenProtection != ManualInputTokenProtectionV1::none) {
        return refusal(lane, Level::blocked,
                       "token.protected." + std::string(rawValue(snapshot.tokenProtection)), {});
    }
    const bool layoutOn = snapshot.settings.automaticLayoutEnabled;
    const bool spellOn = snapshot.settings.spellEnabled;
    if (!layoutOn && !spellOn) {
        return refusal(lane, Level::none, "lane.automatic_disabled", {});
    }
    const ManualInputProposalV1& layout = snapshot.proposals.layout;
    const ManualInputProposalV1& spell = snapshot.proposals.spell;
    const bool layoutText = hasText(layout);
    const bool layoutTarget = supported(layout.targetSourceID);
    const bool spellText = hasText(spell);
    Draft draft;
    if (layoutOn && layoutText && !layoutTarget) {
        draft.codes.emplace_back("scope.target_source_unsupported");
    }
    const std::vector<Update> writes{Update::undoSet, Update::bufferReplace, Update::contextCommitLanguage};
    if (layoutOn && layoutText && layoutTarget) {
        draft.codes.emplace_back("text.layout_selected");
        if (spellOn && spellText) {
            draft.codes.emplace_back("text.spell_suppressed_by_layout");
        }
        draft.updates = writes;
        layoutSource(snapshot, draft);
        return ManualInputDecisionV1::make(
            lane, {TextKind::replaceToken, layout.replacement, ManualInputTextCauseV1::layout}, draft.source,
            layout.confidence, draft.codes, draft.updates);
    }
    if (spellOn && spellText) {
        draft.codes.emplace_back("text.spell_selected");
        draft.codes.emplace_back("source.none_for_spell");
        return ManualInputDecisionV1::make(
            lane, {TextKind::replaceToken, spell.replacement, ManualInputTextCauseV1::spell},
            ManualInputSourceActionV1::none(), spell.confidence, draft.codes, writes);
    }
    if (!layoutOn) {
        draft.codes.emplace_back("lane.layout_disabled");
    }
    if (!spellOn) {
        draft.codes.emplace_back("lane.spell_disabled");
    }
    draft.codes.emplace_back("text.no_accepted_candidate");
    return ManualInputDecisionV1::make(
        lane, ManualInputTextActionV1::none(), ManualInputSourceActionV1::none(),
        confidence(Level::none, "text.no_accepted_candidate"), draft.codes, {});
}

ManualInputDecisionV1 decideManualConverter(const ManualInputSnapshotV1& snapshot) {
    constexpr ManualInputLaneV1 lane = ManualInputLaneV1::manualConverter;
    const ManualInputProposalV1& manual = snapshot.proposals.manual;
    if (!hasText(manual)) {
        return refusal(lane, Level::none, "text.no_manual_candidate", {});
    }
    if (!supported(manual.targetSourceID)) {
        return refusal(lane, Level::blocked, "scope.target_source_unsupported",
                       {Update::pendingSourceClear, Update::contextReset});
    }
    Draft draft;
    draft.codes = {"lane.manual_explicit", "text.manual_selected"};
    draft.updates = {Update::undoSet, Update::bufferReplace, Update::contextCommitLanguage};
    draft.exactSource(snapshot, *manual.targetSourceID, "source.select_exact_explicit",
                      SourceKind::selectExact);
    return ManualInputDecisionV1::make(
        lane, {TextKind::replaceSelection, manual.replacement, ManualInputTextCauseV1::manualLayout},
        draft.source, confidence(Level::explicit_, "manual.double_shift"), draft.codes, draft.updates);
}

ManualInputDecisionV1 decideUndo(const ManualInputSnapshotV1& snapshot) {
    constexpr ManualInputLaneV1 lane = ManualInputLaneV1::undo;
    const ManualInputUndoV1& undo = snapshot.undo;
    if (!undo.available || undo.originalText.empty()) {
        return refusal(lane, Level::none, "undo.unavailable", {});
    }
    Draft draft;
    draft.codes = {"undo.restore_text"};
    draft.updates = {Update::undoClear, Update::contextReset};
    if (!undo.marletChangedSource) {
        draft.codes.emplace_back("source.restore_not_owned");
    } else if (!supported(undo.previousSourceID)) {
        draft.codes.emplace_back("source.blocked.restore_target_unsupported");
    } else {
        draft.exactSource(snapshot, *undo.previousSourceID, "source.restore_owned", SourceKind::restoreExact);
    }
    return ManualInputDecisionV1::make(lane, {TextKind::restoreOriginal, undo.originalText, undo.cause},
                                       draft.source, confidence(Level::explicit_, "undo.user_backspace"),
                                       draft.codes, draft.updates);
}

} // namespace marlet::ManualInputDecisionArbiterV1
