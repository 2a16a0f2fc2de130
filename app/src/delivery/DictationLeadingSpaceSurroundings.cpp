#include "delivery/DictationLeadingSpace.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace marlet::DictationLeadingSpace {

namespace {

using platform::Text;

constexpr std::int64_t windowUnits = 256;

constexpr std::array<std::string_view, 5> openers{"(", "[", "{", "«", "„"};
constexpr std::array<std::string_view, 7> quotes{"\"", "'", "“", "”", "‘", "’", "`"};
constexpr std::array<std::string_view, 4> closers{")", "]", "}", "»"};
constexpr std::array<std::string_view, 5> sentenceEnds{".", "!", "?", "…", "؟"};
constexpr std::array<std::string_view, 5> clauseMarks{",", ";", ":", "،", "؛"};
constexpr std::array<std::string_view, 3> dashes{"-", "–", "—"};
constexpr std::string_view guardCharacters = "/\\@=_";

template <std::size_t N> bool isIn(const std::array<std::string_view, N>& set, std::string_view character) {
    return std::ranges::find(set, character) != set.end();
}

char32_t firstScalar(std::string_view character) {
    auto points = Text::codePoints(character);
    return points.empty() ? 0 : points.front();
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isSpacelessScalar(char32_t c) {
    return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0x20000 && c <= 0x323AF);
}

bool isWhitespaceCharacter(std::string_view character) {
    return !character.empty() && Text::isWhitespace(firstScalar(character));
}

bool hasWhitespace(std::string_view text) {
    const auto points = Text::codePoints(text);
    return std::ranges::any_of(points, [](char32_t c) { return Text::isWhitespace(c); });
}

// The byte offset `units` UTF-16 units before (negative) or after a byte offset, stopping at the text's
// ends; the text is valid UTF-8.
std::size_t stepUnits(std::string_view text, std::size_t at, std::int64_t units) {
    auto isContinuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    auto width = [&](std::size_t lead) { return static_cast<unsigned char>(text[lead]) >= 0xF0 ? 2 : 1; };
    if (units < 0) {
        for (std::int64_t left = -units; at > 0 && left > 0;) {
            std::size_t lead = at - 1;
            while (lead > 0 && isContinuation(lead)) {
                --lead;
            }
            left -= width(lead);
            at = lead;
        }
        return at;
    }
    for (std::int64_t left = units; at < text.size() && left > 0;) {
        left -= width(at);
        ++at;
        while (at < text.size() && isContinuation(at)) {
            ++at;
        }
    }
    return at;
}

// The byte offset of a UTF-16 offset: a tight scan of lead bytes, since fields can be long. None past
// the end or inside a character.
std::optional<std::size_t> byteOffset(std::string_view text, std::int64_t units) {
    std::size_t i = 0;
    std::int64_t counted = 0;
    while (counted < units && i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >= 0xF0 ? 4 : (lead >= 0xE0 ? 3 : 2));
        counted += length == 4 ? 2 : 1;
        i += length;
    }
    if (counted != units || i > text.size()) {
        return std::nullopt;
    }
    return i;
}

// The field's text around the caret, read once, with windows of at most 256 units on each side.
struct CaretText {
    std::string_view text;
    std::size_t caret = 0; // byte offsets
    std::size_t end = 0;
    std::string_view before;
    std::string_view after;
    bool beforeReachesStart = true;
    bool afterReachesEnd = true;
};

std::optional<CaretText> caretText(std::string_view text, std::int64_t caret, std::int64_t end) {
    auto caretByte = byteOffset(text, caret);
    if (!caretByte) {
        return std::nullopt;
    }
    auto endByte = byteOffset(text.substr(*caretByte), end - caret);
    if (!endByte) {
        return std::nullopt;
    }
    CaretText out;
    out.text = text;
    out.caret = *caretByte;
    out.end = *caretByte + *endByte;
    const std::size_t from = stepUnits(text, out.caret, -windowUnits);
    const std::size_t to = stepUnits(text, out.end, windowUnits);
    out.before = text.substr(from, out.caret - from);
    out.after = text.substr(out.end, to - out.end);
    out.beforeReachesStart = from == 0;
    out.afterReachesEnd = to == text.size();
    return out;
}

