// Which stretches of a correction are underlined: a character diff of the two texts widened to whole
// words, near changes merged, and the changes that leave the words as they were dropped.
#include "platform/foundation/Text.hpp"
#include "polish/PolishUnderline.hpp"
#include "polish/PolishUnderlineEndDistances.hpp"
#include "polish/PunctuationMerge.hpp"

#include <algorithm>
#include <unordered_map>

namespace marlet::PolishUnderline {
namespace {

using platform::Text;

// Counted in characters of the corrected text. A gap of exactly 3 still folds, a gap of 4 does
// not.
constexpr std::size_t mergeGap = 3; // characters without white space between two changes to fold

// The hyphen and apostrophe matched here are the ASCII ones, so a word such as "well-known" widens
// as one piece.
bool isWordScalar(char32_t c) {
    return Text::isLetter(c) || Text::isDecimalDigit(c) || c == U'-' || c == U'\'';
}

// Judged by the first scalar alone, so a letter followed by combining marks still counts as a
// letter. An empty string gives U'\0'.
bool isWordCharacter(const std::string& character) {
    return isWordScalar(PunctuationMerge::firstScalar(character));
}

// A change in character indices: [beforeStart, beforeEnd) of the person's text against
// [afterStart, afterEnd) of the corrected one.
struct Span {
    // An empty before range is a pure insertion, an empty after range a pure deletion.
    std::size_t beforeStart = 0;
    std::size_t beforeEnd = 0;
    std::size_t afterStart = 0;
    std::size_t afterEnd = 0;
};

// The walk through the longest-common-subsequence table from the start: equal characters are taken
// together, otherwise the after's character is inserted when that keeps more in common, and on a tie
// the person's is deleted first. The table's comparisons are asked of the distances to the end.
std::vector<Span> diffSpans(const std::vector<std::uint32_t>& b, const std::vector<std::uint32_t>& a) {
    const std::size_t o = b.size();
    const std::size_t n = a.size();
    EndDistances distances(b, a);
    // Holds the distance of the current cell (i, j) to the end throughout the walk. Equal
    // characters leave it as it is and each single insertion or deletion lowers it by one.
    auto distance = static_cast<std::int64_t>(distances.total());
    std::vector<Span> spans;
    std::optional<Span> open;
    std::size_t i = 0;
    std::size_t j = 0;
    // Runs before an equal pair is stepped over, so i and j are still the exclusive ends of the
    // change. It does nothing when no change is open.
    auto close = [&] {
        if (open) {
            open->beforeEnd = i;
            open->afterEnd = j;
            spans.push_back(*open);
            open.reset();
        }
    };
    while (i < o || j < n) {
        if (i < o && j < n && b[i] == a[j]) {
            close();
            ++i;
            ++j;
            continue;
        }
        if (!open) {
            open = Span{i, i, j, j};
        }
        if (i < o && j < n) {
            // The characters differ here, so at least one of the two next cells lies at distance -
            // 1. For "abc" against "axc" the total is 2: at b and x both cells are 1 away, the tie
            // deletes b, then x is inserted, giving the span [1, 2) against [1, 2).
            if (distances.within(i, j + 1, distance - 1) && !distances.within(i + 1, j, distance - 1)) {
                ++j;
            } else {
                ++i;
            }
        } else if (j < n) {
            ++j;
        } else {
            ++i;
        }
        --distance;
    }
    // A change that runs to the end of either text has no equal pair after it to close it.
    close();
    return spans;
}

// A pure deletion has no corrected character to underline, so it borrows the unchanged character
// after it, or at the end of the text the one before it. "ab" corrected to "a" gives [1, 2)
// against [1, 1), which becomes [0, 2) against [0, 1).
void widenDeletion(Span& s, std::size_t o, std::size_t n) {
    if (s.afterStart != s.afterEnd) {
        return;
    }
    if (s.afterEnd < n && s.beforeEnd < o) {
        ++s.afterEnd;
        ++s.beforeEnd;
    } else if (s.afterStart > 0 && s.beforeStart > 0) {
        --s.afterStart;
        --s.beforeStart;
    }
}

// Both sides move in step and stop as soon as either neighbour is not a word character. "cat"
// against "cut" grows from [1, 2) to [0, 3) on both sides. Growth does not stop at a neighbouring
// change, so spans may overlap afterwards; merged() folds those.
void widenToWords(Span& s, const std::vector<std::string>& b, const std::vector<std::string>& a) {
    while (s.beforeStart > 0 && s.afterStart > 0 && isWordCharacter(b[s.beforeStart - 1]) &&
           isWordCharacter(a[s.afterStart - 1])) {
        --s.beforeStart;
        --s.afterStart;
    }
    while (s.beforeEnd < b.size() && s.afterEnd < a.size() && isWordCharacter(b[s.beforeEnd]) &&
           isWordCharacter(a[s.afterEnd])) {
        ++s.beforeEnd;
        ++s.afterEnd;
    }
}

std::vector<Span> merged(std::vector<Span> spans, const std::vector<std::string>& a) {
    // Widening can move starts past each other, and the loop below compares a span only with the
    // last one kept.
    std::ranges::stable_sort(spans, {}, &Span::afterStart);
    std::vector<Span> kept;
    for (const Span& s : spans) {
        if (!kept.empty()) {
            Span& last = kept.back();
            const bool near =
                s.afterStart <= last.afterEnd ||
                (s.afterStart - last.afterEnd <= mergeGap &&
                 std::none_of(a.begin() + static_cast<std::ptrdiff_t>(last.afterEnd),
                              a.begin() + static_cast<std::ptrdiff_t>(s.afterStart),
                              [](const std::string& c) { return Text::beginsWithWhitespace(c); }));
            // The overlap test comes first in `near`, so the subtraction of the unsigned indices
            // cannot wrap and the range searched for white space is never reversed.
            if (near) {
                // Minimum and maximum are taken on both sides because a widened span can lie
                // inside the previous one, and the sort orders only the after starts.
                last.beforeStart = std::min(last.beforeStart, s.beforeStart);
                last.afterStart = std::min(last.afterStart, s.afterStart);
                last.beforeEnd = std::max(last.beforeEnd, s.beforeEnd);
                last.afterEnd = std::max(last.afterEnd, s.afterEnd);
                continue;
            }
        }
        kept.push_back(s);
    }
    return kept;
}

std::string joined(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t k = from; k < to; ++k) {
        text += characters[k];
    }
    return text;
}

// The keys ignore case, ё against е and everything between words, so two stretches with equal key
// lists differ in nothing that is underlined. A stretch without words gives an empty list.
std::vector<std::string> wordKeys(const std::string& text) {
    std::vector<std::string> keys;
    for (const auto& token : PunctuationMerge::words(text)) {
        keys.push_back(PunctuationMerge::wordKey(token.word));
    }
    return keys;
}

// UTF-16 offset of every character boundary.
std::vector<std::int64_t> utf16Offsets(const std::vector<std::string>& characters) {
    // One entry more than there are characters, so an exclusive end equal to the character count
    // can be looked up too. "a😀b" gives 0, 1, 3, 4.
    std::vector<std::int64_t> offsets{0};
    offsets.reserve(characters.size() + 1);
    for (const auto& c : characters) {
        offsets.push_back(offsets.back() + static_cast<std::int64_t>(Text::utf16Length(c)));
    }
    return offsets;
}

// Each character as a number, equal for canonically equal characters, so the table compares numbers.
std::vector<std::uint32_t> canonical(const std::vector<std::string>& characters,
                                     std::unordered_map<std::string, std::uint32_t>& numbers) {
    std::vector<std::uint32_t> forms;
    forms.reserve(characters.size());
    for (const auto& c : characters) {
        // A form not met before gets the map's size before the insertion, so numbers run 0, 1, 2
        // and so on; a known form keeps its number.
        forms.push_back(
            numbers.try_emplace(Text::nfc(c), static_cast<std::uint32_t>(numbers.size())).first->second);
    }
    return forms;
}

} // namespace

