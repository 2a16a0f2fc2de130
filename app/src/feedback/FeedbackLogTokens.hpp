#pragma once

#include "platform/foundation/Text.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What of a log line is a token, made by a program rather than written by a person, and goes as
// "<token>" whatever key it stands after.
namespace FeedbackLogTokens {

// A run of 24 or more token characters: digests and keys in hex, and mixed-case strings with digits,
// are tokens; request identifiers (UUIDs), words joined in one letter case and mixed-case words
// without digits stay readable.
std::optional<std::string> longRun(const std::string& text);

// A shorter run, of pieces joined by ".", "-", "_", "+", "/" or "=" ("v1.Xk9Qm2Lp7Rt", "ghp_Ab3dE5fG7h",
// "sk-proj-x9k2m4p8q1w7"), is a token when one of its pieces looks random: letters and digits that
// change from one kind to another (small, capital, digit) at every other character or more with few
// vowels (under three letters in ten), or at three characters in four, as made strings do and words
// written together do not ("MacBookPro18", "iPhone15Pro", "arm64", "Marlet-1.4.2"), in a piece of
// eight or more characters with both cases, or of twelve or more; or sixteen or more hex digits.
std::optional<std::string> piecesRun(const std::string& text);
// The runs of such pieces in a line, whole: none begins or ends inside a word.
std::vector<platform::Utf16Range> pieceRuns(std::u16string_view line);

} // namespace FeedbackLogTokens
} // namespace marlet