std::string lastCharacter(std::string_view text) {
    return text.empty() ? std::string() : Text::lastGrapheme(text);
}

std::string firstOf(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    auto bounds = Text::graphemeBoundaries(text);
    return std::string(text.substr(0, bounds.size() > 1 ? bounds[1] : text.size()));
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    for (const std::string& character : Text::graphemes(text)) {
        if (isWhitespaceCharacter(character)) {
            if (!current.empty()) {
                out.push_back(std::move(current));
            }
            current.clear();
        } else {
            current += character;
        }
    }
    if (!current.empty()) {
        out.push_back(std::move(current));
    }
    return out;
}

// The nearest non-blank on the caret's line, walking away from the caret.
Neighbor textNeighbor(std::string_view window, bool backwards, bool reachesFieldEdge) {
    auto characters = Text::graphemes(window);
    if (backwards) {
        std::ranges::reverse(characters);
    }
    for (const std::string& character : characters) {
        if (isLineBreak(firstScalar(character))) {
            return Neighbor::line;
        }
        if (!isWhitespaceCharacter(character)) {
            return neighbor(character);
        }
    }
    return reachesFieldEdge ? Neighbor::edge : Neighbor::unknown;
}

bool guardedSide(std::string_view window, bool leftSide, bool truncatedIfNoBlank) {
    const auto pieces = words(window);
    std::optional<std::string> word;
    if (!pieces.empty()) {
        word = leftSide ? pieces.back() : pieces.front();
    }
    const std::string edge = leftSide ? lastCharacter(window) : firstOf(window);
    const bool adjacent = !edge.empty() && !isWhitespaceCharacter(edge);
    const bool truncated = truncatedIfNoBlank && !hasWhitespace(window);
    return isGuardedWord(word, adjacent, truncated);
}

} // namespace

Before classify(std::string_view character) {
    const char32_t first = firstScalar(character);
    if (isLineBreak(first)) {
        return Before::lineStart;
    }
    if (Text::isWhitespace(first)) {
        return Before::space;
    }
    if (isIn(openers, character)) {
        return Before::opener;
    }
    if (isIn(quotes, character)) {
        return Before::quote;
    }
    if (isIn(closers, character)) {
        return Before::closer;
    }
    if (isIn(sentenceEnds, character)) {
        return Before::sentenceEnd;
    }
    if (isIn(clauseMarks, character)) {
        return Before::punctuation;
    }
    if (isIn(dashes, character)) {
        return Before::dash;
    }
    if (Text::isLetter(first)) {
        return Before::letter;
    }
    return Text::isNumber(first) ? Before::digit : Before::symbol;
}

Neighbor neighbor(std::string_view character) {
    switch (classify(character)) {
    case Before::lineStart:
        return Neighbor::line;
    case Before::space:
        return Neighbor::space;
    case Before::opener:
        return Neighbor::opener;
    case Before::quote:
        return Neighbor::quote;
    case Before::digit:
        return Neighbor::digit;
    case Before::sentenceEnd:
        return Neighbor::sentenceEnd;
    case Before::punctuation:
        return Neighbor::punctuation;
    case Before::closer:
        return Neighbor::closer;
    case Before::dash:
        return Neighbor::dash;
    case Before::letter: {
        const char32_t first = firstScalar(character);
        return Text::isUppercase(first) ? Neighbor::upper
                                        : (Text::isLowercase(first) ? Neighbor::lower : Neighbor::letter);
    }
    default:
        return Neighbor::symbol;
    }
}

bool isSpaceless(std::string_view character) {
    const auto points = Text::codePoints(character);
    return std::ranges::any_of(points, isSpacelessScalar);
}

bool isWordCharacter(Neighbor value) {
    return value == Neighbor::lower || value == Neighbor::upper || value == Neighbor::letter ||
           value == Neighbor::digit;
}

