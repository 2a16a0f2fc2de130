/*
 * Turns words into one-byte-per-letter keys and back. An alphabet grows only through add, which
 * keeps two views of the same letters in step: letters_ in code order for decoding, and codes_
 * sorted by letter for the binary search in code. Text is read through forEachScalar, which does
 * the UTF-8 checking for parse, encode and isUtf8.
 */
#include "wordforms/Alphabet.hpp"

#include "wordforms/TextLines.hpp"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace marlet::fst::enc {
namespace {

// Position decides the code: а gets 33 and ё, the 33rd letter, gets 65. After a reordering, keys
// encoded earlier would decode to other letters.
constexpr char32_t russian[] = U"абвгдежзийклмнопрстуфхцчшщъыьэюяё";

void appendUtf8(std::string& text, char32_t letter) {
    char units[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(units, length, letter);
    text.append(units, static_cast<std::size_t>(length));
}

// Calls `each` with every scalar value of the text; false when the text is not UTF-8.
template <class Each> bool forEachScalar(std::string_view text, Each&& each) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(text.size());
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        return false;
    }
    for (std::int32_t i = 0; i < length;) {
        UChar32 scalar;
        U8_NEXT(bytes, i, length, scalar);
        // U8_NEXT gives a negative value for an ill-formed sequence. A callback that returns false
        // ends the walk with the same result, so a caller that stops early cannot tell the two
        // apart.
        if (scalar < 0 || !each(static_cast<char32_t>(scalar))) {
            return false;
        }
    }
    return true;
}

} // namespace

Alphabet::Alphabet() {
    // The view ends before the literal's terminating zero; a loop over the array itself would add
    // that zero as a letter.
    for (char32_t letter : std::u32string_view(russian)) {
        add(letter);
    }
}

bool Alphabet::add(char32_t letter) {
    auto at = std::lower_bound(codes_.begin(), codes_.end(), letter,
                               [](const auto& entry, char32_t wanted) { return entry.first < wanted; });
    // Tested before the size, so a repeated letter still succeeds in a full alphabet.
    if (at != codes_.end() && at->first == letter) {
        return true;
    }
    if (letters_.size() == maxLetters) {
        return false;
    }
    // The code comes from the size before the push, so this line must stay first. The 94th letter
    // gets 33 + 93 = 126.
    codes_.insert(at, {letter, static_cast<std::uint8_t>(firstCode + letters_.size())});
    letters_.push_back(letter);
    return true;
}

std::optional<Alphabet> Alphabet::parse(std::string_view text) {
    if (!isUtf8(text)) {
        return std::nullopt;
    }
    Alphabet alphabet{Empty{}};
    for (std::string_view line : textLines(text)) {
        char32_t letter = 0;
        // Returning false stops after the first character; the result can be ignored because the
        // whole text was checked above.
        forEachScalar(line, [&](char32_t first) {
            letter = first;
            return false;
        });
        if (!line.empty() && !alphabet.add(letter)) {
            return std::nullopt;
        }
    }
    if (alphabet.size() == 0) {
        return std::nullopt;
    }
    return alphabet;
}

std::optional<std::uint8_t> Alphabet::code(char32_t letter) const {
    auto at = std::lower_bound(codes_.begin(), codes_.end(), letter,
                               [](const auto& entry, char32_t wanted) { return entry.first < wanted; });
    if (at == codes_.end() || at->first != letter) {
        return std::nullopt;
    }
    return at->second;
}

std::optional<std::string> Alphabet::encode(std::string_view word) const {
    std::string key;
    key.reserve(word.size());
    bool known = forEachScalar(word, [&](char32_t letter) {
        // Lower-casing maps one character to one character, so Ёж becomes the two bytes 65 and 39.
        auto found = code(static_cast<char32_t>(u_tolower(static_cast<UChar32>(letter))));
        if (found) {
            key.push_back(static_cast<char>(*found));
        }
        return found.has_value();
    });
    if (!known || key.empty()) {
        return std::nullopt;
    }
    return key;
}

std::string Alphabet::decode(std::string_view key) const {
    std::string text;
    text.reserve(key.size() * 2);
    for (char byte : key) {
        auto code = static_cast<std::uint8_t>(byte);
        if (isCode(code)) {
            appendUtf8(text, letter(code));
        }
    }
    return text;
}

std::string Alphabet::toText() const {
    std::string text;
    for (char32_t letter : letters_) {
        appendUtf8(text, letter);
        text.push_back('\n');
    }
    return text;
}

namespace {

const Alphabet& threadAlphabet() {
    thread_local const Alphabet alphabet;
    return alphabet;
}

} // namespace

bool isUtf8(std::string_view text) {
    return forEachScalar(text, [](char32_t) { return true; });
}

std::optional<std::string> encode(std::string_view word) {
    return threadAlphabet().encode(word);
}

std::string decode(std::string_view key) {
    return threadAlphabet().decode(key);
}

} // namespace marlet::fst::enc
