#include "feedback/FeedbackLogTokens.hpp"

#include "feedback/FeedbackLogSanitizerPatterns.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace marlet::FeedbackLogTokens {
namespace {

using Patterns = FeedbackLogSanitizerPatterns;

constexpr std::u16string_view joiners = u"._+/=-";
constexpr std::u16string_view digits = u"0123456789";
constexpr std::u16string_view capitals = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::u16string_view smallLetters = u"abcdefghijklmnopqrstuvwxyz";
constexpr std::u16string_view hexDigits = u"0123456789abcdefABCDEF";
constexpr std::u16string_view vowelLetters = u"aeiouAEIOU";

// Which of the sets above each ASCII unit is in, looked up once per unit: a line is read unit by unit.
enum Set : std::uint8_t {
    digitSet = 1,
    capitalSet = 2,
    smallSet = 4,
    hexSet = 8,
    vowelSet = 16,
    joinerSet = 32
};
constexpr std::array<std::uint8_t, 128> setsOfUnits = [] {
    std::array<std::uint8_t, 128> sets{};
    const std::pair<std::u16string_view, Set> named[] = {{digits, digitSet},       {capitals, capitalSet},
                                                         {smallLetters, smallSet}, {hexDigits, hexSet},
                                                         {vowelLetters, vowelSet}, {joiners, joinerSet}};
    for (const auto& [units, set] : named) {
        for (const char16_t unit : units) {
            sets[unit] |= set;
        }
    }
    return sets;
}();

bool in(unsigned sets, char16_t unit) {
    return unit < setsOfUnits.size() && (setsOfUnits[unit] & sets) != 0;
}
bool isHex(char c) {
    return in(hexSet, static_cast<unsigned char>(c));
}
bool isUpper(char c) {
    return in(capitalSet, static_cast<unsigned char>(c));
}
bool isLower(char c) {
    return in(smallSet, static_cast<unsigned char>(c));
}
bool isDigit(char c) {
    return in(digitSet, static_cast<unsigned char>(c));
}

// The kind of a character a made string changes between: digit, capital, small letter.
enum class Kind { digit, capital, small };
Kind kindOf(char c) {
    return isDigit(c) ? Kind::digit : isUpper(c) ? Kind::capital : Kind::small;
}

bool looksRandom(std::string_view piece) {
    const bool upper = std::ranges::any_of(piece, isUpper);
    const bool lower = std::ranges::any_of(piece, isLower);
    const bool digit = std::ranges::any_of(piece, isDigit);
    if (piece.size() >= 16 && digit && std::ranges::all_of(piece, isHex)) {
        return true;
    }
    const bool longEnough = piece.size() >= 12 || (piece.size() >= 8 && upper && lower);
    if (!longEnough || !digit || !(upper || lower)) {
        return false;
    }
    std::size_t changes = 0;
    for (std::size_t i = 1; i < piece.size(); ++i) {
        changes += kindOf(piece[i]) != kindOf(piece[i - 1]) ? 1 : 0;
    }
    // Words written together change kind at each capital too ("MacBookPro18"), but keep the vowels of
    // words; a made string has few, or changes nearly everywhere.
    const auto letters = std::ranges::count_if(piece, [](char c) { return isUpper(c) || isLower(c); });
    const auto vowels =
        std::ranges::count_if(piece, [](char c) { return in(vowelSet, static_cast<unsigned char>(c)); });
    const std::size_t gaps = piece.size() - 1;
    return changes * 2 >= gaps && (vowels * 10 < letters * 3 || changes * 4 >= gaps * 3);
}

const std::optional<std::string> token = "<token>";

bool isAlphanumeric(char16_t unit) {
    return in(digitSet | capitalSet | smallSet, unit);
}

bool isPieceUnit(char16_t unit) {
    return in(digitSet | capitalSet | smallSet | joinerSet, unit);
}

} // namespace

std::optional<std::string> longRun(const std::string& text) {
    if (Patterns::get().uuid.matchesWhole(std::string_view(text))) {
        return std::nullopt;
    }
    std::string bare = text;
    std::erase(bare, '=');
    const bool hex = std::ranges::all_of(bare, isHex);
    const bool upper = std::ranges::any_of(bare, isUpper);
    const bool lower = std::ranges::any_of(bare, isLower);
    const bool digit = std::ranges::any_of(bare, isDigit);
    return (upper && lower ? hex || digit : hex) ? token : std::nullopt;
}

std::optional<std::string> piecesRun(const std::string& text) {
    // The shape of its pieces first: most runs are words, and the pattern costs more than the look.
    bool random = false;
    std::size_t begin = 0;
    for (std::size_t at = 0; at <= text.size() && !random; ++at) {
        if (at == text.size() || in(joinerSet, static_cast<unsigned char>(text[at]))) {
            random = looksRandom(std::string_view(text).substr(begin, at - begin));
            begin = at + 1;
        }
    }
    return random && !Patterns::get().uuid.matchesWhole(std::string_view(text)) ? token : std::nullopt;
}

std::vector<platform::Utf16Range> pieceRuns(std::u16string_view line) {
    std::vector<platform::Utf16Range> runs;
    for (std::size_t at = 0; at < line.size();) {
        if (!isPieceUnit(line[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && isPieceUnit(line[end])) {
            ++end;
        }
        // A run inside a word of other letters ("ü" next to it) is a part of that word.
        const bool inWord = (at > 0 && platform::Text::isLetter(line[at - 1])) ||
                            (end < line.size() && platform::Text::isLetter(line[end]));
        std::size_t first = at;
        std::size_t last = end;
        while (first < last && !isAlphanumeric(line[first])) {
            ++first;
        }
        while (last > first && !isAlphanumeric(line[last - 1]) && line[last - 1] != u'=') {
            --last;
        }
        if (!inWord && last > first) {
            runs.push_back({first, last - first});
        }
        at = end;
    }
    return runs;
}

} // namespace marlet::FeedbackLogTokens