Before before(const std::optional<FieldSnapshot>& snapshot) {
    if (!snapshot || !snapshot->selStart || *snapshot->selStart < 0 || snapshot->selLength < 0) {
        return Before::unknown;
    }
    if (snapshot->selLength > 0) {
        return Before::selection;
    }
    const std::int64_t caret = *snapshot->selStart;
    if (caret == 0 || (snapshot->placeholder && snapshot->value == *snapshot->placeholder)) {
        return Before::fieldStart;
    }
    auto at = caretText(snapshot->value, caret, caret);
    if (!at || at->before.empty()) {
        return Before::unknown;
    }
    // The character that holds the unit before the caret may reach past the caret.
    const std::size_t start = at->caret - at->before.size();
    const std::string_view around = at->text.substr(start, stepUnits(at->text, at->caret, 32) - start);
    const std::size_t unit = stepUnits(around, at->before.size(), -1);
    const auto bounds = Text::graphemeBoundaries(around);
    const auto next = std::upper_bound(bounds.begin(), bounds.end(), unit);
    return classify(around.substr(*(next - 1), *next - *(next - 1)));
}

Before guardedBefore(const std::optional<FieldSnapshot>& snapshot) {
    const Before plain = before(snapshot);
    if (!snapshot || !snapshot->selStart || *snapshot->selStart < 0 || snapshot->selLength != 0) {
        return plain;
    }
    const std::int64_t caret = *snapshot->selStart;
    auto at = caretText(snapshot->value, caret, caret);
    if (!at) {
        return plain;
    }
    if (caret > windowUnits && !hasWhitespace(at->before)) {
        return Before::unknown;
    }
    const auto pieces = words(at->before);
    const std::string last = pieces.empty() ? std::string() : pieces.back();
    if (!last.empty() && isSpaceless(lastCharacter(last))) {
        return Before::unknown;
    }
    if (last.find_first_of(guardCharacters) != std::string::npos) {
        return Before::unknown;
    }
    return plain;
}

bool isGuardedWord(const std::optional<std::string>& word, bool adjacent, bool truncated) {
    if (truncated) {
        return true;
    }
    if (!adjacent || !word) {
        return false;
    }
    const auto characters = Text::graphemes(*word);
    return std::ranges::any_of(characters, [](const std::string& c) { return isSpaceless(c); }) ||
           word->find_first_of(guardCharacters) != std::string::npos;
}

Surroundings surroundings(const std::optional<FieldSnapshot>& snapshot) {
    if (!snapshot || !snapshot->selStart || *snapshot->selStart < 0 || snapshot->selLength < 0) {
        return Surroundings::unknown();
    }
    const bool empty =
        snapshot->value.empty() || (snapshot->placeholder && snapshot->value == *snapshot->placeholder);
    const std::string_view text = empty ? std::string_view() : std::string_view(snapshot->value);
    const std::int64_t caret = empty ? 0 : *snapshot->selStart;
    const std::int64_t end = empty ? 0 : caret + snapshot->selLength;
    auto at = caretText(text, caret, end);
    if (!at) {
        return Surroundings::unknown();
    }
    Surroundings out;
    const std::string last = lastCharacter(at->before);
    const std::string first = firstOf(at->after);
    out.left = !last.empty() ? neighbor(last) : (at->beforeReachesStart ? Neighbor::edge : Neighbor::unknown);
    out.right = !first.empty() ? neighbor(first) : (at->afterReachesEnd ? Neighbor::edge : Neighbor::unknown);
    out.leftText =
        out.left == Neighbor::space ? textNeighbor(at->before, true, at->beforeReachesStart) : out.left;
    out.rightText =
        out.right == Neighbor::space ? textNeighbor(at->after, false, at->afterReachesEnd) : out.right;
    if (caret < end) {
        const std::string selected = firstOf(text.substr(at->caret, at->end - at->caret));
        out.selection = selected.empty() ? Neighbor::unknown : neighbor(selected);
    }
    out.insideWord = caret == end && isWordCharacter(out.left) && isWordCharacter(out.right);
    out.guarded = guardedSide(at->before, true, caret > windowUnits) ||
                  guardedSide(at->after, false, !at->afterReachesEnd);
    return out;
}

} // namespace marlet::DictationLeadingSpace
