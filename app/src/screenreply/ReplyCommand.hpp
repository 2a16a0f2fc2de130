#pragma once

#include "ai/ReplyTaskKind.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// What a command-key dictation asks of the screen reply: a spoken trigger at its start picks the
// kind, and what follows it is the intent.
struct ReplyCommand {
    static constexpr std::string_view defaultReplyIntent =
        "Напиши уместный короткий ответ по существу сообщения.";

    ReplyTaskKind kind = ReplyTaskKind::automatic;
    std::string intent; // never empty in a parsed command
    bool operator==(const ReplyCommand&) const = default;

    // The command of a dictation started with the command key; none for any other.
    static std::optional<ReplyCommand> fromDictation(std::string_view text, bool isCommand);
    // None only for a blank text; without a trigger, an `automatic` command of the whole text.
    static std::optional<ReplyCommand> parse(std::string_view text);
};

namespace ReplyTrigger {

// The trigger phrases, longest first, equal lengths in their table order.
const std::vector<std::pair<std::string, ReplyTaskKind>>& phrases();
// The command of the trigger that starts `text` as whole words; none without one.
std::optional<ReplyCommand> match(std::string_view text);

} // namespace ReplyTrigger
} // namespace marlet
