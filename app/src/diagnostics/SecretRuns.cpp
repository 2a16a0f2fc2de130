#include "diagnostics/SecretRuns.hpp"

#include "diagnostics/SecretUnits.hpp"

#include <algorithm>
#include <array>

namespace marlet::SecretRuns {
namespace {

constexpr std::u16string_view joiners = u"._+/-";

bool in(char16_t unit, std::uint16_t classes) {
    return unit < 128 && (SecretUnits::classesOf(unit) & classes) != 0;
}
bool isUpper(char16_t unit) {
    return in(unit, SecretUnits::upper);
}
bool isLower(char16_t unit) {
    return in(unit, SecretUnits::lower);
}
bool isAsciiDigit(char16_t unit) {
    return SecretUnits::isAsciiDigit(unit);
}
bool isAlphanumeric(char16_t unit) {
    return in(unit, SecretUnits::ascii);
}
bool isJoiner(char16_t unit) {
    return joiners.find(unit) != std::u16string_view::npos;
}
bool isVowel(char16_t unit) {
    return std::u16string_view(u"aeiouAEIOU").find(unit) != std::u16string_view::npos;
}

// The kind of a character a made string changes between: digit, capital, small letter.
int kindOf(char16_t unit) {
    return isAsciiDigit(unit) ? 0 : isUpper(unit) ? 1 : 2;
}

// Words written together with a number: each word of three letters or more, a capital only at its
// start, all but one with a vowel, and one run of digits at the most ("SkyBlue1", "Btn1Down"; not
// "Xkmq2Lpz").
bool isWordsTogether(std::u16string_view piece) {
    std::size_t digitRuns = 0;
    std::size_t vowelless = 0;
    for (std::size_t at = 0; at < piece.size();) {
        std::size_t end = at + 1;
        if (isAsciiDigit(piece[at])) {
            while (end < piece.size() && isAsciiDigit(piece[end])) {
                ++end;
            }
            ++digitRuns;
        } else {
            while (end < piece.size() && isLower(piece[end])) {
                ++end;
            }
            const std::u16string_view word = piece.substr(at, end - at);
            if (word.size() < 3) {
                return false;
            }
            vowelless +=
                std::ranges::any_of(word, [](char16_t unit) { return isVowel(unit) || unit == u'y'; }) ? 0
                                                                                                       : 1;
        }
        at = end;
    }
    return digitRuns <= 1 && vowelless <= 1;
}

bool pieceLooksRandom(std::u16string_view piece) {
    const bool upper = std::ranges::any_of(piece, isUpper);
    const bool lower = std::ranges::any_of(piece, isLower);
    const bool digit = std::ranges::any_of(piece, isAsciiDigit);
    // A digest: hex digits and letters both; digits alone are a number, which a card's rule reads.
    if (piece.size() >= 16 && digit && (upper || lower) &&
        std::ranges::all_of(piece, [](char16_t unit) { return in(unit, SecretUnits::hex); })) {
        return true;
    }
    const bool longEnough = piece.size() >= 12 || (piece.size() >= 8 && upper && lower);
    if (!longEnough || !digit || !(upper || lower) || isWordsTogether(piece)) {
        return false;
    }
    std::size_t changes = 0;
    for (std::size_t i = 1; i < piece.size(); ++i) {
        changes += kindOf(piece[i]) != kindOf(piece[i - 1]) ? 1 : 0;
    }
    // Words written together change kind at each capital too ("MacBookPro18"), but keep the vowels of
    // words; a made string has few, or changes nearly everywhere.
    const auto letters =
        std::ranges::count_if(piece, [](char16_t unit) { return isUpper(unit) || isLower(unit); });
    const auto vowels = std::ranges::count_if(piece, isVowel);
    const std::size_t gaps = piece.size() - 1;
    return changes * 2 >= gaps &&
           (static_cast<std::size_t>(vowels) * 10 < static_cast<std::size_t>(letters) * 3 ||
            changes * 4 >= gaps * 3);
}

// Whether "=" at `at` is base64's padding: it ends the run, with the "=" after it.
bool isPadding(std::u16string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && text[end] == u'=') {
        ++end;
    }
    return end == text.size() || !(isAlphanumeric(text[end]) || isJoiner(text[end]));
}

// A-Z, a-z, 0-9 and the joiners, looked up once per unit.
constexpr std::array<bool, 128> pieceUnits = [] {
    std::array<bool, 128> units{};
    for (char16_t unit = 0; unit < 128; ++unit) {
        units[unit] = (SecretUnits::detail::asciiClasses[unit] & SecretUnits::ascii) != 0 ||
                      joiners.find(unit) != std::u16string_view::npos;
    }
    return units;
}();

bool isRunUnit(std::u16string_view text, std::size_t at) {
    const char16_t unit = text[at];
    return unit < 128 && (pieceUnits[unit] || (unit == u'=' && isPadding(text, at)));
}

// Whether an escape begins the run at `at`: "%3D", "\\u0022", "\\n". Such a run is read where the
// escapes are taken back (SecretTextView), as the escape's units and the run's are one there.
bool escapeBegins(std::u16string_view text, std::size_t at) {
    const auto hexRun = [&](std::size_t from, std::size_t count) {
        return from + count <= text.size() &&
               std::ranges::all_of(text.substr(from, count),
                                   [](char16_t unit) { return in(unit, SecretUnits::hex); });
    };
    if (at == 0) {
        return false;
    }
    if (text[at - 1] == u'%') {
        return hexRun(at, 2);
    }
    return text[at - 1] == u'\\' &&
           ((text[at] == u'u' && (hexRun(at + 1, 4) || (at + 1 < text.size() && text[at + 1] == u'{'))) ||
            std::u16string_view(u"ntr").find(text[at]) != std::u16string_view::npos);
}

} // namespace

bool isUuid(std::u16string_view run) {
    if (run.size() != 36) {
        return false;
    }
    for (std::size_t at = 0; at < run.size(); ++at) {
        const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
        if (dash ? run[at] != u'-' : !in(run[at], SecretUnits::hex)) {
            return false;
        }
    }
    return true;
}

bool looksRandom(std::u16string_view run) {
    bool random = false;
    std::size_t begin = 0;
    for (std::size_t at = 0; at <= run.size() && !random; ++at) {
        if (at == run.size() || isJoiner(run[at]) || run[at] == u'=') {
            random = pieceLooksRandom(run.substr(begin, at - begin));
            begin = at + 1;
        }
    }
    return random && !isUuid(run);
}

std::vector<platform::Utf16Range> madeRuns(std::u16string_view text) {
    std::vector<platform::Utf16Range> runs;
    for (std::size_t at = 0; at < text.size();) {
        if (!isRunUnit(text, at)) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && isRunUnit(text, end)) {
            ++end;
        }
        if (escapeBegins(text, at)) {
            at = end;
            continue;
        }
        // A run inside a word of other letters ("ü" next to it) is a part of that word.
        const bool inWord = (at > 0 && SecretUnits::isLetter(text[at - 1])) ||
                            (end < text.size() && SecretUnits::isLetter(text[end]));
        std::size_t first = at;
        std::size_t last = end;
        while (first < last && !isAlphanumeric(text[first])) {
            ++first;
        }
        while (last > first && !isAlphanumeric(text[last - 1]) && text[last - 1] != u'=') {
            --last;
        }
        // Eight characters at the least: the shortest piece that may look made.
        if (!inWord && last - first >= 8 && looksRandom(text.substr(first, last - first))) {
            runs.push_back({first, last - first});
        }
        at = end;
    }
    return runs;
}

} // namespace marlet::SecretRuns
