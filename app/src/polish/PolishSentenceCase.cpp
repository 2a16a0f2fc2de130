/*
 * Takes back capitals that a correction added at sentence starts, when the setting asks for that.
 * Both texts are cut into words, the words are paired by their lower-case forms, and each pair is
 * then compared by the case of its first character. Word positions index the corrected text's
 * grapheme list, so a capital is replaced in place and the list is joined again at the end. Where
 * no pair can be made the corrected text stands as it is.
 */
#include "polish/PolishSentenceCase.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "polish/PunctuationMerge.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace marlet::PolishSentenceCase {
namespace {

using platform::Text;

// The apostrophes keep a word such as "don't" in one piece, so it can pair with the same word in
// the other text.
bool isWordCharacter(std::string_view character) {
    const char32_t c = PunctuationMerge::firstScalar(character);
    return Text::isLetter(c) || Text::isNumber(c) || character == "'" || character == "’";
}

bool isSentenceEnd(std::string_view character) {
    return character == "." || character == "!" || character == "?" || character == "…";
}

// Marks that may stand between a sentence start and its first word. Closing quotes and dashes are
// among them, so a word behind a dash that opens a line still counts as the first.
bool isOpeningMark(std::string_view character) {
    static constexpr std::array<std::string_view, 13> marks{"\"", "«", "»", "“", "”", "„", "'",
                                                            "(",  "[", "{", "-", "—", "–"};
    return std::ranges::find(marks, character) != marks.end();
}

std::vector<Word> wordsOf(const std::vector<std::string>& chars) {
    std::vector<Word> words;
    for (std::size_t i = 0; i < chars.size();) {
        if (!isWordCharacter(chars[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::string text;
        while (end < chars.size() && isWordCharacter(chars[end])) {
            text += chars[end++];
        }
        // The span is half open. The lower form serves pairing, and the first character is kept as
        // written because its case is what gets compared later.
        words.push_back({i, end, Text::lowercased(text), chars[i]});
        i = end;
    }
    return words;
}

// Person word index for each corrected word, from the longest common subsequence of lower forms.
std::vector<std::optional<std::size_t>> pairWords(const std::vector<Word>& person,
                                                  const std::vector<Word>& corrected) {
    const std::size_t c = person.size();
    const std::size_t n = corrected.size();
    std::vector<std::vector<int>> table(c + 1, std::vector<int>(n + 1, 0));
    // Each cell holds the longest match of the words from i and from j onward, which is why
    // filling runs from the end. The extra row and column stay 0 and serve as the base, so i + 1
    // and j + 1 are always valid.
    for (std::size_t i = c; i-- > 0;) {
        for (std::size_t j = n; j-- > 0;) {
            table[i][j] = person[i].lower == corrected[j].lower ? table[i + 1][j + 1] + 1
                                                                : std::max(table[i + 1][j], table[i][j + 1]);
        }
    }
    std::vector<std::optional<std::size_t>> pairs(n);
    for (std::size_t i = 0, j = 0; i < c && j < n;) {
        if (person[i].lower == corrected[j].lower) {
            // Walking forward through the table keeps the pairs in rising order on both sides,
            // which the gap test below relies on. On a tie the person's word is skipped.
            pairs[j++] = i++;
        } else if (table[i][j + 1] <= table[i + 1][j]) {
            ++i;
        } else {
            ++j;
        }
    }
    // A single unpaired corrected word between two paired ones with one person word between them
    // is that word's substitution.
    long lastPaired = -1;
    for (std::size_t j = 0; j < n;) {
        if (pairs[j]) {
            lastPaired = static_cast<long>(*pairs[j]);
            ++j;
            continue;
        }
        std::size_t runEnd = j;
        while (runEnd < n && !pairs[runEnd]) {
            ++runEnd;
        }
        const long next = runEnd < n ? static_cast<long>(*pairs[runEnd]) : static_cast<long>(c);
        if (runEnd - j == 1 && next == lastPaired + 2) {
            pairs[j] = static_cast<std::size_t>(lastPaired + 1);
        }
        j = runEnd;
    }
    return pairs;
}

} // namespace

bool isEnabled() {
    return platform::Defaults::standard().boolValue(key).value_or(true);
}

void setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(key, enabled);
    Log::write(std::string("polish: sentence-start capital ") + (enabled ? "on" : "off") +
               " (by the person in Settings)");
}

std::vector<Word> words(std::string_view text) {
    return wordsOf(Text::graphemes(text));
}

bool isSentenceStart(const std::vector<std::string>& characters, std::size_t position) {
    // The walk begins at the character before the position, and a position past the end is brought
    // back to the size. In `Hi. "Yo` the walk from 5 passes the quote and the space, meets the
    // full stop and answers true.
    for (std::size_t i = std::min(position, characters.size()); i-- > 0;) {
        const std::string& c = characters[i];
        if (Text::isLineBreak(c) || isSentenceEnd(c)) {
            return true;
        }
        if (!Text::beginsWithWhitespace(c) && !isOpeningMark(c)) {
            return false;
        }
    }
    return true;
}

std::string apply(std::string_view personText, std::string_view correctedText) {
    if (isEnabled()) {
        return std::string(correctedText);
    }
    // The words are cut from this same list, so their positions stay valid while single entries
    // are replaced.
    auto chars = Text::graphemes(correctedText);
    const auto person = words(personText);
    const auto corrected = wordsOf(chars);
    if (person.empty() || corrected.empty()) {
        return std::string(correctedText);
    }
    const auto pairs = pairWords(person, corrected);
    int lowered = 0;
    for (std::size_t j = 0; j < corrected.size(); ++j) {
        // Without a partner there is no sign of how the person would have begun the word, so its
        // capital stays.
        if (!pairs[j]) {
            continue;
        }
        const std::string& first = corrected[j].first;
        const std::string lower = Text::lowercased(first);
        const char32_t mine = PunctuationMerge::firstScalar(person[*pairs[j]].first);
        // All of these must hold, so a capital inside a sentence, or one the person typed, is
        // kept. "hello. how are you" corrected to "Hello. How are you." comes back as "hello. how
        // are you." with two letters lowered. A lower form longer than one character is not used,
        // as the entry stands for a single one.
        if (Text::isLetter(PunctuationMerge::firstScalar(first)) && Text::isUppercase(PunctuationMerge::firstScalar(first)) &&
            Text::isLetter(mine) && Text::isLowercase(mine) && isSentenceStart(chars, corrected[j].begin) &&
            Text::graphemeCount(lower) == 1) {
            chars[corrected[j].begin] = lower;
            ++lowered;
        }
    }
    if (lowered > 0) {
        Log::write("polish: sentence-start capitals off — kept lowercase " + std::to_string(lowered));
    }
    return Text::joined(chars, "");
}

} // namespace marlet::PolishSentenceCase
