#pragma once

#include <optional>
#include <string>

namespace marlet {

// The refusals an observation of the dictation focus can reach before the editor search.
namespace DictationFocusRefusal {

// None when the editor search may run.
std::optional<std::string> beforeSearch(bool focusedPresent, bool focusAnsweredNoValue, bool roleReadable,
                                        bool focusedSecure, bool windowFrameReadable);
// What is focused now, for logs: "none", "candidate", "key-down-focus" or "other".
std::string focusNowText(bool nothingFocused, bool candidate, bool keyDownFocus);

} // namespace DictationFocusRefusal
} // namespace marlet
