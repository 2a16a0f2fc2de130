/*
 * Decodes a reply's JSON object into a QuickReplyResult, all or nothing, so callers never get a
 * partly filled one.
 */
#include "ai/QuickReplyResult.hpp"

namespace marlet {

std::optional<QuickReplyResult> QuickReplyResult::decode(const platform::Json& answer) {
    const auto title = platform::jsonString(answer, "action_title");
    const auto reply = platform::jsonString(answer, "reply");
    const auto language = platform::jsonString(answer, "output_language");
    const auto confirmation = platform::jsonBool(answer, "needs_confirmation");
    const auto warning = platform::jsonString(answer, "warning");
    // Only a missing key or a wrong type fails; an empty warning or a false confirmation is a
    // valid value.
    if (!title || !reply || !language || !confirmation || !warning) {
        return std::nullopt;
    }
    QuickReplyResult result{*title, *reply, *language, *confirmation, *warning, {}};
    const auto actions = answer.find("actions");
    if (actions == answer.end() || actions->is_null()) {
        return result;
    }
    if (!actions->is_array()) {
        return std::nullopt;
    }
    for (const auto& item : *actions) {
        auto proposal = CodexActionProposal::decode(item);
        if (!proposal) {
            // One bad proposal rejects the whole answer, reply text included, rather than silently
            // shortening the list.
            return std::nullopt;
        }
        result.actions.push_back(std::move(*proposal));
    }
    return result;
}

} // namespace marlet
