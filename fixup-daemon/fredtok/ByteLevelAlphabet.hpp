#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace marlet::tokenization {

// The byte-level alphabet: every byte has a printable character of its own, so that any text, split
// into bytes, is spelled with 256 characters that a vocabulary can hold.
class ByteLevelAlphabet {
public:
    static const ByteLevelAlphabet& shared();

    std::string_view characterOf(unsigned char byte) const { return characters_[byte]; }
    std::optional<unsigned char> byteOf(char32_t character) const;

    // Each byte of `bytes` spelled with its character.
    void spell(std::string_view bytes, std::string& out) const;

private:
    ByteLevelAlphabet();

    std::array<std::string, 256> characters_;
    std::unordered_map<char32_t, unsigned char> bytes_;
};

} // namespace marlet::tokenization
