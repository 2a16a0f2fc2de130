#pragma once

#include "dictation/DictationAppIdentity.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "dictation/cleanup/SmartCleanupTrace.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// A recognised transcript made ready for delivery: the mode set by voice, the learned text and the
// Smart Cleanup output, with the names of what changed it.
namespace DictationPreparation {

struct Result {
    std::string source;
    std::string learned;
    std::string output;
    SmartCleanupMode mode = SmartCleanupMode::literal;
    std::vector<std::string> changes;
    std::vector<SmartCleanupTrace> trace;
};

Result prepare(const std::string& transcript, const DictationAppIdentity& context, SmartCleanupMode requested,
               const std::optional<std::string>& language, DictationLearningStore& store);

} // namespace DictationPreparation
} // namespace marlet
