#pragma once

#include <optional>
#include <string_view>

namespace marlet {

// What a screen request asks for; `automatic` (raw value "auto") leaves it to the AI.
enum class ReplyTaskKind { reply, compose, translate, automatic };

std::string_view rawValue(ReplyTaskKind kind);
// Exactly one of the four raw values, letter case included.
std::optional<ReplyTaskKind> replyTaskKind(std::string_view raw);

} // namespace marlet
