/*
 * Rewrites a text so that words at sentence starts begin in lower case, apart from those that have
 * a reason to keep their capital. The text is split into user-perceived characters, and one
 * left-to-right pass takes each run of letters and numbers as a word and lets the characters
 * between words decide whether a new sentence begins. Capitalised words met inside a sentence are
 * remembered and keep their capital at later sentence starts. Word lookups go through
 * `normalizedWord`, so the sets they search must hold normalised forms.
 */
#include "dictation/DictationOutputCase.hpp"

#include "lexicon/PersonalDictionary.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace marlet::DictationOutputCase {
namespace {

using platform::Text;

// One user-perceived character of the text: its bytes and its first scalar.
struct Character {
    std::string_view bytes;
    char32_t first = 0;

    bool isLetterOrNumber() const { return Text::isLetter(first) || Text::isNumber(first); }
    bool isUpperLetter() const { return Text::isLetter(first) && Text::isUppercase(first); }
};

// Sets (true), clears (false) or keeps (none) the sentence start after a character other than a
// letter or number; a period is decided by the word before it.
std::optional<bool> flagAfter(std::string_view c) {
    static const std::set<std::string_view> ends{"!", "?", "…", "\n", "\r", "\r\n"};
    static const std::set<std::string_view> neutral{" ", "\t", "«", "»", "‹", "›", "\"", "“", "”",
                                                    "„", "‘",  "’", "'", "(", ")", "[",  "]", "{",
                                                    "}", "-",  "—", "–", ":", ";", ","};
    if (ends.contains(c)) {
        return true;
    }
    // Spaces, quotes, brackets and dashes leave the flag as it was, so in "Да! «Нет" the start set
    // by "!" survives the space and the quote and reaches "Нет".
    if (neutral.contains(c)) {
        return std::nullopt;
    }
    // Whatever is in neither set, such as "/" or an emoji, ends the sentence start, so a capital
    // right after it is left alone.
    return false;
}

// The characters are views into `text`, which must outlive the result. Each neighbouring pair of
// boundaries frames one character; fewer than two boundaries give an empty list.
std::vector<Character> charactersOf(std::string_view text) {
    const std::vector<std::size_t> bounds = Text::graphemeBoundaries(text);
    std::vector<Character> characters;
    characters.reserve(bounds.size());
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        std::string_view bytes = text.substr(bounds[i], bounds[i + 1] - bounds[i]);
        characters.push_back({bytes, Text::codePoints(bytes).front()});
    }
    return characters;
}

// The first two letters of the word, digits skipped, are capitals ("США", "2ГИС").
bool startsWithTwoCapitals(std::span<const Character> word) {
    // In "2ГИС" the digit is skipped and "Г" and "И" make two, so it is true; "Яна" stops at the
    // small "н" and is false, as is a single capital letter.
    int capitals = 0;
    for (const Character& c : word) {
        if (Text::isNumber(c.first) && !Text::isLetter(c.first)) {
            continue;
        }
        if (!c.isUpperLetter()) {
            return false;
        }
        if (++capitals == 2) {
            return true;
        }
    }
    return false;
}

// One user-perceived character; one scalar, the usual case, needs no segmentation.
bool isOneCharacter(std::string_view text) {
    return Text::codePoints(text).size() == 1 || Text::graphemeCount(text) == 1;
}

std::string joined(std::span<const Character> characters) {
    std::string text;
    for (const Character& c : characters) {
        text += c.bytes;
    }
    return text;
}

// Carries the state of one pass: whether a sentence is starting, the word just before the current
// character, and the capitalised words seen so far. It holds the callback by reference, so it must
// not outlive the callback, and a second `run` on the same object would start from the state left
// by the first.
class SentenceStarts {
public:
    explicit SentenceStarts(const KeepCapital& keepCapital) : keepCapital_(keepCapital) {}

    std::string run(std::string_view text) {
        const std::vector<Character> characters = charactersOf(text);
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < characters.size();) {
            if (!characters[i].isLetterOrNumber()) {
                afterOther(characters[i].bytes);
                out += characters[i++].bytes;
                continue;
            }
            std::size_t end = i;
            while (end < characters.size() && characters[end].isLetterOrNumber()) {
                ++end;
            }
            // The whole run of letters and numbers goes to `word` at once, because the acronym and
            // name checks need the complete word.
            out += word(std::span(characters).subspan(i, end - i));
            i = end;
        }
        return out;
    }

