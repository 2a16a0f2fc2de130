#include "screenreply/ReplyCommand.hpp"

namespace marlet {

// Least body: the command words are not built yet; every command is of the kind `auto` and carries
// the whole trimmed text.
std::optional<ReplyCommand> ReplyCommand::parse(std::string_view transcript, bool isCommand) {
    const auto first = transcript.find_first_not_of(" \t\r\n");
    if (!isCommand || first == std::string_view::npos) {
        return std::nullopt;
    }
    const auto last = transcript.find_last_not_of(" \t\r\n");
    return ReplyCommand{Kind::automatic, std::string(transcript.substr(first, last - first + 1))};
}

std::string_view ReplyCommand::rawValue(Kind kind) {
    switch (kind) {
    case Kind::reply:
        return "reply";
    case Kind::compose:
        return "compose";
    case Kind::translate:
        return "translate";
    case Kind::automatic:
        return "auto";
    }
    return "auto";
}

} // namespace marlet
