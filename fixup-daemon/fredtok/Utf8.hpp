#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet::tokenization {

bool isValidUtf8(std::string_view text);

// Length of the UTF-8 sequence that starts with this lead byte (1 for anything that is not a lead byte).
inline std::size_t utf8Length(unsigned char lead) {
    if (lead < 0xC0) {
        return 1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return 4;
}

// The code point at `pos` of valid UTF-8 text; `pos` moves past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

void appendUtf8(std::string& out, char32_t codePoint);

// Invalid sequences become U+FFFD, one per maximal invalid subpart.
std::string fromUtf8Lossy(std::string_view bytes);

// The White_Space property.
bool isWhitespace(char32_t c);

// Letters, digits and "_", as far as the tokenizer needs to tell words apart.
bool isWordCharacter(char32_t c);

} // namespace marlet::tokenization
