#include "ai/QuickReplyResult.hpp"

namespace marlet {
namespace {

const std::string* replyResultString(const platform::Json& answer, const char* key) {
    const auto found = answer.find(key);
    return found != answer.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

} // namespace

std::optional<QuickReplyResult> QuickReplyResult::decode(const platform::Json& answer) {
    if (!answer.is_object()) {
        return std::nullopt;
    }
    const auto* title = replyResultString(answer, "action_title");
    const auto* reply = replyResultString(answer, "reply");
    const auto* language = replyResultString(answer, "output_language");
    const auto confirmation = answer.find("needs_confirmation");
    const auto* warning = replyResultString(answer, "warning");
    if (!title || !reply || !language || confirmation == answer.end() || !confirmation->is_boolean() ||
        !warning) {
        return std::nullopt;
    }
    QuickReplyResult result{*title, *reply, *language, confirmation->get<bool>(), *warning, {}};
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
            return std::nullopt;
        }
        result.actions.push_back(std::move(*proposal));
    }
    return result;
}

} // namespace marlet
