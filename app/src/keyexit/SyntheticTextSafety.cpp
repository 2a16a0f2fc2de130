/*
 * Judges text by its Unicode properties before it is typed or selected with synthetic keys, and
 * strips controls from it. refusal scans the whole text for directional controls first and then
 * goes grapheme by grapheme, returning the first reason found; tailRefusal narrows the text to the
 * part to be typed and hands it on. Regular expressions cover the bidirectional and script
 * properties, ICU calls the categories and emoji properties.
 */
#include "keyexit/SyntheticTextSafety.hpp"

#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <string>
#include <unicode/uchar.h>
#include <vector>

namespace marlet::SyntheticTextSafety {

namespace {

using platform::Text;

struct Patterns {
    platform::Regex rightToLeftLetter;
    platform::Regex directionalControl;
    platform::Regex arabicOrHebrewMark;
};

// Compiled once, on first use; the patterns are fixed, so compiling cannot fail.
const Patterns& patterns() {
    static const Patterns compiled{
        *platform::Regex::compile(R"([\p{Bidi_Class=R}\p{Bidi_Class=AL}])"),
        *platform::Regex::compile(R"(\p{Bidi_Control})"),
        *platform::Regex::compile(R"([\p{Script_Extensions=Arabic}\p{Script_Extensions=Hebrew}])"),
    };
    return compiled;
}

bool matches(const platform::Regex& pattern, std::string_view text) {
    return pattern.firstMatch(text).has_value();
}

bool isMark(char32_t c) {
    const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
    return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK ||
           category == U_ENCLOSING_MARK;
}

// Digits have the Emoji property too, so at least one scalar must also be shown as emoji by
// default. U+1F469 U+200D U+1F4BB passes; two letters around U+200D do not.
bool isEmojiSequence(const std::vector<char32_t>& scalars) {
    auto has = [](char32_t c, UProperty property) {
        return u_hasBinaryProperty(static_cast<UChar32>(c), property);
    };
    const bool presentation =
        std::ranges::any_of(scalars, [&](char32_t c) { return has(c, UCHAR_EMOJI_PRESENTATION); });
    const bool allEmoji = std::ranges::all_of(
        scalars, [&](char32_t c) { return has(c, UCHAR_EMOJI) || c == 0xFE0F || c == 0x200D; });
    return presentation && allEmoji;
}

std::optional<std::string> characterRefusal(const std::string& character) {
    const auto scalars = Text::codePoints(character);
    // U+200C is refused wherever it stands, while U+200D below is let through inside an emoji
    // sequence.
    if (std::ranges::find(scalars, 0x200C) != scalars.end()) {
        return "join-control";
    }
    if (std::ranges::find(scalars, 0x200D) != scalars.end() && !isEmojiSequence(scalars)) {
        return "join-control";
    }
    std::vector<char32_t> marks;
    std::ranges::copy_if(scalars, std::back_inserter(marks), isMark);
    if (!marks.empty()) {
        // Two cases are refused: an Arabic or Hebrew mark on any base, and any mark in a cluster
        // with a right-to-left letter. Such letters without marks pass.
        const bool rtlMark = std::ranges::any_of(marks, [](char32_t mark) {
            return matches(patterns().arabicOrHebrewMark, Text::fromCodePoint(mark));
        });
        if (rtlMark || matches(patterns().rightToLeftLetter, character)) {
            return "rtl-combining-sequence";
        }
    }
    // A grapheme that starts with a mark has no base character, as when the text itself begins
    // with U+0301.
    if (!scalars.empty() && isMark(scalars.front())) {
        return "orphan-combining-mark";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> refusal(std::string_view text) {
    if (matches(patterns().directionalControl, text)) {
        return "directional-control";
    }
    for (const std::string& character : Text::graphemes(text)) {
        if (auto reason = characterRefusal(character)) {
            return reason;
        }
    }
    return std::nullopt;
}

std::optional<std::string> tailRefusal(std::string_view newText, std::string_view oldText,
                                       std::string_view suffix) {
    const auto updated = Text::graphemes(newText);
    const auto previous = Text::graphemes(oldText);
    // Compares whole graphemes. From "cafe" to the same word with U+0301 at its end, the common
    // part is "caf" and the typed part is the complete accented letter, not a bare mark that would
    // be refused as an orphan.
    const auto common = std::ranges::mismatch(updated, previous).in1 - updated.begin();
    std::string typed;
    for (auto it = updated.begin() + common; it != updated.end(); ++it) {
        typed += *it;
    }
    // The suffix is joined on before the check, because a mark at its start would combine with the
    // last typed character.
    return refusal(typed + std::string(suffix));
}

// Stricter than refusal on right-to-left letters, which it rejects even without marks, but it does
// not look at joiners or combining marks.
std::optional<std::string> keySelectionRefusal(std::string_view text) {
    if (matches(patterns().directionalControl, text)) {
        return "directional-control";
    }
    if (matches(patterns().rightToLeftLetter, text)) {
        return "rtl-visual-order";
    }
    return std::nullopt;
}

std::string withoutControls(std::string_view text) {
    // Fast path for text that needs no change, empty text included. UTF-8 bytes above 0x7F fail
    // the test whether char is signed or not.
    const bool printableAscii = std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; });
    if (printableAscii) {
        return std::string(text);
    }
    std::u32string kept;
    for (const char32_t c : Text::codePoints(text)) {
        const auto point = static_cast<UChar32>(c);
        if (u_charType(point) == U_CONTROL_CHAR) {
            if (u_isUWhiteSpace(point)) {
                // Each control gives its own space, so a carriage return with a line feed becomes
                // two.
                kept += U' ';
            }
        } else if (!u_hasBinaryProperty(point, UCHAR_BIDI_CONTROL)) {
            // Only the control itself is removed: an escape character goes, but the printable rest
            // of its sequence stays. Joiners are kept as well.
            kept += c;
        }
    }
    return Text::toUtf8(kept);
}

} // namespace marlet::SyntheticTextSafety
