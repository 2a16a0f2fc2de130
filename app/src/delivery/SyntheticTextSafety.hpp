#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Whether a text may be typed with synthetic Unicode keys, or selected with synthetic arrow and Shift
// keys: none when safe, otherwise a short reason ("directional-control", "join-control",
// "rtl-combining-sequence", "orphan-combining-mark", "rtl-visual-order"). Pure, any thread.
namespace SyntheticTextSafety {

std::optional<std::string> refusal(std::string_view text);
// The refusal of what is typed: the new text after its common prefix with the old one, then the suffix.
std::optional<std::string> tailRefusal(std::string_view newText, std::string_view oldText,
                                       std::string_view suffix);
std::optional<std::string> keySelectionRefusal(std::string_view text);

} // namespace SyntheticTextSafety
} // namespace marlet
