#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What a command-key dictation asks of the screen reply.
struct ReplyCommand {
    enum class Kind { reply, compose, translate, automatic };
    Kind kind = Kind::automatic;
    std::string text;

    // None without `isCommand`, or for a transcript that is only white space.
    static std::optional<ReplyCommand> parse(std::string_view transcript, bool isCommand);
    // "reply", "compose", "translate" or "auto".
    static std::string_view rawValue(Kind kind);
};

} // namespace marlet
