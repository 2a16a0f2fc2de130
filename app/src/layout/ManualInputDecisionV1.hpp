#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The vocabulary of the manual-input decision model, version 1: what the switcher asks before it
// changes another application's text or the input source (a snapshot), and what it is allowed to
// do (a decision). Plain values.

enum class ManualInputLaneV1 { automatic, manualConverter, undo, control };
enum class ManualInputTextCauseV1 { layout, spell, manualLayout };
enum class ManualInputConfidenceLevelV1 { blocked, none, heuristic, dictionary, explicit_ };
enum class ManualInputEventKindV1 { automaticText, manualDoubleShift, undo, shortcut, click, navigation };
enum class ManualInputAutomaticPhaseV1 { live, boundary };
enum class ManualInputTokenProtectionV1 {
    none,
    code,
    url,
    compound,
    foreignSingle,
    tailEdit,
    learnedException,
    realWord
};
enum class ManualInputStateUpdateV1 {
    bufferReplace,
    contextCommitLanguage,
    contextReset,
    learningRecordLayoutReject,
    learningRecordSpellReject,
    pendingSourceClear,
    pendingSourceSet,
    retypeVetoSet,
    undoClear,
    undoSet
};

// Raw values ("manual_converter", "buffer.replace", ...) and back; any other text gives none.
std::string_view rawValue(ManualInputLaneV1 value);
std::string_view rawValue(ManualInputTextCauseV1 value);
std::string_view rawValue(ManualInputConfidenceLevelV1 value);
std::string_view rawValue(ManualInputEventKindV1 value);
std::string_view rawValue(ManualInputAutomaticPhaseV1 value);
std::string_view rawValue(ManualInputTokenProtectionV1 value);
std::string_view rawValue(ManualInputStateUpdateV1 value);
template <class Enum> std::optional<Enum> manualInputValue(std::string_view raw);
template <> std::optional<ManualInputLaneV1> manualInputValue(std::string_view raw);
template <> std::optional<ManualInputTextCauseV1> manualInputValue(std::string_view raw);
template <> std::optional<ManualInputConfidenceLevelV1> manualInputValue(std::string_view raw);
template <> std::optional<ManualInputEventKindV1> manualInputValue(std::string_view raw);
template <> std::optional<ManualInputAutomaticPhaseV1> manualInputValue(std::string_view raw);
template <> std::optional<ManualInputTokenProtectionV1> manualInputValue(std::string_view raw);
template <> std::optional<ManualInputStateUpdateV1> manualInputValue(std::string_view raw);
// Every state update, in declaration order.
const std::vector<ManualInputStateUpdateV1>& allManualInputStateUpdates();

struct ManualInputConfidenceV1 {
    ManualInputConfidenceLevelV1 level = ManualInputConfidenceLevelV1::none;
    std::optional<double> score;
    std::string basis = "proposal.none";

    static ManualInputConfidenceV1 none() { return {}; }
    bool operator==(const ManualInputConfidenceV1&) const = default;
};

struct ManualInputEventV1 {
    ManualInputEventKindV1 kind = ManualInputEventKindV1::automaticText;
    ManualInputAutomaticPhaseV1 phase = ManualInputAutomaticPhaseV1::boundary;
    bool synthetic = false;
    bool operator==(const ManualInputEventV1&) const = default;
};

struct ManualInputScopeV1 {
    bool runtimeMutationAllowed = false;
    bool frontmostSupportsSyntheticText = false;
    std::optional<std::string> currentSourceID;
    bool operator==(const ManualInputScopeV1&) const = default;
};

struct ManualInputSettingsV1 {
    bool automaticLayoutEnabled = false;
    bool spellEnabled = false;
    bool nativeSwitchEnabled = false;
    bool operator==(const ManualInputSettingsV1&) const = default;
};

struct ManualInputContextV1 {
    bool editMode = false;
    bool transitionConfirmed = false;
    bool operator==(const ManualInputContextV1&) const = default;
};

struct ManualInputProposalV1 {
    bool accepted = false;
    std::string replacement;
    std::optional<std::string> targetSourceID;
    ManualInputConfidenceV1 confidence;