private:
    std::string word(std::span<const Character> letters) {
        std::string written = joined(letters);
        previous_ = written;
        const bool capital = letters.front().isUpperLetter();
        if (sentenceStart_ && capital && !keepsCapital(letters, written)) {
            std::string lower = Text::lowercased(letters.front().bytes);
            // Some letters may lower-case to more than one character; the word is then left as
            // written.
            if (isOneCharacter(lower)) {
                written = lower + written.substr(letters.front().bytes.size());
            }
        } else if (!sentenceStart_ && capital) {
            // A capital inside a sentence marks a probable name. In "Вижу Барсика. Барсика нет"
            // the first "Барсика" is stored here, so the second keeps its capital although it
            // starts a sentence. The pass never looks ahead, so the word must come first inside a
            // sentence to count.
            seenCapitalised_.insert(normalizedWord(written));
        }
        sentenceStart_ = false;
        return written;
    }

    bool keepsCapital(std::span<const Character> letters, const std::string& written) const {
        // An empty `keepCapital_` is allowed and is tested before the call, since calling an empty
        // `std::function` throws.
        if (startsWithTwoCapitals(letters) || (keepCapital_ && keepCapital_(written))) {
            return true;
        }
        const std::string normalized = normalizedWord(written);
        return DictationOutputFormat::givenNames().contains(normalized) ||
               seenCapitalised_.contains(normalized);
    }

    void afterOther(std::string_view c) {
        if (c == ".") {
            // After "ул" the period starts no sentence, so "Ленина" in "ул. Ленина" keeps its
            // capital. With no word directly before it, as for the later periods of "...", a
            // period does start one.
            sentenceStart_ = previous_.empty() || !abbreviations().contains(normalizedWord(previous_));
        } else if (auto flag = flagAfter(c)) {
            sentenceStart_ = *flag;
        }
        // Cleared after each such character, so that an abbreviation counts only when its period
        // follows directly.
        previous_.clear();
    }

    const KeepCapital& keepCapital_;
    // True at first, so the opening word of the text is treated as a sentence start.
    bool sentenceStart_ = true;
    std::string previous_; // the previous word as written, empty after any other character
    std::set<std::string, std::less<>> seenCapitalised_;
};

} // namespace

const std::set<std::string, std::less<>>& abbreviations() {
    static const std::set<std::string, std::less<>> words{
        "г",  "гг",  "д",    "др",  "е",    "им", "каб", "корп", "кв",  "млн", "млрд", "обл", "оф",
        "п",  "пр",  "проф", "рис", "руб",  "с",  "см",  "стр",  "т",   "тел", "тыс",  "ул",  "эт",
        "mr", "mrs", "ms",   "dr",  "prof", "vs", "fig", "no",   "etc", "e",   "g",    "i"};
    return words;
}

std::string normalizedWord(std::string_view word) {
    std::string lower = Text::lowercased(word);
    // The search resumes at the replaced spot, which now holds "е", so the loop moves on until no
    // "ё" is left: "Ещё" becomes "еще".
    for (std::size_t at = lower.find("ё"); at != std::string::npos; at = lower.find("ё", at)) {
        lower.replace(at, std::string_view("ё").size(), "е");
    }
    return lower;
}

std::string lowercaseSentenceStarts(std::string_view text, const KeepCapital& keepCapital) {
    // The repaired text is a temporary that lives until the end of this full expression, which
    // covers the whole run and the views into it.
    return SentenceStarts(keepCapital).run(Text::validUtf8(text));
}

bool keepsCapitalByDictionary(std::string_view word) {
    if (word.empty()) {
        return false;
    }
    const char32_t first = Text::codePoints(word).front();
    if (!Text::isLetter(first) || !Text::isUppercase(first)) {
        return false;
    }
    // The list is fetched on each call, after the cheap checks have turned away words without a
    // capital. The comparison is exact, so an entry in another case does not match.
    const std::vector<std::string> entries = PersonalDictionary::entries();
    return std::ranges::find(entries, word) != entries.end();
}

} // namespace marlet::DictationOutputCase
