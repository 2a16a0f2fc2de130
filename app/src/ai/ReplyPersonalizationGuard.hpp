#pragma once

#include "ai/QuickReplyResult.hpp"
#include "ai/ReplyTaskKind.hpp"
#include "ai/ScreenContextSource.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Keeps a reply drafted from a whole window's text from addressing anyone by a name the window
// showed: an instruction for the model, and a check of the finished reply. Only replies to whole
// window text are touched. Pure; any thread.
namespace ReplyPersonalizationGuard {

// Empty unless the reply is drafted from the window's text or its snapshot.
std::string noisyContextInstruction(std::optional<ScreenContextSource> source, ReplyTaskKind kind);
// A named salutation becomes a neutral greeting, a name under the sign-off the signature (or
// nothing); anything changed marks the reply for review with a warning.
QuickReplyResult check(const QuickReplyResult& result, std::optional<ScreenContextSource> source,
                       ReplyTaskKind kind, std::string_view signature);

// One to four words, each an honorific or starting with a capital letter, at least one not an honorific.
bool looksLikePersonName(std::string_view text);
std::optional<std::string> neutralSalutation(std::string_view line);
std::optional<std::string> neutralSignOff(std::string_view line, std::string_view signature);
std::vector<std::size_t> nonBlankLineIndices(const std::vector<std::string>& lines);

} // namespace ReplyPersonalizationGuard
} // namespace marlet
