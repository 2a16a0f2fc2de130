/*
 * Scans text once from left to right and collects, in order and without overlap, the ranges of
 * keys, web tokens and card numbers recognised by shape alone. A table of possible first units and
 * a word-boundary test discard most positions cheaply before one matcher is chosen by the unit or
 * prefix found there. The matchers return the end of what they found, or their own start position
 * for no match, and the scan resumes after a match. Private key marks are found separately, by two
 * functions that share one parser for the part after the opening words. No state is kept between
 * calls.
 */
#include "diagnostics/PublishedSecrets.hpp"

#include "diagnostics/SecretForms.hpp"
#include "diagnostics/SecretUnits.hpp"

#include <algorithm>
#include <array>
#include <unicode/uchar.h>

namespace marlet::PublishedSecrets {
namespace {

using platform::Utf16Range;

bool isWordUnit(char16_t unit) {
    return SecretUnits::isLetterOrDigit(unit) || SecretUnits::is(unit, SecretUnits::mark) || unit == u'_';
}

bool isAsciiAlphanumeric(char16_t unit) {
    return SecretUnits::is(unit, SecretUnits::ascii);
}

// Without this test, the tail of a longer word or number could be taken for a secret that begins
// in its middle.
bool atBoundary(std::u16string_view text, std::size_t at) {
    return at == 0 || !isWordUnit(text[at - 1]);
}

// The least and most counts leave out the prefix. For "AKIA", with 16 for both, 16 fitting units
// end the match at `at` + 20, and 15 give `at`, which means no match.
std::size_t shapeEnd(std::u16string_view text, std::size_t at, const KeyShape& shape) {
    std::size_t end = at + shape.prefix.size();
    const auto belongs = [&](char16_t unit) {
        const bool lowercase = unit >= u'a' && unit <= u'z';
        return (isAsciiAlphanumeric(unit) && (shape.lettersLowercase || !lowercase)) ||
               shape.extraUnits.find(unit) != std::u16string_view::npos;
    };
    while (end < text.size() && belongs(text[end]) &&
           (shape.most == 0 || end - at - shape.prefix.size() < shape.most)) {
        ++end;
    }
    return end - at - shape.prefix.size() >= shape.least ? end : at;
}

bool isWebTokenUnit(char16_t unit) {
    return isAsciiAlphanumeric(unit) || unit == u'_' || unit == u'-';
}

// The first part is counted after the prefix, so it takes at least 11 units with "eyJ". A dot must
// follow the first two parts and is stepped over; the third ends at the first unit that does not
// belong.
std::size_t webTokenEnd(std::u16string_view text, std::size_t at) {
    std::size_t end = at + webTokenPrefix.size();
    for (int part = 0; part < 3; ++part) {
        const std::size_t from = end;
        while (end < text.size() && isWebTokenUnit(text[end])) {
            ++end;
        }
        if (end - from < webTokenPart || (part < 2 && (end == text.size() || text[end] != u'.'))) {
            return at;
        }
        end += part < 2 ? 1 : 0;
    }
    return end;
}

// 13 to 19 digits that pass the Luhn check.
bool passesLuhn(std::u16string_view number) {
    std::vector<int> digits;
    for (const char16_t unit : number) {
        // Blanks and hyphens have no digit value and drop out here, so a number written in groups
        // gives the same sum.
        if (const int value = u_charDigitValue(unit); value >= 0) {
            digits.push_back(value);
        }
    }
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Every second digit from the right is doubled, and a two-digit result is reduced to the
        // sum of its digits: 8 gives 16, then 7.
        const int digit = doubled ? (*it * 2 > 9 ? *it * 2 - 9 : *it * 2) : *it;
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

// A card's number from `at`: the most digits, one blank or hyphen apart at the most, that end at a
// word's boundary, 13 at the least; its end, or `at` when none. Written in groups, its first has four
// digits, as every issuer prints them: "967 2005-12-27 07" is a version and a date.
std::size_t cardEnd(std::u16string_view text, std::size_t at) {
    // Entry n - 1 holds the position just after the n-th digit, which lets the search below step
    // back a digit at a time without parsing again.
    std::array<std::size_t, 19> digitEnds{};
    std::size_t digits = 0;
    std::size_t firstGroup = 0;
    for (std::size_t end = at; end < text.size() && digits < digitEnds.size();) {
        if (!SecretUnits::isDigit(text[end])) {
            break;
        }
        digitEnds[digits++] = ++end;
        // A separator is passed only when a digit follows at once, so two blanks in a row end the
        // number.
        if (end + 1 < text.size() && (text[end] == u' ' || text[end] == u'-') &&
            SecretUnits::isDigit(text[end + 1])) {
            firstGroup = firstGroup == 0 ? digits : firstGroup;
            ++end;
        }
    }
    if (firstGroup != 0 && firstGroup != 4) {
        return at;
    }
    // Steps back to the longest count that ends cleanly. With four groups of four and then "
    // 12ab", 18 and 17 digits are refused because a word unit follows, and 16 are accepted.
    for (std::size_t count = digits; count >= 13; --count) {
        const std::size_t end = digitEnds[count - 1];
        if (end == text.size() || !isWordUnit(text[end])) {
            return end;
        }
    }
    return at;
}

char16_t asciiUpper(char16_t unit) {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

// `at` must not lie past the end of the text, or the unsigned subtraction wraps. Only the text is
// raised to capitals, so the pattern has to be in capitals already.
bool startsWithIgnoringCase(std::u16string_view text, std::size_t at, std::u16string_view uppercase) {
    return text.size() - at >= uppercase.size() &&
           std::ranges::equal(text.substr(at, uppercase.size()), uppercase,
                              [](char16_t a, char16_t b) { return asciiUpper(a) == b; });
}

// After a mark's label ("RSA ", "OPENSSH ", "PGP "), "PRIVATE KEY-----" or "PRIVATE KEY BLOCK-----": the
// mark's end.
std::optional<std::size_t> markTail(std::u16string_view text, std::size_t at) {
    // The run takes in the label and the key words together, so the words are then compared
    // backwards from its end. In "RSA PRIVATE KEY-----" the run is 15 units long, the words start
    // at its fifth unit, and the mark ends 20 units after `at`.
    std::size_t label = at;
    while (label < text.size() && (isAsciiAlphanumeric(text[label]) || text[label] == u' ')) {
        ++label;
    }
    for (const std::u16string_view words : SecretForms::privateKeyWords) {
        const std::u16string_view kept = words.substr(0, words.size() - 5); // "PRIVATE KEY"
        if (label - at >= kept.size() && startsWithIgnoringCase(text, label - kept.size(), kept) &&
            text.substr(label).starts_with(u"-----")) {
            return label + 5;
        }
    }
    return std::nullopt;
}

// The units a published shape or a card's number begins with.
constexpr std::array<bool, 128> mayBegin = [] {
    // Built at compile time from the shapes, so a new shape is let through without a change here.
    // Its prefix must begin with an ASCII unit, since that unit is the index.
    std::array<bool, 128> units{};
    for (const KeyShape& shape : keyShapes) {
        units[shape.prefix.front()] = true;
    }
    units[webTokenPrefix.front()] = true;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        units[digit] = true;
    }
    return units;
}();

} // namespace

std::vector<Utf16Range> find(std::u16string_view text) {
    std::vector<Utf16Range> found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (unit < 128 ? !mayBegin[unit] : !SecretUnits::isDigit(unit)) {
            continue;
        }
        if (!atBoundary(text, at)) {
            continue;
        }
        std::size_t end = at;
        if (SecretUnits::isDigit(unit)) {
            end = cardEnd(text, at);
            if (end > at && !passesLuhn(text.substr(at, end - at))) {
                // A number that fails the check is skipped whole, so its later groups are not
                // tried as starts of their own.
                at = end - 1;
                continue;
            }
        } else if (text.substr(at).starts_with(webTokenPrefix)) {
            end = webTokenEnd(text, at);
        } else {
            // The first prefix that fits decides, even if too few units follow it. A prefix that
            // extends another one would have to stand before it in the table.
            for (const KeyShape& shape : keyShapes) {
                if (text.substr(at).starts_with(shape.prefix)) {
                    end = shapeEnd(text, at, shape);
                    break;
                }
            }
        }
        if (end > at) {
            found.push_back({at, end - at});
            // The loop's own increment then lands on the unit right after the match.
            at = end - 1;
        }
    }
    return found;
}

std::optional<std::size_t> privateKeyBeginAt(std::u16string_view text, std::size_t at) {
    constexpr std::u16string_view begin = u"-----BEGIN ";
    return startsWithIgnoringCase(text, at, begin) ? markTail(text, at + begin.size()) : std::nullopt;
}

std::optional<Utf16Range> privateKeyEnd(std::u16string_view text, std::size_t from) {
    constexpr std::u16string_view end = u"-----END ";
    // The search moves on by one unit, not five, because a longer run of hyphens may precede the
    // mark: in "------END " it begins at the second hyphen.
    for (std::size_t at = text.find(u"-----", from); at != std::u16string_view::npos;
         at = text.find(u"-----", at + 1)) {
        if (!startsWithIgnoringCase(text, at, end)) {
            continue;
        }
        // The label is not compared with that of the opening mark, so the first well-formed end
        // mark is returned, whatever kind of key it names.
        if (const auto tail = markTail(text, at + end.size())) {
            return Utf16Range{at, *tail - at};
        }
    }
    return std::nullopt;
}

} // namespace marlet::PublishedSecrets
