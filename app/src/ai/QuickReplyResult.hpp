#pragma once

#include "ai/CodexActionContract.hpp"
#include "platform/foundation/Json.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The decoded answer of a quick or screen reply.
struct QuickReplyResult {
    std::string actionTitle;
    std::string reply; // as received, not trimmed
    std::string outputLanguage;
    bool needsConfirmation = false;
    std::string warning;
    std::vector<CodexActionProposal> actions; // never from the gateway

    bool operator==(const QuickReplyResult&) const = default;

    // The answer's whole object: five required keys with their types, and "actions" absent, null or
    // a list of proposals that all decode; else none.
    static std::optional<QuickReplyResult> decode(const platform::Json& answer);
};

} // namespace marlet
