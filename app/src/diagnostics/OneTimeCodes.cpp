#include "diagnostics/OneTimeCodes.hpp"

#include "diagnostics/SecretUnits.hpp"
#include "diagnostics/SecretValues.hpp"
#include "diagnostics/SecretVocabulary.hpp"
#include "diagnostics/SecretWords.hpp"

#include <algorithm>
#include <optional>

namespace marlet::OneTimeCodes {
namespace {

using platform::Text;
using platform::Utf16Range;
using namespace SecretUnits;

// Most words a code's phrase holds between the code and its value.
constexpr std::size_t mostBetween = 5;
// The words read on each side of a number: the phrase, and the qualifiers of a code at its far end.
constexpr std::size_t wordsAround = 12;
// The most of a run of a script written without spaces that ICU cuts for one number.
constexpr std::size_t unspacedReach = 256;

// The scripts a code's digits may touch: Chinese and Japanese.
bool isCjk(char16_t unit) {
    return isUnspaced(unit) && !(unit >= 0x0E00 && unit <= 0x0E7F);
}

bool isWordUnit(char16_t unit) {
    return isLetterOrDigit(unit) || is(unit, mark) || unit == u'_';
}

// Whether the unit at `at` joins the units beside it into one word, as ICU's word breaks do: a
// letter's apostrophe, point or colon between letters, a number's point or comma between digits.
bool joins(std::u16string_view text, std::size_t at) {
    if (at == 0 || at + 1 >= text.size()) {
        return false;
    }
    const char16_t unit = text[at];
    const char16_t before = text[at - 1];
    const char16_t after = text[at + 1];
    if (isLetter(before) && isLetter(after)) {
        return std::u16string_view(u"'.:\u2019\u00B7").find(unit) != std::u16string_view::npos;
    }
    if (isDigit(before) && isDigit(after)) {
        return std::u16string_view(u",.;'").find(unit) != std::u16string_view::npos;
    }
    return false;
}

bool inWord(std::u16string_view text, std::size_t at) {
    return isWordUnit(text[at]) || joins(text, at);
}

struct Word {
    Utf16Range range;
};

std::u16string_view slice(std::u16string_view text, Utf16Range range) {
    return text.substr(range.location, range.length);
}

// The words of the run [start, end), each with a letter or a digit: cut again by ICU where a script
// written without spaces stands in it.
void addRun(std::u16string_view text, std::size_t start, std::size_t end, std::vector<Word>& words) {
    const std::u16string_view run = text.substr(start, end - start);
    if (std::ranges::none_of(run, isUnspaced)) {
        if (std::ranges::any_of(run, isLetterOrDigit)) {
            words.push_back({{start, end - start}});
        }
        return;
    }
    const auto boundaries = Text::wordBoundaries(run);
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        const std::u16string_view piece = run.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]);
        if (std::ranges::any_of(piece, isLetterOrDigit)) {
            words.push_back({{start + boundaries[i - 1], piece.size()}});
        }
    }
}

// Up to `count` words that end at or before `at`, nearest last, and up to as many from `at` on.
std::vector<Word> wordsBefore(std::u16string_view text, std::size_t at, std::size_t count) {
    std::vector<Word> words; // nearest first, turned round at the end
    std::vector<Word> run;
    std::size_t end = at;
    while (words.size() < count && end > 0) {
        while (end > 0 && !inWord(text, end - 1)) {
            --end;
        }
        std::size_t start = end;
        while (start > 0 && inWord(text, start - 1) && end - start < unspacedReach) {
            --start;
        }
        if (start == end) {
            break;
        }
        run.clear();
        addRun(text, start, end, run);
        words.insert(words.end(), run.rbegin(), run.rend());
        end = start;
    }
    words.resize(std::min(words.size(), count));
    std::ranges::reverse(words);
    return words;
}

std::vector<Word> wordsFrom(std::u16string_view text, std::size_t at, std::size_t count) {
    std::vector<Word> words;
    std::size_t start = at;
    while (words.size() < count && start < text.size()) {
        while (start < text.size() && !inWord(text, start)) {
            ++start;
        }
        std::size_t end = start;
        while (end < text.size() && inWord(text, end) && end - start < unspacedReach) {
            ++end;
        }
        if (start == end) {
            break;
        }
        addRun(text, start, end, words);
        start = end;
    }
    return words;
}

// Whether the code at words[at] begins its phrase: nothing before it, or a word that joins.
bool beginsPhrase(const std::vector<std::u16string>& words, std::size_t at, std::u16string_view text,
                  const std::vector<Word>& all, bool windowStart) {
    if (at == 0) {
        return windowStart;
    }
    // A sign between the word before and the code ("failed, code") ends that word's phrase only
    // when it opens a clause of its own: a colon, a dash or a bracket.
    const std::u16string_view between =
        text.substr(all[at - 1].range.end(), all[at].range.location - all[at - 1].range.end());
    if (between.find_first_of(u":([—–") != std::u16string_view::npos) {
        return true;
    }
    return SecretWords::inSentence(words, at - 1).copula;
}

// The word nearest a number on one side that is a code or names one secret: from words[from] on, a
// word further each `step`, over no more than mostBetween words that may stand between; and whether
// a joining word stood between.
struct Near {
    std::size_t at;
    bool code;
    bool joined;
};
std::optional<Near> nearestCode(const std::vector<std::u16string>& words, std::ptrdiff_t from,
                                std::ptrdiff_t step) {
    bool joined = false;
    for (std::size_t walked = 0; walked <= mostBetween && from >= 0 && from < std::ssize(words);
         ++walked, from += step) {
        const auto at = static_cast<std::size_t>(from);
        const auto word = SecretWords::inSentence(words, at);
        if (word.code || word.oneSignInSecret) {
            return Near{at, word.code, joined};
        }
        if (!word.inPhrase) {
            return std::nullopt;
        }
        joined = joined || word.copula;
    }
    return std::nullopt;
}

