#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// A range of UTF-16 code units: the unit of accessibility values and of regular-expression matches.
struct Utf16Range {
    static constexpr std::size_t notFound = static_cast<std::size_t>(-1);

    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool found() const { return location != notFound; }
    // Whether the two ranges share at least one code unit.
    bool intersects(const Utf16Range& other) const {
        return found() && other.found() && location < other.end() && other.location < end();
    }
    friend bool operator==(const Utf16Range&, const Utf16Range&) = default;
};

// A range of bytes of a UTF-8 string.
struct Utf8Range {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    friend bool operator==(const Utf8Range&, const Utf8Range&) = default;
};

// Unicode scripts the app tells apart; every other assigned script is `other`.
enum class Script {
    common,
    inherited,
    latin,
    cyrillic,
    greek,
    arabic,
    hebrew,
    armenian,
    georgian,
    devanagari,
    thai,
    han,
    hiragana,
    katakana,
    hangul,
    other,
    unknown, // unassigned code points
    mixed,   // a text whose letters come from more than one script
};

// The major Unicode general categories.
enum class GeneralCategory { letter, mark, number, punctuation, symbol, separator, other };

// Text services over ICU. Strings are UTF-8 `std::string`; where the outside world counts UTF-16
// units (accessibility values, regular-expression ranges) the conversions live here. Ill-formed
// UTF-8 is read as one U+FFFD per maximal ill-formed subsequence everywhere, so lengths, offsets and
// conversions agree with each other, and every UTF-8 result is well-formed.
class Text {
public:
    Text() = delete;

    // Encodings.
    static bool isValidUtf8(std::string_view text);
    static std::string validUtf8(std::string_view text);
    static std::u16string toUtf16(std::string_view text);
    static std::string toUtf8(std::u16string_view text); // unpaired surrogates become U+FFFD
    static std::string toUtf8(std::u32string_view codePoints);
    static std::string fromCodePoint(char32_t codePoint);
    static std::vector<char32_t> codePoints(std::string_view text);
    static std::vector<char32_t> codePoints(std::u16string_view text);
    // Text from outside as a log line or a terminal may show it: control characters (C0, DEL and C1)
    // and bytes that are not UTF-8 written as \xNN, one per byte, everything else as it is.
    static std::string escapedControls(std::string_view text);

    // UTF-16 measures of UTF-8 text. An offset inside a character, or beyond the end, has no
    // counterpart.
    static std::size_t utf16Length(std::string_view text);
    static std::optional<std::size_t> utf16Offset(std::string_view text, std::size_t utf8Offset);
    static std::optional<std::size_t> utf8Offset(std::string_view text, std::size_t utf16Offset);
    static std::optional<Utf16Range> utf16Range(std::string_view text, Utf8Range range);
    static std::optional<Utf8Range> utf8Range(std::string_view text, Utf16Range range);
    static std::optional<std::string> substring(std::string_view text, Utf16Range range);

    // Extended grapheme clusters (user-perceived characters). Boundaries include 0 and the end and
    // are offsets in the text's own unit (bytes for UTF-8, code units for UTF-16).
    static std::size_t graphemeCount(std::string_view text);
    static std::size_t graphemeCount(std::u16string_view text);
    static std::vector<std::size_t> graphemeBoundaries(std::string_view text);
    static std::vector<std::size_t> graphemeBoundaries(std::u16string_view text);
    static std::vector<std::string> graphemes(std::string_view text);
    static std::string lastGrapheme(std::string_view text);

    // Normalization forms and canonical equivalence.
    static std::string nfc(std::string_view text);
    static std::string nfd(std::string_view text);
    static std::u16string nfc(std::u16string_view text);
    static bool canonicallyEqual(std::string_view a, std::string_view b);
    static bool canonicallyEqual(std::u16string_view a, std::u16string_view b);

