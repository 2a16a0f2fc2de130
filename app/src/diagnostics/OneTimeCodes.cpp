#include "diagnostics/OneTimeCodes.hpp"

#include "diagnostics/SecretValues.hpp"
#include "diagnostics/SecretVocabulary.hpp"
#include "diagnostics/SecretWords.hpp"
#include "platform/foundation/Regex.hpp"

#include <algorithm>
#include <optional>

namespace marlet::OneTimeCodes {
namespace {

using platform::Regex;
using platform::Text;
using platform::Utf16Range;

// Most words a code's phrase holds between the code and its value.
constexpr std::size_t mostBetween = 5;

const Regex& codeShape() {
    static const Regex pattern = *Regex::compile(
        R"re((?<![[\p{L}\p{N}.:/+\-]--[\p{Han}\p{Hiragana}\p{Katakana}]])(?:[A-Z]{1,3}-)?)re"
        R"re((?:\p{Nd}{4,8}|\p{Nd}{3}[ \-]\p{Nd}{3}))re"
        R"re((?![[\p{L}\p{N}]--[\p{Han}\p{Hiragana}\p{Katakana}]]|[.:/\-]\p{N}))re");
    return pattern;
}

struct Token {
    Utf16Range range;
    std::u16string folded;
};

// The line's words as ICU cuts them, each folded; signs and blanks are no words.
std::vector<Token> tokens(std::u16string_view line) {
    std::vector<Token> found;
    const auto boundaries = Text::wordBoundaries(line);
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        const std::u16string_view piece = line.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]);
        const auto points = Text::codePoints(piece);
        if (std::ranges::none_of(points, [](char32_t c) { return Text::isLetter(c) || Text::isDecimalDigit(c); })) {
            continue;
        }
        found.push_back({{boundaries[i - 1], piece.size()}, SecretVocabulary::folded(piece)});
    }
    return found;
}

// Whether the code at words[at] begins its phrase: nothing before it, or a word that joins.
bool beginsPhrase(const std::vector<std::u16string>& words, std::size_t at, std::u16string_view line,
                  const std::vector<Token>& all) {
    if (at == 0) {
        return true;
    }
    // A sign between the word before and the code ("failed, code") ends that word's phrase only
    // when it opens a clause of its own: a colon, a dash or a bracket.
    const std::u16string_view between =
        line.substr(all[at - 1].range.end(), all[at].range.location - all[at - 1].range.end());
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
        run = Text::isDecimalDigit(unit) ? run + 1 : 0;
        if (run == 3) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<Utf16Range> find(std::u16string_view text) {
    if (!holdsThreeDigits(text)) {
        return {};
    }
    const auto numbers = codeShape().matchRanges(text);
    if (numbers.empty()) {
        return {};
    }
    const std::vector<Token> all = tokens(text);
    std::vector<std::u16string> words;
    for (const Token& token : all) {
        words.push_back(token.folded);
    }
    std::vector<Utf16Range> found;
    for (const Utf16Range& number : numbers) {
        const auto first = std::ranges::lower_bound(all, number.location + 1, {},
                                                    [](const Token& t) { return t.range.end(); });
        if (first == all.end() || SecretValues::measures(text, number)) {
            continue;
        }
        const auto at = static_cast<std::size_t>(first - all.begin());
        // The code before the number; else after it, only one that signing in qualifies.
        bool code = false;
        if (const auto before = nearestCode(words, static_cast<std::ptrdiff_t>(at) - 1, -1)) {
            code = before->code ? SecretWords::inSentence(words, before->at).qualifiedCode ||
                                      beginsPhrase(words, before->at, text, all)
                                : before->joined;
        }
        std::size_t last = at;
        while (last < all.size() && all[last].range.location < number.end()) {
            ++last;
        }
        if (const auto after =
                code ? std::nullopt : nearestCode(words, static_cast<std::ptrdiff_t>(last), 1)) {
            code = after->code ? SecretWords::inSentence(words, after->at).qualifiedCode : after->joined;
        }
        if (code) {
            found.push_back(number);
        }
    }
    return found;
}

} // namespace marlet::OneTimeCodes
