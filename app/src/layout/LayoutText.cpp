#include "layout/LayoutText.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <unicode/coll.h>
#include <utility>

namespace marlet::LayoutText {

using platform::Text;

namespace {

// The code point at `at` and its length in bytes; none for bytes that are not well-formed UTF-8.
std::optional<std::pair<char32_t, std::size_t>> decode(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || at + length > text.size()) {
        return std::nullopt;
    }
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    return std::pair(c, length);
}

// Code points that are a character each and already composed: those below the combining marks but
// the carriage return (which joins a line feed), and the Cyrillic letters without their marks.
bool isSimple(char32_t c) {
    return (c < 0x300 && c != U'\r') || (c >= 0x400 && c <= 0x482) || (c >= 0x48A && c <= 0x4FF);
}

// The byte length of the simple code point at `at`; none for anything else, and the text then goes
// through the full normalisation and segmentation. Simple code points are below U+0500, so one or two
// bytes (an overlong two-byte form of an ASCII one is none).
std::optional<std::size_t> simpleLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return lead != '\r' ? std::optional<std::size_t>(1) : std::nullopt;
    }
    if ((lead & 0xE0) != 0xC0 || at + 1 >= text.size()) {
        return std::nullopt;
    }
    const auto next = static_cast<unsigned char>(text[at + 1]);
    const char32_t c = static_cast<char32_t>((lead & 0x1F) << 6 | (next & 0x3F));
    if ((next & 0xC0) != 0x80 || c < 0x80 || !isSimple(c)) {
        return std::nullopt;
    }
    return 2;
}

// Each simple code point of the text as a character of its own (they are one grapheme each); false,
// with `out` unfinished, at the first code point that is not simple.
bool splitSimple(std::string_view text, std::vector<std::string>& out) {
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::optional<std::size_t> length = simpleLength(text, at);
        if (!length) {
            return false;
        }
        out.emplace_back(text.substr(at, *length));
        at += *length;
    }
    return true;
}

// The code point of a character that is one simple code point.
std::optional<char32_t> simpleScalar(std::string_view character) {
    std::optional<std::size_t> length = character.empty() ? std::nullopt : simpleLength(character, 0);
    return length && *length == character.size() ? std::optional(decode(character, 0)->first) : std::nullopt;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += Text::toUtf8(std::u32string_view(&c, 1));
    }
}

// Lower case of a code point whose mapping is one code point in the basic Latin and Cyrillic
// blocks; none elsewhere.
std::optional<char32_t> simpleLower(char32_t c) {
    if (c < 0x80) {
        return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
    }
    if (c >= 0x410 && c <= 0x42F) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    if (c >= 0x430 && c <= 0x45F) {
        return c;
    }
    return std::nullopt;
}

} // namespace

bool isSimpleCharacter(std::string_view character) {
    return simpleScalar(character).has_value();
}

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    return splitSimple(text, out) ? out : Text::graphemes(Text::nfc(text));
}

std::size_t characterCount(std::string_view text) {
    std::optional<std::size_t> count = simpleCount(text);
    return count ? *count : Text::graphemeCount(Text::nfc(text));
}

std::vector<std::string> graphemes(std::string_view text) {
    std::vector<std::string> out;
    return splitSimple(text, out) ? out : Text::graphemes(text);
}

std::size_t graphemeCount(std::string_view text) {
    std::optional<std::size_t> count = simpleCount(text);
    return count ? *count : Text::graphemeCount(text);
}

std::optional<std::size_t> simpleCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        std::optional<std::size_t> length = simpleLength(text, at);
        if (!length) {
            return std::nullopt;
        }
        at += *length;
    }
    return count;
}

bool isLetter(std::string_view character) {
    if (character.empty()) {
        return false;
    }
    auto decoded = decode(character, 0);
    return decoded && Text::isLetter(decoded->first);
}

bool hasLetter(std::string_view text) {
    std::vector<std::string> all = characters(text);
    return std::ranges::any_of(all, [](const std::string& c) { return isLetter(c); });
}