// Whether three digits stand together anywhere, as every code's groups do.
bool holdsThreeDigits(std::u16string_view text) {
    std::size_t run = 0;
    for (const char16_t unit : text) {
        run = isDigit(unit) ? run + 1 : 0;
        if (run == 3) {
            return true;
        }
    }
    return false;
}

bool isLetterOrNumber(char16_t unit) {
    return isLetterOrDigit(unit) || Text::isNumber(unit);
}

// A code's shape at `at`: up to three capitals and a hyphen, then four to eight digits or two groups
// of three; not after a letter, a number or ".:/+-", nor before a letter, a number, or ".:/-" and a
// number (a date, a time, a version). A script written without spaces may touch it.
std::optional<std::size_t> codeAt(std::u16string_view text, std::size_t at) {
    if (at > 0) {
        const char16_t before = text[at - 1];
        if ((isLetterOrNumber(before) && !isCjk(before)) ||
            std::u16string_view(u".:/+-").find(before) != std::u16string_view::npos) {
            return std::nullopt;
        }
    }
    const auto endsThere = [&](std::size_t end) {
        if (end == text.size()) {
            return true;
        }
        const char16_t after = text[end];
        if (isLetterOrNumber(after) && !isCjk(after)) {
            return false;
        }
        return !(std::u16string_view(u".:/-").find(after) != std::u16string_view::npos &&
                 end + 1 < text.size() && Text::isNumber(text[end + 1]));
    };
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t end = from;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
        }
        return end - from;
    };
    const auto numberAt = [&](std::size_t from) -> std::optional<std::size_t> {
        const std::size_t digits = digitsFrom(from);
        for (std::size_t length = std::min<std::size_t>(digits, 8); length >= 4; --length) {
            if (endsThere(from + length)) {
                return from + length;
            }
        }
        if (digits == 3 && from + 7 <= text.size() && (text[from + 3] == u' ' || text[from + 3] == u'-') &&
            digitsFrom(from + 4) >= 3 && endsThere(from + 7)) {
            return from + 7;
        }
        return std::nullopt;
    };
    std::size_t capitals = 0;
    while (capitals < 3 && at + capitals < text.size() && text[at + capitals] >= u'A' &&
           text[at + capitals] <= u'Z') {
        ++capitals;
    }
    if (capitals > 0 && at + capitals < text.size() && text[at + capitals] == u'-') {
        if (const auto end = numberAt(at + capitals + 1)) {
            return end;
        }
    }
    return isDigit(text[at]) ? numberAt(at) : std::nullopt;
}

bool isNumber(std::u16string_view text, const std::vector<Word>& words) {
    return words.empty() ||
           std::ranges::all_of(slice(text, words.front().range), [](char16_t unit) { return isDigit(unit); });
}

// Whether the number [location, end) is a code by the words around it. A number between numbers, or
// at an end of the text, is none: no word of the phrase is a number.
bool isCodeByItsWords(std::u16string_view text, Utf16Range number) {
    if (isNumber(text, wordsBefore(text, number.location, 1)) &&
        isNumber(text, wordsFrom(text, number.end(), 1))) {
        return false;
    }
    std::vector<Word> all = wordsBefore(text, number.location, wordsAround);
    const std::size_t before = all.size();
    const bool windowStart = before < wordsAround;
    for (const Word& word : wordsFrom(text, number.location, wordsAround + 2)) {
        all.push_back(word);
    }
    // The first word that ends past the number's start.
    const auto first =
        std::ranges::find_if(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(),
                             [&](const Word& word) { return word.range.end() > number.location; });
    if (first == all.end()) {
        return false;
    }
    std::vector<std::u16string> words;
    words.reserve(all.size());
    for (const Word& word : all) {
        words.push_back(SecretVocabulary::folded(text.substr(word.range.location, word.range.length)));
    }
    const auto at = static_cast<std::size_t>(first - all.begin());
    // The code before the number; else after it, only one that signing in qualifies.
    bool code = false;
    if (const auto near = nearestCode(words, static_cast<std::ptrdiff_t>(at) - 1, -1)) {
        code = near->code ? SecretWords::inSentence(words, near->at).qualifiedCode ||
                                beginsPhrase(words, near->at, text, all, windowStart)
                          : near->joined;
    }
    std::size_t last = at;
    while (last < all.size() && all[last].range.location < number.end()) {
        ++last;
    }
    if (const auto near = code ? std::nullopt : nearestCode(words, static_cast<std::ptrdiff_t>(last), 1)) {
        code = near->code ? SecretWords::inSentence(words, near->at).qualifiedCode : near->joined;
    }
    return code;
}

} // namespace

std::vector<Utf16Range> find(std::u16string_view text) {
    if (!holdsThreeDigits(text)) {
        return {};
    }
    std::vector<Utf16Range> found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (!isDigit(unit) && !(unit >= u'A' && unit <= u'Z')) {
            continue;
        }
        const auto end = codeAt(text, at);
        if (!end) {
            continue;
        }
        const Utf16Range number{at, *end - at};
        if (isCodeByItsWords(text, number) && !SecretValues::measures(text, number)) {
            found.push_back(number);
        }
        at = *end - 1;
    }
    return found;
}

} // namespace marlet::OneTimeCodes
