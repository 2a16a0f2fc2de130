/*
 * Builds a two-way mapping between the 256 byte values and printable characters, once per process,
 * and serves it through a shared immutable instance. Encoding goes through spell and decoding
 * through byteOf.
 */
#include "fixup-daemon/fredtok/ByteLevelAlphabet.hpp"

#include "fixup-daemon/fredtok/Utf8.hpp"

namespace marlet::tokenization {

const ByteLevelAlphabet& ByteLevelAlphabet::shared() {
    // A function-local static is initialized on first use, and only once even when several threads
    // arrive together.
    static const ByteLevelAlphabet alphabet;
    return alphabet;
}

ByteLevelAlphabet::ByteLevelAlphabet() {
    // Printable Latin-1 bytes stand for themselves; the others take code points from U+0100 on.
    auto printable = [](unsigned b) {
        return (b >= '!' && b <= '~') || (b >= 0xA1 && b <= 0xAC) || (b >= 0xAE && b <= 0xFF);
    };
    char32_t next = 0x100;
    for (unsigned b = 0; b < 256; ++b) {
        // Bytes 0x00 to 0x20 are the first 33 to need a substitute, so newline (0x0A) becomes
        // U+010A and space (0x20) becomes U+0120.
        const char32_t c = printable(b) ? static_cast<char32_t>(b) : next++;
        appendUtf8(characters_[b], c);
        bytes_[c] = static_cast<unsigned char>(b);
    }
}

// Empty for a character outside the alphabet, which tells the caller that the text was not spelled
// with it.
std::optional<unsigned char> ByteLevelAlphabet::byteOf(char32_t character) const {
    const auto it = bytes_.find(character);
    if (it == bytes_.end()) {
        return std::nullopt;
    }
    return it->second;
}

void ByteLevelAlphabet::spell(std::string_view bytes, std::string& out) const {
    for (const char b : bytes) {
        out.append(characters_[static_cast<unsigned char>(b)]);
    }
}

} // namespace marlet::tokenization
