#pragma once

#include "dictation/DictationContext.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "dictation/cleanup/SmartCleanupTrace.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// An addressed dictation made ready to be formatted and delivered: a cleanup mode said at its start,
// acronyms, snapped terms, learned replacements and Smart Cleanup, with the names of the steps that
// changed it. Runs on the caller's thread and keeps nothing between calls.
struct PreparedDictation {
    std::string sourceText;
    std::string learnedText;
    std::string outputText;
    std::vector<SmartCleanupTrace> cleanupTrace;
    std::vector<std::string> changes;
    // The mode Smart Cleanup ran with: the one asked for, or the one said at the start. The
    // delivery remembers it and the shadow comparison follows it.
    SmartCleanupMode cleanupMode = SmartCleanupMode::literal;

    static PreparedDictation make(std::string_view text, const std::optional<DictationContext>& context,
                                  SmartCleanupMode mode = SmartCleanupMode::literal,
                                  const std::optional<std::string>& language = std::nullopt,
                                  const DictationLearningStore& store = DictationLearningStore::shared());
    bool operator==(const PreparedDictation&) const = default;
};

} // namespace marlet