// Each Change holds two pairs of start and length in UTF-16 units, the corrected text's first and
// the person's second. An empty corrected text has nothing to underline.
std::vector<Change> changes(std::string_view before, std::string_view after) {
    const std::vector<std::string> a = Text::graphemes(after);
    if (a.empty()) {
        return {};
    }
    const std::vector<std::string> b = Text::graphemes(before);
    if (b.empty()) {
        return {Change{{0, static_cast<std::int64_t>(Text::utf16Length(after))}, {0, 0}}};
    }
    // Both texts must share this map, otherwise the same character could get different numbers and
    // the diff would see changes where there are none.
    std::unordered_map<std::string, std::uint32_t> numbers;
    const auto bForms = canonical(b, numbers);
    const auto aForms = canonical(a, numbers);
    std::vector<Span> spans = diffSpans(bForms, aForms);
    // The deletion is widened first, so the character it borrows is part of the span from which
    // the word widening grows.
    for (Span& s : spans) {
        widenDeletion(s, b.size(), a.size());
        widenToWords(s, b, a);
    }
    const auto bOffsets = utf16Offsets(b);
    const auto aOffsets = utf16Offsets(a);
    std::vector<Change> result;
    for (const Span& s : merged(std::move(spans), a)) {
        // Drops changes of punctuation, spacing, case or ё alone: "привет" against "Привет," has
        // the same single key on both sides.
        if (wordKeys(joined(b, s.beforeStart, s.beforeEnd)) ==
            wordKeys(joined(a, s.afterStart, s.afterEnd))) {
            continue;
        }
        if (s.afterEnd <= s.afterStart || s.afterEnd > a.size() || s.beforeEnd > b.size()) {
            continue;
        }
        // Character indices become UTF-16 offsets here, with the length as the difference of two
        // boundaries.
        result.push_back({{aOffsets[s.afterStart], aOffsets[s.afterEnd] - aOffsets[s.afterStart]},
                          {bOffsets[s.beforeStart], bOffsets[s.beforeEnd] - bOffsets[s.beforeStart]}});
    }
    return result;
}

// The position counts UTF-16 units. The result is empty for an empty text or when the unit there
// is not part of a word.
std::optional<std::string> wordAround(std::string_view text, std::int64_t position) {
    const std::u16string units = Text::toUtf16(text);
    if (units.empty()) {
        return std::nullopt;
    }
    auto isWordUnit = [&](std::size_t k) {
        const char16_t u = units[k];
        // Surrogates are never word units, so a character stored as a surrogate pair ends the
        // word, and the cut cannot fall inside a pair.
        return !(u >= 0xD800 && u <= 0xDFFF) && isWordScalar(u);
    };
    // The position just past the last unit is pulled back onto it, so 3 in "cat" still finds
    // "cat". The upper bound needs the text to be non-empty, as checked above.
    const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, std::ssize(units) - 1));
    if (!isWordUnit(at)) {
        return std::nullopt;
    }
    std::size_t from = at;
    std::size_t to = at + 1;
    while (from > 0 && isWordUnit(from - 1)) {
        --from;
    }
    while (to < units.size() && isWordUnit(to)) {
        ++to;
    }
    return Text::toUtf8(std::u16string_view(units).substr(from, to - from));
}

} // namespace marlet::PolishUnderline
