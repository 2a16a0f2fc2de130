/*
 * Converts task kinds to their raw names and back through one array indexed by the enumerator's
 * number.
 */
#include "ai/ReplyTaskKind.hpp"

#include <array>

namespace marlet {
namespace {

// Keep the enum's order: both directions cast between position and enumerator.
constexpr std::array<std::string_view, 4> replyTaskKindNames = {"reply", "compose", "translate", "auto"};

} // namespace

std::string_view rawValue(ReplyTaskKind kind) {
    return replyTaskKindNames[static_cast<std::size_t>(kind)];
}

std::optional<ReplyTaskKind> replyTaskKind(std::string_view raw) {
    for (std::size_t at = 0; at < replyTaskKindNames.size(); ++at) {
        if (replyTaskKindNames[at] == raw) {
            return static_cast<ReplyTaskKind>(at);
        }
    }
    return std::nullopt;
}

} // namespace marlet
