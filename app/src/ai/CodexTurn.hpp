#pragma once

#include "ai/AIPromptPlan.hpp"
#include "ai/CodexTaskMode.hpp"
#include "ai/ReplyProfile.hpp"
#include "ai/ReplyTaskKind.hpp"
#include "ai/ScreenContextSource.hpp"
#include "platform/foundation/Json.hpp"

#include <optional>
#include <string>

namespace marlet {

// What one turn asks of the person's Codex.
struct CodexTurn {
    std::string developerInstructions;
    std::string prompt;
    std::optional<platform::Json> outputSchema; // none for a plain-text answer
    std::string effort;
    bool allowsWebSearch = false;  // also opens the turn's sandbox to the network
    std::size_t hiddenSecrets = 0; // what the reading of its texts took out

    static CodexTurn fromPlan(const AIPromptPlan& plan);
    // The spoken intent and the profile's instructions are read for secrets here, off the main thread;
    // the screen context comes as the screen context's reading left it, and is not read again.
    static CodexTurn screenReply(const std::string& screenContext, const std::string& spokenIntent,
                                 std::optional<ScreenContextSource> source, const ReplyProfile& profile,
                                 ReplyTaskKind kind, CodexTaskMode mode);
};

} // namespace marlet
