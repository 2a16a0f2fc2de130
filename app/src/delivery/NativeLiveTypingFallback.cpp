/*
 * Splits two texts into words and line breaks and, when the typed units open the final, returns
 * what is left to type. The units carry both a normalised key for comparing and a byte offset, so
 * the rest is cut from the final with its own case and punctuation.
 */
#include "delivery/NativeLiveTypingFallback.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::NativeLiveTypingFallback {
namespace {

using platform::Text;

// Text made of punctuation alone gives an empty key, and units() then leaves it out.
std::string key(std::string_view word) {
    std::u32string kept;
    for (char32_t c : Text::codePoints(Text::lowercased(word))) {
        if (!Text::isPunctuation(c)) {
            kept.push_back(c);
        }
    }
    return Text::toUtf8(kept);
}

} // namespace

std::vector<Unit> units(std::string_view text) {
    const auto boundaries = Text::graphemeBoundaries(text);
    std::vector<Unit> found;
    for (std::size_t k = 0; k + 1 < boundaries.size();) {
        const auto character = text.substr(boundaries[k], boundaries[k + 1] - boundaries[k]);
        // Tested before whitespace, which would otherwise swallow the break.
        if (Text::isLineBreak(character)) {
            found.push_back({std::string(character), boundaries[k]});
            ++k;
            continue;
        }
        if (Text::beginsWithWhitespace(character)) {
            ++k;
            continue;
        }
        const std::size_t start = k;
        while (k + 1 < boundaries.size() &&
               !Text::beginsWithWhitespace(text.substr(boundaries[k], boundaries[k + 1] - boundaries[k]))) {
            ++k;
        }
        if (auto word = key(text.substr(boundaries[start], boundaries[k] - boundaries[start]));
            !word.empty()) {
            found.push_back({std::move(word), boundaries[start]});
        }
    }
    return found;
}

// Looks at the common length only, so a shorter list that matches so far does not diverge; rest()
// checks the lengths itself.
bool diverges(const std::vector<Unit>& a, const std::vector<Unit>& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < common; ++k) {
        if (!Text::canonicallyEqual(a[k].key, b[k].key)) {
            return true;
        }
    }
    return false;
}

bool hasNonLineBreak(std::string_view text) {
    return std::ranges::any_of(Text::codePoints(text), [](char32_t c) { return !Text::isLineBreak(c); });
}

std::optional<std::string> rest(std::string_view typed, std::string_view final) {
    const auto t = units(typed);
    const auto f = units(final);
    if (t.empty() || f.size() < t.size() || diverges(t, f)) {
        return std::nullopt;
    }
    // An empty string means nothing is left, unlike nullopt, which means the texts do not match.
    if (f.size() == t.size()) {
        return std::string();
    }
    const Unit& next = f[t.size()];
    // Typed "hello" against "Hello, big world" leaves " big world". No space is added when the
    // typed text already ends in whitespace or the next unit is a line break.
    const bool noJoiner = Text::beginsWithWhitespace(Text::lastGrapheme(typed)) || !hasNonLineBreak(next.key);
    return (noJoiner ? "" : " ") + std::string(final.substr(next.lower));
}

} // namespace marlet::NativeLiveTypingFallback
