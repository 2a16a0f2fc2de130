/*
 * Indexes names by their first UTF-16 unit, then walks a text once and tries just the names that
 * can start at each position. Matches are reported in UTF-16 units, while the word boundaries on
 * both sides are judged by whole code points.
 */
#include "feedback/FeedbackNameFinder.hpp"

#include "feedback/FeedbackLogSanitizerPatterns.hpp"

#include <algorithm>

namespace marlet {
namespace {

using platform::Text;

bool isWordCharacter(char32_t c) {
    return c == U'_' || Text::isLetter(c) || Text::isNumber(c);
}

// Needs `at` to be at least 1. A surrogate pair is joined, so D83D DE00 gives 1F600; a lone
// surrogate is returned as it is.
char32_t codePointBefore(std::u16string_view text, std::size_t at) {
    const char16_t last = text[at - 1];
    if (last >= 0xDC00 && last <= 0xDFFF && at >= 2 && text[at - 2] >= 0xD800 && text[at - 2] <= 0xDBFF) {
        return 0x10000 + ((static_cast<char32_t>(text[at - 2]) - 0xD800) << 10) + (last - 0xDC00);
    }
    return last;
}

char32_t codePointAt(std::u16string_view text, std::size_t at) {
    const char16_t first = text[at];
    if (first >= 0xD800 && first <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
        text[at + 1] <= 0xDFFF) {
        return 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (text[at + 1] - 0xDC00);
    }
    return first;
}

} // namespace

FeedbackNameFinder::FeedbackNameFinder(const std::vector<std::string>& names) {
    std::vector<std::string> ordered = names;
    std::ranges::stable_sort(ordered, std::greater{}, FeedbackLogSanitizerPatterns::charactersIn);
    for (const auto& name : ordered) {
        std::u16string units = Text::toUtf16(name);
        // An empty name has no first unit to index by.
        if (!units.empty()) {
            byFirstUnit_[units.front()].push_back(std::move(units));
        }
    }
}

std::vector<platform::Utf16Range> FeedbackNameFinder::find(std::u16string_view text) const {
    std::vector<platform::Utf16Range> found;
    for (std::size_t at = 0; at < text.size();) {
        const auto candidates = byFirstUnit_.find(text[at]);
        const bool starts =
            candidates != byFirstUnit_.end() && (at == 0 || !isWordCharacter(codePointBefore(text, at)));
        std::size_t length = 0;
        if (starts) {
            // The first fit is the longest, but a longer name that fails its right boundary leaves
            // room for a shorter one: with `Ann Lee` and `Ann`, the text `Ann Leeds` yields `Ann`.
            for (const auto& name : candidates->second) {
                const std::size_t end = at + name.size();
                if (text.substr(at, name.size()) == name &&
                    (end == text.size() || !isWordCharacter(codePointAt(text, end)))) {
                    length = name.size();
                    break;
                }
            }
        }
        if (length > 0) {
            found.push_back({at, length});
            at += length;
        } else {
            ++at;
        }
    }
    return found;
}

} // namespace marlet
