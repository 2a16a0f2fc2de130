/*
 * Tests short UTF-16 views for fixed shapes by moving an index forward, without allocating. Two
 * small scanners, one for blanks and one for a given class of units, return where a run ends, and
 * an unchanged index means an empty run. The public functions chain them: a run, then the sign or
 * separator that has to follow it. Nothing is stored between calls, so they may come in any order.
 */
#include "diagnostics/SecretShapes.hpp"

#include "diagnostics/SecretUnits.hpp"

namespace marlet::SecretShapes {
namespace {

using namespace SecretUnits;

bool isPairKeyUnit(char16_t unit) {
    return isLetterOrDigit(unit) || unit == u'_' || unit == u'.' || unit == u'%' || unit == u'-';
}

std::size_t blanksFrom(std::u16string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    return at;
}

std::size_t runFrom(std::u16string_view text, std::size_t at, bool (*belongs)(char16_t)) {
    while (at < text.size() && belongs(text[at])) {
        ++at;
    }
    return at;
}

// A pair's sign at `at`: "=", "＝", "：", or ":" and a blank.
bool signAt(std::u16string_view text, std::size_t at) {
    if (at >= text.size()) {
        return false;
    }
    const char16_t unit = text[at];
    return unit == u'=' || unit == u'＝' || unit == u'：' ||
           (unit == u':' && at + 1 < text.size() && isBlank(text[at + 1]));
}

// "hh:mm:ss" at the start of `text`.
bool startsWithTime(std::u16string_view text) {
    return text.size() >= 8 && isAsciiDigit(text[0]) && isAsciiDigit(text[1]) && text[2] == u':' &&
           isAsciiDigit(text[3]) && isAsciiDigit(text[4]) && text[5] == u':' && isAsciiDigit(text[6]) &&
           isAsciiDigit(text[7]);
}

// The time, a blank, and the marks of warning with theirs that a log line begins with.
std::size_t logHeadLength(std::u16string_view text) {
    std::size_t at = 0;
    if (startsWithTime(text) && text.size() > 8 && text[8] == u' ') {
        // In "12:30:45 ⚠ net" the time fills 0 to 7 and the blank is 8, so marks are looked for
        // from 9.
        at = 9;
    }
    while (at < text.size() && (text[at] == u'⚠' || text[at] == u'⛔')) {
        std::size_t next = at + 1;
        next += next < text.size() && text[next] == u'\uFE0F' ? 1 : 0;
        // A mark counts only together with its blank; otherwise the head ends before the mark,
        // since `at` has not moved yet.
        if (next >= text.size() || text[next] != u' ') {
            break;
        }
        at = next + 1;
    }
    return at;
}

bool isAreaUnit(char16_t unit) {
    return isLetterOrDigit(unit) || unit == u'/' || unit == u'_' || unit == u'-';
}

bool isWordUnit(char16_t unit) {
    return isLetterOrDigit(unit) || is(unit, mark) || unit == u'_';
}

} // namespace

bool pairFollows(std::u16string_view ahead, std::size_t words) {
    // With two words allowed, "Session ID: x" ends its first run at 7, finds no sign, goes on at
    // 8, and the run that ends at 10 has ":" and a blank. With one word allowed it is refused.
    std::size_t at = blanksFrom(ahead, 0);
    for (std::size_t word = 0; word < words; ++word) {
        const std::size_t end = runFrom(ahead, at, isPairKeyUnit);
        if (end == at) {
            return false;
        }
        if (signAt(ahead, blanksFrom(ahead, end))) {
            return true;
        }
        // Words are one space apart: a tab or a second space ends the key, though several blanks
        // may stand before the sign.
        if (end + 1 >= ahead.size() || ahead[end] != u' ' || !isPairKeyUnit(ahead[end + 1])) {
            return false;
        }
        at = end + 1;
    }
    return false;
}

bool keyAndEquals(std::u16string_view ahead) {
    const std::size_t end = runFrom(ahead, 0, [](char16_t unit) {
        return isLetterOrDigit(unit) || unit == u'_' || unit == u'.' || unit == u'-';
    });
    const std::size_t sign = blanksFrom(ahead, end);
    // "password=x" passes with its sign at 8. A sign at the text's end, a doubled "==" or a space
    // after the sign is refused.
    return end > 0 && sign < ahead.size() && ahead[sign] == u'=' && sign + 1 < ahead.size() &&
           ahead[sign + 1] != u'=' && !isSpace(ahead[sign + 1]);
}

bool isLineHead(std::u16string_view before) {
    const std::size_t head = logHeadLength(before);
    const auto blanksToEnd = [&](std::size_t from) { return blanksFrom(before, from) == before.size(); };
    // An empty text passes here: the key then stands at the very start of its line.
    if (blanksToEnd(head)) {
        return true;
    }
    // The area: a letter, then up to four words of what areas are written of, and ": ".
    if (head >= before.size() || !isLetter(before[head])) {
        return false;
    }
    std::size_t end = runFrom(before, head, isAreaUnit);
    // The first run is word one, so at most three more are taken. "voice call: " has its ":" at 10
    // and the blank at 11 as its last unit.
    for (std::size_t word = 1;
         word < 4 && end + 1 < before.size() && before[end] == u' ' && isAreaUnit(before[end + 1]); ++word) {
        end = runFrom(before, end + 1, isAreaUnit);
    }
    return end + 1 < before.size() && before[end] == u':' && before[end + 1] == u' ' && blanksToEnd(end + 2);
}

std::optional<std::size_t> slashedAreaLength(std::u16string_view line) {
    const std::size_t head = logHeadLength(line);
    if (head >= line.size() || line[head] > 0x7F || !isLetter(line[head])) {
        return std::nullopt;
    }
    std::size_t end = runFrom(line, head + 1, [](char16_t unit) { return isWordUnit(unit) || unit == u'-'; });
    bool slashed = false;
    while (end + 1 < line.size() && line[end] == u'/' &&
           (isWordUnit(line[end + 1]) || line[end + 1] == u'-')) {
        end = runFrom(line, end + 1, [](char16_t unit) { return isWordUnit(unit) || unit == u'-'; });
        slashed = true;
    }
    // The length counts from the line's start, head included: "12:30:45 account/session:" gives
    // 24. "account:" has no slash and gives none.
    return slashed && end < line.size() && line[end] == u':' ? std::optional(end) : std::nullopt;
}

std::optional<std::size_t> codeGroupEnd(std::u16string_view text, std::size_t at) {
    std::size_t end = at;
    std::size_t digits = 0;
    std::size_t groups = 0;
    char16_t separator = 0;
    while (true) {
        std::size_t run = end;
        // A fifth digit is read only to tell that the run is too long.
        while (run < text.size() && isDigit(text[run]) && run - end < 5) {
            ++run;
        }
        if (run == end || run - end > 4 || (run < text.size() && isLetter(text[run]))) {
            break;
        }
        digits += run - end;
        ++groups;
        end = run;
        if (end + 1 >= text.size() || (text[end] != u' ' && text[end] != u'-') || !isDigit(text[end + 1])) {
            break;
        }
        // A code's groups are apart by one sign; groups a blank and a hyphen part are a version and a
        // date ("967 2005-12-27").
        if (separator != 0 && text[end] != separator) {
            return std::nullopt;
        }
        separator = text[end];
        ++end;
    }
    // "1 2" has two groups but only two digits, and "4821" is a single group: both give none.
    if (groups < 2 || digits < 4) {
        return std::nullopt;
    }
    return end;
}

} // namespace marlet::SecretShapes