    static ManualInputProposalV1 none() { return {}; }
    static ManualInputProposalV1 acceptedWith(std::string replacement, std::optional<std::string> target,
                                              ManualInputConfidenceV1 confidence) {
        return {true, std::move(replacement), std::move(target), std::move(confidence)};
    }
    bool operator==(const ManualInputProposalV1&) const = default;
};

struct ManualInputProposalsV1 {
    ManualInputProposalV1 layout;
    ManualInputProposalV1 spell;
    ManualInputProposalV1 manual;

    static ManualInputProposalsV1 none() { return {}; }
    bool operator==(const ManualInputProposalsV1&) const = default;
};

struct ManualInputUndoV1 {
    bool available = false;
    std::string originalText;
    ManualInputTextCauseV1 cause = ManualInputTextCauseV1::layout;
    std::optional<std::string> previousSourceID;
    bool marletChangedSource = false;
    bool operator==(const ManualInputUndoV1&) const = default;
};

struct ManualInputSnapshotV1 {
    ManualInputEventV1 event;
    ManualInputScopeV1 scope;
    ManualInputSettingsV1 settings;
    ManualInputContextV1 context;
    ManualInputTokenProtectionV1 tokenProtection = ManualInputTokenProtectionV1::none;
    ManualInputProposalsV1 proposals;
    ManualInputUndoV1 undo;
    bool operator==(const ManualInputSnapshotV1&) const = default;
};

struct ManualInputTextActionV1 {
    enum class Kind { replaceToken, replaceSelection, restoreOriginal, none };
    Kind kind = Kind::none;
    std::string replacement;
    ManualInputTextCauseV1 cause = ManualInputTextCauseV1::layout;

    static ManualInputTextActionV1 none() { return {}; }
    bool operator==(const ManualInputTextActionV1&) const = default;
};

struct ManualInputSourceActionV1 {
    enum class Kind { selectExact, restoreExact, none, cancelPending };
    Kind kind = Kind::none;
    std::string sourceID; // for selectExact and restoreExact

    static ManualInputSourceActionV1 none() { return {}; }
    bool operator==(const ManualInputSourceActionV1&) const = default;
};

// What the model allows. Created only through `make`, which holds the invariants: a pending source
// goes with an exact source action, and an exact source action names a supported source.
class ManualInputDecisionV1 {
public:
    static constexpr std::string_view versionValue = "manual-input-decision.v1";

    // Throws std::logic_error when an invariant is broken: that is a fault of the caller.
    static ManualInputDecisionV1 make(ManualInputLaneV1 lane, ManualInputTextActionV1 textAction,
                                      ManualInputSourceActionV1 sourceAction,
                                      ManualInputConfidenceV1 confidence,
                                      std::vector<std::string> reasonCodes,
                                      std::vector<ManualInputStateUpdateV1> allowedStateUpdates);

    const std::string& version() const { return version_; }
    const std::string& profileID() const { return profileID_; }
    ManualInputLaneV1 lane() const { return lane_; }
    const ManualInputTextActionV1& textAction() const { return textAction_; }
    const ManualInputSourceActionV1& sourceAction() const { return sourceAction_; }
    const ManualInputConfidenceV1& confidence() const { return confidence_; }
    const std::vector<std::string>& reasonCodes() const { return reasonCodes_; }
    const std::vector<ManualInputStateUpdateV1>& allowedStateUpdates() const { return allowedStateUpdates_; }

    bool operator==(const ManualInputDecisionV1&) const = default;
    bool hasReason(std::string_view code) const { return hasReasonCode(reasonCodes_, code); }
    static bool hasReasonCode(const std::vector<std::string>& codes, std::string_view code) {
        return std::ranges::find(codes, code) != codes.end();
    }

private:
    ManualInputDecisionV1() = default;

    std::string version_;
    std::string profileID_;
    ManualInputLaneV1 lane_ = ManualInputLaneV1::automatic;
    ManualInputTextActionV1 textAction_;
    ManualInputSourceActionV1 sourceAction_;
    ManualInputConfidenceV1 confidence_;
    std::vector<std::string> reasonCodes_;
    std::vector<ManualInputStateUpdateV1> allowedStateUpdates_;
};

} // namespace marlet
