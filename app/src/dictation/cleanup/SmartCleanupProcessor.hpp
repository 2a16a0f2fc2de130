#pragma once

#include "dictation/cleanup/SmartCleanupLanguageProfile.hpp"
#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "dictation/cleanup/SmartCleanupSkillRuntime.hpp"
#include "dictation/cleanup/SmartCleanupTrace.hpp"

#include <string>
#include <vector>

namespace marlet {

// What every stage receives besides the current text. Texts are UTF-16: the stages match and edit
// by UTF-16 ranges.
struct SmartCleanupContext {
    SmartCleanupMode mode = SmartCleanupMode::literal;
    std::u16string original; // the engine's input; it stays the same while the stages run
    SmartCleanupProfiles profiles;
    SmartCleanupSkillSet enabledSkills;
};

// A stage that changes nothing returns its input and an empty trace.
struct SmartCleanupProcessorResult {
    std::u16string text;
    std::vector<SmartCleanupTrace> trace;
};

// One stage of the engine. Stages are stateless.
class SmartCleanupProcessor {
public:
    virtual ~SmartCleanupProcessor() = default;
    virtual SmartCleanupProcessorResult process(const std::u16string& text,
                                                const SmartCleanupContext& context) const = 0;
};

} // namespace marlet
