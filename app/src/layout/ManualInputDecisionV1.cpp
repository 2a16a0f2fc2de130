#include "layout/ManualInputDecisionV1.hpp"

#include "layout/ManualInputSourceProfileV1.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace marlet {
namespace {

template <class Enum, std::size_t N>
using ManualInputRawTable = std::array<std::pair<Enum, std::string_view>, N>;

constexpr ManualInputRawTable<ManualInputLaneV1, 4> lanes{
    {{ManualInputLaneV1::automatic, "automatic"},
     {ManualInputLaneV1::manualConverter, "manual_converter"},
     {ManualInputLaneV1::undo, "undo"},
     {ManualInputLaneV1::control, "control"}}};
constexpr ManualInputRawTable<ManualInputTextCauseV1, 3> causes{
    {{ManualInputTextCauseV1::layout, "layout"},
     {ManualInputTextCauseV1::spell, "spell"},
     {ManualInputTextCauseV1::manualLayout, "manual_layout"}}};
constexpr ManualInputRawTable<ManualInputConfidenceLevelV1, 5> levels{
    {{ManualInputConfidenceLevelV1::blocked, "blocked"},
     {ManualInputConfidenceLevelV1::none, "none"},
     {ManualInputConfidenceLevelV1::heuristic, "heuristic"},
     {ManualInputConfidenceLevelV1::dictionary, "dictionary"},
     {ManualInputConfidenceLevelV1::explicit_, "explicit"}}};
constexpr ManualInputRawTable<ManualInputEventKindV1, 6> kinds{
    {{ManualInputEventKindV1::automaticText, "automatic_text"},
     {ManualInputEventKindV1::manualDoubleShift, "manual_double_shift"},
     {ManualInputEventKindV1::undo, "undo"},
     {ManualInputEventKindV1::shortcut, "shortcut"},
     {ManualInputEventKindV1::click, "click"},
     {ManualInputEventKindV1::navigation, "navigation"}}};
constexpr ManualInputRawTable<ManualInputAutomaticPhaseV1, 2> phases{
    {{ManualInputAutomaticPhaseV1::live, "live"}, {ManualInputAutomaticPhaseV1::boundary, "boundary"}}};
constexpr ManualInputRawTable<ManualInputTokenProtectionV1, 8> protections{
    {{ManualInputTokenProtectionV1::none, "none"},
     {ManualInputTokenProtectionV1::code, "code"},
     {ManualInputTokenProtectionV1::url, "url"},
     {ManualInputTokenProtectionV1::compound, "compound"},
     {ManualInputTokenProtectionV1::foreignSingle, "foreign_single"},
     {ManualInputTokenProtectionV1::tailEdit, "tail_edit"},
     {ManualInputTokenProtectionV1::learnedException, "learned_exception"},
     {ManualInputTokenProtectionV1::realWord, "real_word"}}};
constexpr ManualInputRawTable<ManualInputStateUpdateV1, 10> updates{
    {{ManualInputStateUpdateV1::bufferReplace, "buffer.replace"},
     {ManualInputStateUpdateV1::contextCommitLanguage, "context.commit_language"},
     {ManualInputStateUpdateV1::contextReset, "context.reset"},
     {ManualInputStateUpdateV1::learningRecordLayoutReject, "learning.record_layout_reject"},
     {ManualInputStateUpdateV1::learningRecordSpellReject, "learning.record_spell_reject"},
     {ManualInputStateUpdateV1::pendingSourceClear, "pending_source.clear"},
     {ManualInputStateUpdateV1::pendingSourceSet, "pending_source.set"},
     {ManualInputStateUpdateV1::retypeVetoSet, "retype_veto.set"},
     {ManualInputStateUpdateV1::undoClear, "undo.clear"},
     {ManualInputStateUpdateV1::undoSet, "undo.set"}}};

template <class Enum, std::size_t N>
std::string_view rawIn(const ManualInputRawTable<Enum, N>& table, Enum value) {
    auto it = std::ranges::find(table, value, &std::pair<Enum, std::string_view>::first);
    return it == table.end() ? std::string_view() : it->second;
}

template <class Enum, std::size_t N>
std::optional<Enum> valueIn(const ManualInputRawTable<Enum, N>& table, std::string_view raw) {
    auto it = std::ranges::find(table, raw, &std::pair<Enum, std::string_view>::second);
    return it == table.end() ? std::nullopt : std::optional(it->first);
}

bool isExact(const ManualInputSourceActionV1& action) {
    using Kind = ManualInputSourceActionV1::Kind;
    return action.kind == Kind::selectExact || action.kind == Kind::restoreExact;
}

} // namespace

