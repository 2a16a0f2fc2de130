#include "layout/LayoutText.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <unicode/coll.h>

namespace marlet::LayoutText {

using platform::Text;

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out = Text::graphemes(Text::nfc(text));
    return out;
}

std::size_t characterCount(std::string_view text) {
    return Text::graphemeCount(Text::nfc(text));
}

bool isLetter(std::string_view character) {
    std::vector<char32_t> scalars = Text::codePoints(character);
    return !scalars.empty() && Text::isLetter(scalars.front());
}

bool hasLetter(std::string_view text) {
    std::vector<std::string> all = characters(text);
    return std::ranges::any_of(all, [](const std::string& c) { return isLetter(c); });
}

std::string lowercased(std::string_view text) {
    return Text::nfc(Text::lowercased(Text::nfc(text)));
}

std::string composed(std::string_view text) {
    return Text::nfc(text);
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
    std::vector<char32_t> scalars = Text::codePoints(Text::nfc(character));
    if (scalars.size() != 1) {
        return false;
    }
    char32_t c = scalars.front();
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
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getDefault(), status));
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
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

std::string shortestDecimal(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : decimals(value, 17);
}

} // namespace marlet::LayoutText
