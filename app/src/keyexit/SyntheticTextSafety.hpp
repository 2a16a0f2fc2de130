#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Whether a text may be typed with synthetic Unicode keys, or selected with synthetic arrow and Shift
// keys: none when safe, otherwise a short reason ("directional-control", "join-control",
// "rtl-combining-sequence", "orphan-combining-mark", "rtl-visual-order"); and the text a recogniser
// gave with what no field should receive taken out. Pure, any thread.
namespace SyntheticTextSafety {

std::optional<std::string> refusal(std::string_view text);
// The refusal of what is typed: the new text after its common prefix with the old one, then the suffix.
std::optional<std::string> tailRefusal(std::string_view newText, std::string_view oldText,
                                       std::string_view suffix);
std::optional<std::string> keySelectionRefusal(std::string_view text);

// The text without control characters and bidirectional controls: a control that is white space (a
// tab, a line break) becomes a space, every other one goes. Recognised text passes here before anybody
// sees it, so an escape sequence or a reordering mark a recogniser wrote never reaches a field.
std::string withoutControls(std::string_view text);

} // namespace SyntheticTextSafety
} // namespace marlet