    // Full case mapping with the root locale: the result never depends on the process locale.
    static std::string lowercased(std::string_view text);
    static std::string uppercased(std::string_view text);
    static std::string titlecased(std::string_view text);
    static std::u16string lowercased(std::u16string_view text);
    static std::u16string uppercased(std::u16string_view text);
    // Full default case folding: texts that match without regard to case fold to the same text.
    static std::u16string caseFolded(std::u16string_view text);
    // The compatibility composition (NFKC): fullwidth, mathematical and other presentation forms of a
    // character become the character ("ａ" and "𝐚" are "a", "ﬁ" is "fi").
    static std::string nfkc(std::string_view text);
    // NFKC with full case folding (ICU's NFKC_Casefold): texts that match whatever their case, width or
    // presentation form fold to the same text.
    static std::u16string nfkcCaseFolded(std::u16string_view text);
    // The text without its nonspacing marks, composed again: "é" is "e", "й" is "и", "ά" is "α"; letters
    // with a stroke or a bar of their own ("ł", "đ", "ı") stay.
    static std::u16string withoutMarks(std::u16string_view text);

    // Word boundaries as ICU's word break rules of the root locale find them, dictionaries included, so
    // text written without spaces (Chinese, Japanese) is cut into its words. Offsets in UTF-16 units,
    // 0 and the end included.
    static std::vector<std::size_t> wordBoundaries(std::u16string_view text);

    // Scripts. A text's script is the one script of its code points apart from common and
    // inherited ones: `common` when there is none, `mixed` when there are several.
    static Script script(char32_t codePoint);
    static Script script(std::string_view text);
    static std::string_view scriptName(Script script);
    // The ISO 15924 code of the code point's script ("Latn", "Cyrl", "Grek", "Armn", "Zyyy" for common
    // characters), for every script Unicode assigns.
    static std::string_view scriptCode(char32_t codePoint);
    // The letters of the script's most likely language as ICU's locale data gives them (its standard
    // exemplar characters of that script, in both cases, in code point order): the English alphabet for
    // "Latn", the Russian for "Cyrl", the Greek for "Grek". Empty for a script without such data.
    static std::u32string alphabet(std::string_view scriptCode);
    // The letters a language is written with, as ICU's locale data gives them (its standard exemplar
    // characters, in both cases, in code point order): a-z for "en_US", the Russian alphabet for
    // "ru_RU".
    static std::u32string languageAlphabet(std::string_view language);
    // The ISO 15924 code of the script a language is most likely written in, by ICU's likely
    // subtags ("Latn" for "en_US", "Cyrl" for "ru_RU", "Grek" for "el"); empty when ICU knows none.
    static std::string likelyScript(std::string_view language);
    // Unicode's confusables skeleton (UTS #39): texts that look alike have the same one, whatever
    // scripts they are written in ("а" and "a", "І" and "l").
    static std::string confusableSkeleton(std::string_view text);

    // Character properties.
    static GeneralCategory generalCategory(char32_t codePoint);
    static bool isLetter(char32_t codePoint);
    static bool isDecimalDigit(char32_t codePoint);
    static bool isNumber(char32_t codePoint); // any numeric category: digits, letter numbers, others
    static bool isPunctuation(char32_t codePoint);
    static bool isSymbol(char32_t codePoint);
    static bool isCurrencySymbol(char32_t codePoint); // "€", "$", "₽": the category Sc
    static bool isWhitespace(char32_t codePoint); // the White_Space property, line breaks included
    // Whether the character (a grapheme as UTF-8) begins with white space.
    static bool beginsWithWhitespace(std::string_view character);
    // U+000A to U+000D, U+0085, U+2028 and U+2029.
    static bool isLineBreak(char32_t codePoint);
    // Whether the character (a grapheme as UTF-8) begins with a line break: "\r\n" is one.
    static bool isLineBreak(std::string_view character);
    static bool isUppercase(char32_t codePoint); // the Uppercase property
    static bool isLowercase(char32_t codePoint); // the Lowercase property

    // The parts in order with the separator between each two of them, empty parts included.
    template <std::ranges::input_range Parts>
    static std::string joined(Parts&& parts, std::string_view separator) {
        std::string text;
        bool first = true;
        for (auto&& part : parts) {
            if (!first) {
                text += separator;
            }
            first = false;
            text += std::string_view(part);
        }
        return text;
    }

    // The text without White_Space at either end.
    static std::u16string_view trimmed(std::u16string_view text);
    static std::string_view trimmed(std::string_view text);
};

} // namespace marlet::platform