std::string_view rawValue(ManualInputLaneV1 value) {
    return rawIn(lanes, value);
}
std::string_view rawValue(ManualInputTextCauseV1 value) {
    return rawIn(causes, value);
}
std::string_view rawValue(ManualInputConfidenceLevelV1 value) {
    return rawIn(levels, value);
}
std::string_view rawValue(ManualInputEventKindV1 value) {
    return rawIn(kinds, value);
}
std::string_view rawValue(ManualInputAutomaticPhaseV1 value) {
    return rawIn(phases, value);
}
std::string_view rawValue(ManualInputTokenProtectionV1 value) {
    return rawIn(protections, value);
}
std::string_view rawValue(ManualInputStateUpdateV1 value) {
    return rawIn(updates, value);
}

template <> std::optional<ManualInputLaneV1> manualInputValue(std::string_view raw) {
    return valueIn(lanes, raw);
}
template <> std::optional<ManualInputTextCauseV1> manualInputValue(std::string_view raw) {
    return valueIn(causes, raw);
}
template <> std::optional<ManualInputConfidenceLevelV1> manualInputValue(std::string_view raw) {
    return valueIn(levels, raw);
}
template <> std::optional<ManualInputEventKindV1> manualInputValue(std::string_view raw) {
    return valueIn(kinds, raw);
}
template <> std::optional<ManualInputAutomaticPhaseV1> manualInputValue(std::string_view raw) {
    return valueIn(phases, raw);
}
template <> std::optional<ManualInputTokenProtectionV1> manualInputValue(std::string_view raw) {
    return valueIn(protections, raw);
}
template <> std::optional<ManualInputStateUpdateV1> manualInputValue(std::string_view raw) {
    return valueIn(updates, raw);
}

const std::vector<ManualInputStateUpdateV1>& allManualInputStateUpdates() {
    static const std::vector<ManualInputStateUpdateV1> all = [] {
        std::vector<ManualInputStateUpdateV1> out;
        for (const auto& [value, raw] : updates) {
            out.push_back(value);
        }
        return out;
    }();
    return all;
}

ManualInputDecisionV1 ManualInputDecisionV1::make(ManualInputLaneV1 lane, ManualInputTextActionV1 textAction,
                                                  ManualInputSourceActionV1 sourceAction,
                                                  ManualInputConfidenceV1 confidence,
                                                  std::vector<std::string> reasonCodes,
                                                  std::vector<ManualInputStateUpdateV1> allowedStateUpdates) {
    bool pendingSet = std::ranges::find(allowedStateUpdates, ManualInputStateUpdateV1::pendingSourceSet) !=
                      allowedStateUpdates.end();
    if (pendingSet && !isExact(sourceAction)) {
        throw std::logic_error("a pending source without an exact source action");
    }
    if (isExact(sourceAction) && !ManualInputSourceProfileV1::isSupportedSourceID(sourceAction.sourceID)) {
        throw std::logic_error("an exact source action for an unsupported source: " + sourceAction.sourceID);
    }
    ManualInputDecisionV1 decision;
    decision.version_ = std::string(versionValue);
    decision.profileID_ = std::string(ManualInputSourceProfileV1::profileID);
    decision.lane_ = lane;
    decision.textAction_ = std::move(textAction);
    decision.sourceAction_ = std::move(sourceAction);
    decision.confidence_ = std::move(confidence);
    decision.reasonCodes_ = std::move(reasonCodes);
    decision.allowedStateUpdates_ = std::move(allowedStateUpdates);
    return decision;
}

} // namespace marlet
