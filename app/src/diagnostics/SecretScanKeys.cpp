// The key before a sign or a value: quoted, a subscript's, written apart, cut by a line wrap; and
// where it stands on its line.
#include "diagnostics/SecretScan.hpp"
#include "diagnostics/SecretShapes.hpp"
#include "diagnostics/SecretUnits.hpp"

#include <algorithm>

namespace marlet {
namespace SecretScanKeys {
namespace {

using platform::Text;

bool isAsciiQuote(char16_t unit) {
    return unit == u'"' || unit == u'\'' || unit == u'`';
}

// Two or more parts a comma parts that read as names of places: capitalised words and numbers.
bool isPlaceName(std::u16string_view part) {
    if (part.empty() || part.size() > 60 || part.find_first_of(u":=") != std::u16string_view::npos) {
        return false;
    }
    bool wordStart = true;
    for (const char16_t unit : part) {
        if (unit == u' ') {
            wordStart = true;
            continue;
        }
        if (wordStart && !SecretUnits::is(unit, SecretUnits::upper) && !SecretUnits::isDigit(unit)) {
            return false;
        }
        wordStart = false;
    }
    return true;
}

bool isAddress(std::u16string_view text) {
    std::size_t parts = 0;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t to = std::min(text.find(u',', from), text.size());
        if (!isPlaceName(Text::trimmed(text.substr(from, to - from)))) {
            return false;
        }
        ++parts;
        from = to + 1;
    }
    return parts >= 2;
}

bool isPostalCode(std::u16string_view value) {
    return !value.empty() && std::ranges::all_of(value, [](char16_t unit) {
        return SecretUnits::isDigit(unit) || unit == u' ' || unit == u'-';
    });
}

} // namespace
} // namespace SecretScanKeys

// The secret's key that ends before `at` (blanks between): quoted as a whole, a subscript's (PHP's array
// append "apikey[]" too), or as SecretWords::keyEndingAt reads it. A word after "=" or ":" is a value,
// not a part of the key ("token_type=bearer expires_in=").
std::optional<SecretScan::Key> SecretScan::secretKeyBefore(std::size_t at, SecretWords::After after) const {
    std::u16string_view before = text_.substr(0, at);
    while (!before.empty() && SecretUnits::isSpace(before.back())) {
        before.remove_suffix(1);
    }
    // A subscript's key: "$config['db_password'] =", "params[token]=", "apikey[]=".
    if (before.ends_with(u"[]")) {
        before.remove_suffix(2);
    } else if (before.ends_with(u']')) {
        before.remove_suffix(1);
    }
    if (!before.empty() && SecretScanKeys::isAsciiQuote(before.back())) {
        const std::size_t close = before.size() - 1;
        std::optional<std::size_t> open = tokens_.quotePartner(close);
        if (open && *open > close) {
            open.reset();
        }
        if (!open) {
            const std::size_t line = tokens_.lineStart(close);
            const std::size_t found = before.substr(line, close - line).rfind(before.back());
            if (found == std::u16string_view::npos) {
                return std::nullopt;
            }
            open = line + found;
        }
        const std::u16string_view name = before.substr(*open + 1, close - *open - 1);
        const auto meaning = SecretWords::ofKey(name);
        if (!meaning.secret) {
            return std::nullopt;
        }
        return Key{{*open + 1, name.size()}, *open, meaning, name};
    }
    if (const auto key = SecretWords::keyEndingAt(before, after)) {
        const Utf16Range range{key->start, before.size() - key->start};
        return Key{range, key->start, key->meaning, slice(range)};
    }
    return wrappedKeyBefore(before, after);
}

// A key a line wrap cut, whose first words the text read before ended with: only words stand before
// the sign.
std::optional<SecretScan::Key> SecretScan::wrappedKeyBefore(std::u16string_view before,
                                                            SecretWords::After after) const {
    if (previousTail_.empty() || before.size() > SecretForms::lookAhead ||
        !std::ranges::all_of(before,
                             [](char16_t unit) { return unit == u' ' || SecretUnits::isKeyUnit(unit); })) {
        return std::nullopt;
    }
    const std::u16string joined = previousTail_ + u'\n' + std::u16string(before);
    const auto key = SecretWords::keyEndingAt(joined, after);
    if (!key || key->start > previousTail_.size()) {
        return std::nullopt;
    }
    return Key{{0, before.size()}, 0, key->meaning, before};
}

// Whether the key that starts at `keyStart` begins its line: what stands before it is the time,
// marks of warning and the area of a log line at the most.
bool SecretScan::beginsLine(std::size_t keyStart) const {
    const std::size_t start = tokens_.lineStart(keyStart);
    return keyStart - start <= SecretForms::lookAhead &&
           SecretShapes::isLineHead(text_.substr(start, keyStart - start));
}

std::optional<std::size_t> SecretScan::slashedAreaEnd(std::size_t lineStart) const {
    const auto length = SecretShapes::slashedAreaLength(ahead(lineStart));
    return length ? std::optional(lineStart + *length) : std::nullopt;
}

// Whether a value after the key that starts at `keyStart` is the postal code of an address: the
// address's parts stand before the key, on its line or the line before ("12 MG Road, Bengaluru,
// Karnataka, PIN: 560001"), or after the code ("PIN: 110001, New Delhi, Delhi").
bool SecretScan::isAddressCode(Utf16Range value, std::size_t keyStart) const {
    if (!SecretScanKeys::isPostalCode(slice(value))) {
        return false;
    }
    const std::size_t end = value.end();
    const std::size_t lineEnd = tokens_.lineEnd(end);
    const std::u16string_view after =
        platform::Text::trimmed(text_.substr(end, lineEnd - std::min(end, lineEnd)));
    return followsAddress(keyStart) ||
           (after.starts_with(u',') && SecretScanKeys::isAddress(after.substr(1)));
}

bool SecretScan::followsAddress(std::size_t keyStart) const {
    const std::size_t start = tokens_.lineStart(keyStart);
    std::u16string_view before = text_.substr(start, keyStart - start);
    before = before.substr(0, SecretUnits::withoutTrailingBlanks(before));
    if (before.ends_with(u',')) {
        before.remove_suffix(1);
    } else if (before.empty() && start > 0) {
        const std::size_t previous = tokens_.lineStart(start - 1);
        before = text_.substr(previous, start - 1 - previous);
    } else if (before.empty()) {
        before = previousLine_;
    } else {
        return false;
    }
    return SecretScanKeys::isAddress(before);
}

// The words a line ends with that may begin a key the next line ends: runs of what a key is written
// of, one blank apart, as many as a key has; none after a blank at the line's end, and none after "="
// or ":" (blanks between or not), which is a value.
std::u16string SecretScan::wordsAtTheEnd(std::u16string_view line) {
    std::size_t start = line.size();
    for (std::size_t words = 0; words < 4; ++words) {
        const std::size_t run = SecretWords::keyRunStart(line.substr(0, start));
        if (run == start) {
            break;
        }
        std::size_t sign = run;
        while (sign > 0 && SecretUnits::isBlank(line[sign - 1])) {
            --sign;
        }
        if (sign > 0 && SecretForms::isSignUnit(line[sign - 1])) {
            return {};
        }
        start = run;
        if (start < 2 || line[start - 1] != u' ' || line[start - 2] == u' ') {
            break;
        }
        --start;
    }
    return std::u16string(line.substr(start < line.size() && line[start] == u' ' ? start + 1 : start));
}

} // namespace marlet
