#include "recognition/WhisperText.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {

// Least body: white space is collapsed and trimmed and a text without a letter or digit is empty,
// but tags, noise words, fixed phrases and invented endings are not removed yet.
std::string WhisperText::clean(std::string_view text) {
    std::string collapsed;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!space) {
            collapsed += c;
        } else if (!collapsed.empty() && collapsed.back() != ' ') {
            collapsed += ' ';
        }
    }
    if (!collapsed.empty() && collapsed.back() == ' ') {
        collapsed.pop_back();
    }
    const auto codePoints = platform::Text::codePoints(collapsed);
    const bool meaningful = std::ranges::any_of(
        codePoints, [](char32_t c) { return platform::Text::isLetter(c) || platform::Text::isNumber(c); });
    return meaningful ? collapsed : std::string();
}

// Least body: the known phrases are not listed yet; only a text with nothing in it counts.
bool isWhisperHallucination(std::string_view text) {
    return WhisperText::clean(text).empty();
}

} // namespace marlet