std::string lowercased(std::string_view text) {
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        auto decoded = decode(text, at);
        std::optional<char32_t> mapped = decoded ? simpleLower(decoded->first) : std::nullopt;
        if (!mapped) {
            return Text::nfc(Text::lowercased(Text::nfc(text)));
        }
        appendUtf8(lower, *mapped);
        at += decoded->second;
    }
    return lower;
}

std::string composed(std::string_view text) {
    return simpleCount(text) ? std::string(text) : Text::nfc(text);
}

char32_t baseScalar(std::string_view character) {
    std::vector<char32_t> scalars = Text::codePoints(Text::nfd(character));
    return scalars.empty() ? 0 : scalars.front();
}

std::string prefix(std::string_view text, std::size_t count) {
    std::string out;
    for (const std::string& c : characters(text)) {
        if (count-- == 0) {
            break;
        }
        out += c;
    }
    return out;
}

std::string lettersOnly(std::string_view text) {
    std::string out;
    for (const std::string& c : characters(text)) {
        if (isLetter(c)) {
            out += c;
        }
    }
    return out;
}

bool containsNonLetter(std::string_view text) {
    std::vector<std::string> all = characters(text);
    return std::ranges::any_of(all, [](const std::string& c) { return !isLetter(c); });
}

bool isRussianLetter(std::string_view character) {
    std::optional<char32_t> scalar = simpleScalar(character);
    if (!scalar) {
        std::vector<char32_t> scalars = Text::codePoints(Text::nfc(character));
        if (scalars.size() != 1) {
            return false;
        }
        scalar = scalars.front();
    }
    char32_t c = *scalar;
    return (c >= U'\u0410' && c <= U'\u044F') || c == U'\u0401' || c == U'\u0451';
}

bool containsNonRussianLetter(std::string_view text) {
    std::vector<std::string> all = characters(text);
    return std::ranges::any_of(all, [](const std::string& c) { return !isRussianLetter(c); });
}

std::vector<std::string> splitAtNonLetters(std::string_view text) {
    std::vector<std::string> pieces(1);
    for (const std::string& c : characters(text)) {
        if (isLetter(c)) {
            pieces.back() += c;
        } else if (!pieces.back().empty()) {
            pieces.emplace_back();
        }
    }
    if (pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

bool isAsciiLetter(std::string_view character) {
    return character.size() == 1 &&
           ((character[0] >= 'a' && character[0] <= 'z') || (character[0] >= 'A' && character[0] <= 'Z'));
}

bool localizedStandardLess(std::string_view a, std::string_view b) {
    // Collators are not safe to share between threads while they are set up; one per thread.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // Without a language set (the C locale) ICU collates by code point, capitals first; the file
        // browser's order ignores case whatever the language, so the root order stands in.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getName()) == "en_US_POSIX") {
            locale = icu::Locale::getRoot();
        }
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !made) {
            return std::unique_ptr<icu::Collator>();
        }
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        made->setStrength(icu::Collator::SECONDARY);
        return made;
    }();
    if (!collator) {
        return a < b;
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult order =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    return U_SUCCESS(status) ? order == UCOL_LESS : a < b;
}

std::string decimals(double value, int digits) {
    char buffer[64];
    // The same digits as "%.*f" (both round the exact value half to even), without the locale and
    // format parsing; printf's cut at the buffer's end for the rare longer numbers.
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, digits);
    if (error == std::errc()) {
        return std::string(buffer, end);
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

std::string shortestDecimal(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : decimals(value, 17);
}

std::string joined(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < std::min(to, characters.size()); ++i) {
        out += characters[i];
    }
    return out;
}

bool isOnlyLetters(std::string_view text) {
    return !text.empty() && !containsNonLetter(text);
}

bool contains(const std::vector<std::string>& list, std::string_view value) {
    return std::ranges::find(list, value) != list.end();
}

} // namespace marlet::LayoutText
