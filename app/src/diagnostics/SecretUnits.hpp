#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marlet::SecretUnits {

// What a UTF-16 unit is to the reading of a secret, one bit a class: ASCII from a table, the rest as
// ICU says (a surrogate is none of them), so a text is classed at the cost of a look-up per unit.
enum Class : std::uint16_t {
    blank = 1 << 0,     // a space or a tab
    lineBreak = 1 << 1, // U+000A to U+000D, U+0085, U+2028, U+2029
    space = 1 << 2,     // White_Space, line breaks included
    letter = 1 << 3,
    digit = 1 << 4, // a decimal digit of any script
    upper = 1 << 5, // the Uppercase property
    lower = 1 << 6, // the Lowercase property
    mark = 1 << 7,
    keyUnit = 1 << 8,   // what a key is written of: letters, digits, marks, "_", "-" and "."
    hex = 1 << 9,       // 0-9, a-f, A-F
    token68 = 1 << 10,  // what HTTP writes a credential of: A-Z, a-z, 0-9 and "-._~+/"
    ascii = 1 << 11,    // A-Z, a-z, 0-9
    madeSign = 1 << 12, // a sign programs make values of: "._~+/=-!@#$%^&*?"
};

namespace detail {
constexpr std::array<std::uint16_t, 128> asciiTable() {
    std::array<std::uint16_t, 128> table{};
    for (int unit = 0; unit < 128; ++unit) {
        std::uint16_t classes = 0;
        const bool isUpper = unit >= 'A' && unit <= 'Z';
        const bool isLower = unit >= 'a' && unit <= 'z';
        const bool isDigit = unit >= '0' && unit <= '9';
        const bool isHex = isDigit || (unit >= 'a' && unit <= 'f') || (unit >= 'A' && unit <= 'F');
        if (unit == ' ' || unit == '\t') {
            classes |= blank;
        }
        if (unit >= 0x0A && unit <= 0x0D) {
            classes |= lineBreak;
        }
        if ((unit >= 0x09 && unit <= 0x0D) || unit == ' ') {
            classes |= space;
        }
        if (isUpper || isLower) {
            classes |= letter | ascii | (isUpper ? upper : lower);
        }
        if (isDigit) {
            classes |= digit | ascii;
        }
        if (isUpper || isLower || isDigit || unit == '_' || unit == '-' || unit == '.') {
            classes |= keyUnit;
        }
        if (isHex) {
            classes |= hex;
        }
        if (isUpper || isLower || isDigit || unit == '-' || unit == '.' || unit == '_' || unit == '~' ||
            unit == '+' || unit == '/') {
            classes |= token68;
        }
        for (const char sign : std::string_view("._~+/=-!@#$%^&*?")) {
            classes |= unit == sign ? madeSign : 0;
        }
        table[static_cast<std::size_t>(unit)] = classes;
    }
    return table;
}
inline constexpr std::array<std::uint16_t, 128> asciiClasses = asciiTable();
std::uint16_t otherClasses(char16_t unit);
} // namespace detail

inline std::uint16_t classesOf(char16_t unit) {
    return unit < 128 ? detail::asciiClasses[unit] : detail::otherClasses(unit);
}

inline bool is(char16_t unit, std::uint16_t classes) {
    return (classesOf(unit) & classes) != 0;
}

inline bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}
inline bool isSpace(char16_t unit) {
    return is(unit, space);
}
inline bool isLineBreak(char16_t unit) {
    return is(unit, lineBreak);
}
inline bool isLetter(char16_t unit) {
    return is(unit, letter);
}
inline bool isDigit(char16_t unit) {
    return is(unit, digit);
}
inline bool isLetterOrDigit(char16_t unit) {
    return is(unit, letter | digit);
}
inline bool isKeyUnit(char16_t unit) {
    return is(unit, keyUnit);
}
inline bool isAsciiDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// A unit of a script written without spaces between words: Chinese, Japanese, Thai.
inline bool isUnspaced(char16_t unit) {
    return (unit >= 0x3040 && unit <= 0x30FF) || (unit >= 0x3400 && unit <= 0x4DBF) ||
           (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
           (unit >= 0x0E00 && unit <= 0x0E7F) || (unit >= 0xFF66 && unit <= 0xFF9F);
}

// Whether a text holds half of a surrogate pair: a character beyond the Basic Multilingual Plane.
inline bool holdsSurrogate(std::u16string_view text) {
    for (const char16_t unit : text) {
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

// The length of `text` without the blanks at its end.
inline std::size_t withoutTrailingBlanks(std::u16string_view text) {
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1])) {
        --end;
    }
    return end;
}

} // namespace marlet::SecretUnits
