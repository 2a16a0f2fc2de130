/*
 * Chooses a language for a word from the profiles passed in, keeping no state between calls. One
 * path goes by the word's letters alone. The other takes a short word, collects its own language
 * and those in which the same keys spell a frequent word, and ranks them by how many neighbouring
 * words each profile knows. Ambiguity ends in none, except that the letter path lets a preferred
 * language settle it.
 */
#include "layout/TypingContextGuard.hpp"

#include "layout/LayoutMaps.hpp"
#include "layout/LayoutText.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <vector>

namespace marlet::TypingContextGuard {
namespace {

using platform::Text;

constexpr int contextWordsPerSide = 2;
// With at most two words counted per side, a total runs from 0 to 4, so two known words on one
// side are enough.
constexpr int candidateMinCount = 2;

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' || c == U'\u2028' ||
           c == U'\u2029';
}

bool isEdgeSign(char32_t c) {
    return Text::isPunctuation(c) || Text::isSymbol(c);
}

// The words of one line, split at white space, signs stripped from both ends, lower-cased.
std::vector<std::string> cleanWords(const std::u32string& line) {
    std::vector<std::string> words;
    std::u32string word;
    auto flush = [&] {
        // Trims from both ends: "(Hello)," becomes "hello". For a word made only of signs the two
        // searches cross, and an empty string is stored in its place. That placeholder matters,
        // since `countFrom` stops at it instead of counting across a lone dash.
        auto first = std::ranges::find_if_not(word, isEdgeSign);
        auto last = std::find_if_not(word.rbegin(), word.rend(), isEdgeSign).base();
        if (!word.empty()) {
            words.push_back(first < last ? LayoutText::lowercased(Text::toUtf8(std::u32string(first, last)))
                                         : std::string());
        }
        word.clear();
    };
    for (char32_t c : line) {
        if (Text::isWhitespace(c)) {
            flush();
        } else {
            word += c;
        }
    }
    // The last word has no white space after it to trigger the flush.
    flush();
    return words;
}

std::u32string lastLine(std::string_view text) {
    std::vector<char32_t> scalars = Text::codePoints(text);
    // `base()` of the reverse search points just past the last break, or at the beginning when
    // there is none. Text that ends in a break gives an empty line, so words of the line above are
    // no context.
    auto start = std::find_if(scalars.rbegin(), scalars.rend(), isLineBreak).base();
    return std::u32string(start, scalars.end());
}

std::u32string firstLine(std::string_view text) {
    std::vector<char32_t> scalars = Text::codePoints(text);
    return std::u32string(scalars.begin(), std::ranges::find_if(scalars, isLineBreak));
}

int countFrom(const std::vector<std::string>& nearestFirst, const TypingContextProfile& profile) {
    int count = 0;
    for (const std::string& word : nearestFirst) {
        // A miss ends the count instead of being skipped: known, unknown, known gives 1.
        if (count == contextWordsPerSide || word.empty() || !profile.isAlphabetWord(word) ||
            !profile.isContextWord(word)) {
            break;
        }
        ++count;
    }
    return count;
}

} // namespace

std::optional<std::string> alphabetLanguage(std::string_view word,
                                            const std::optional<std::string>& preferred,
                                            const Profiles& profiles) {
    std::vector<std::string> letters;
    for (std::string& c : LayoutText::characters(LayoutText::lowercased(word))) {
        if (LayoutText::isLetter(c)) {
            letters.push_back(std::move(c));
        }
    }
    // `all_of` is true for an empty list, so without this return a word of digits would match
    // every profile.
    if (letters.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> languages;
    for (const auto& [language, profile] : profiles) {
        if (std::ranges::all_of(letters, [&](const std::string& c) { return profile.hasLetter(c); })) {
            languages.push_back(language);
        }
    }
    if (languages.size() == 1) {
        return languages.front();
    }
    // The preference only settles a choice among several matches; it cannot override a single
    // match or bring in a language that lacks one of the letters.
    if (preferred && std::ranges::find(languages, *preferred) != languages.end()) {
        return preferred;
    }
    return std::nullopt;
}

int knownContextCount(std::string_view before, std::string_view after, const TypingContextProfile& profile) {
    std::vector<std::string> left = cleanWords(lastLine(before));
    // The nearest word on the left is the last of its line, so that side is reversed; the right
    // side already runs outward.
    std::reverse(left.begin(), left.end());
    std::vector<std::string> right = cleanWords(firstLine(after));
    return countFrom(left, profile) + countFrom(right, profile);
}

std::optional<std::string> shortPairLanguage(std::string_view word, std::string_view language,
                                             std::string_view before, std::string_view after,
                                             const Profiles& profiles, bool neverConvert) {
    if (neverConvert) {
        return std::nullopt;
    }
    std::string lower = LayoutText::lowercased(word);
    std::size_t length = LayoutText::characterCount(lower);
    auto own = profiles.find(std::string(language));
    // The length is taken in characters, not bytes, after lower-casing. The word must be spelled
    // entirely in its own language's letters, but it need not be frequent there.
    if (length < 2 || length > 3 || own == profiles.end() || !own->second.isAlphabetWord(lower)) {
        return std::nullopt;
    }
    std::vector<std::pair<std::string, int>> candidates;
    // The word's own language competes too, so a context that fits it can block a switch.
    if (int count = knownContextCount(before, after, own->second); count >= candidateMinCount) {
        candidates.emplace_back(language, count);
    }
    for (const auto& [other, profile] : profiles) {
        if (other == language) {
            continue;
        }
        std::optional<std::string> reading = LayoutMaps::convert(lower, language, other);
        // A reading has to reach `twinFloor`, 900 by default, before the context is even looked
        // at, so rare readings never become candidates.
        if (!reading || !profile.isAlphabetWord(*reading) ||
            profile.count(LayoutText::lowercased(*reading)) < profile.twinFloor) {
            continue;
        }
        if (int count = knownContextCount(before, after, profile); count >= candidateMinCount) {
            candidates.emplace_back(other, count);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    // The candidates are known to be non-empty here, as `max` requires. Own 2 against other 3
    // gives the other language; 3 against 3 gives none, and so does a win by the word's own
    // language, since nothing would change.
    int highest = std::ranges::max(candidates, {}, &std::pair<std::string, int>::second).second;
    auto winners = std::ranges::count_if(candidates, [&](const auto& c) { return c.second == highest; });
    auto winner = std::ranges::find_if(candidates, [&](const auto& c) { return c.second == highest; });
    if (winners != 1 || winner->first == language) {
        return std::nullopt;
    }
    return winner->first;
}

} // namespace marlet::TypingContextGuard
