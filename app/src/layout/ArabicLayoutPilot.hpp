#pragma once

#include "layout/TypingFixLanguages.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Arabic layout correction, a pilot that is off unless MARLET_ARABIC_LAYOUT_PILOT is "1": words
// typed on the U.S. layout that were meant for the Arabic layout, and the reverse, between exactly
// those two system layouts. Every refusal is a short reason token, never shown.
namespace ArabicLayoutPilot {

inline constexpr std::string_view latinSourceID = "com.apple.keylayout.US";
inline constexpr std::string_view arabicSourceID = "com.apple.keylayout.Arabic";

// Read once per process.
bool isEnabled();

// Why the pilot does not handle the text ("empty", "mark", "control", "tatweel", "number",
// "unsupported_scalar", "protected_shape", "romanization"), or none.
std::optional<std::string> refusal(std::string_view text);
// "pair_not_enabled" or "wrong_source" unless the language's own layout of the pair is current.
std::optional<std::string> pairRefusal(std::string_view language,
                                       const std::optional<std::string>& currentSourceID,
                                       const TypingFixLanguages::SourceIDs& enabled);
// The text retyped key by key between the two layouts, or none.
std::optional<std::string> convert(std::string_view text, std::string_view from, std::string_view to,
                                   const std::optional<std::string>& currentSourceID,
                                   const TypingFixLanguages::SourceIDs& enabled);

} // namespace ArabicLayoutPilot
} // namespace marlet
