#pragma once

#include "platform/foundation/RawValues.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The stage a change is traced under. The command stage traces under `structure`, as the list
// stage does.
enum class SmartCleanupStage { backtrack, fillers, structure, numbers, normalization };

inline constexpr platform::RawValues<SmartCleanupStage, 5> smartCleanupStageNames{{{
    {SmartCleanupStage::backtrack, "backtrack"},
    {SmartCleanupStage::fillers, "fillers"},
    {SmartCleanupStage::structure, "structure"},
    {SmartCleanupStage::numbers, "numbers"},
    {SmartCleanupStage::normalization, "normalization"},
}}};

constexpr std::string_view rawValue(SmartCleanupStage stage) {
    return smartCleanupStageNames.rawValue(stage);
}

// The language code of a profile ("ru", "en").
struct SmartCleanupLanguageID {
    std::string rawValue;
    friend auto operator<=>(const SmartCleanupLanguageID&, const SmartCleanupLanguageID&) = default;
};

// A rule identifier: language, kind and name joined by full stops ("en.filler.hesitation").
struct SmartCleanupRuleID {
    std::string rawValue;
    friend auto operator<=>(const SmartCleanupRuleID&, const SmartCleanupRuleID&) = default;
};

// One change made by a rule; the normalization entry has no language.
struct SmartCleanupTrace {
    SmartCleanupStage stage = SmartCleanupStage::backtrack;
    SmartCleanupRuleID ruleID;
    std::optional<SmartCleanupLanguageID> language;
    friend bool operator==(const SmartCleanupTrace&, const SmartCleanupTrace&) = default;
};

struct SmartCleanupResult {
    std::string original;
    std::string text;
    std::vector<SmartCleanupTrace> trace;

    // Raw values of the stages that changed the text, first seen first, normalization left out.
    std::vector<std::string> changedStages() const;

    friend bool operator==(const SmartCleanupResult&, const SmartCleanupResult&) = default;
};

} // namespace marlet
