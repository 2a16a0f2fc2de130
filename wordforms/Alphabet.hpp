#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Keys are not text: each letter of a word becomes the one-byte code of its place in an alphabet,
// so keys compare in alphabet order and one letter is one byte.
namespace marlet::fst::enc {

class Alphabet {
public:
    static constexpr std::uint8_t firstCode = 33;
    static constexpr std::size_t maxLetters = 94; // codes stay printable ASCII

    // The Russian lower-case alphabet, ё last.
    Alphabet();

    // The alphabet-file form: the first character of each non-empty line, first appearance wins.
    // Nothing when the text is not UTF-8, holds no letter, or more than 94 distinct letters.
    static std::optional<Alphabet> parse(std::string_view text);

    std::optional<std::uint8_t> code(char32_t letter) const;
    // The key of a word, letters lower-cased; nothing when the word is empty, is not UTF-8, or has a
    // letter outside the alphabet.
    std::optional<std::string> encode(std::string_view word) const;
    // Bytes that are no code of this alphabet are skipped.
    std::string decode(std::string_view key) const;
    std::string toText() const;

    std::size_t size() const { return letters_.size(); }
    bool isCode(std::uint8_t code) const {
        return code >= firstCode && static_cast<std::size_t>(code - firstCode) < letters_.size();
    }
    char32_t letter(std::uint8_t code) const { return letters_[code - firstCode]; }

private:
    struct Empty {};
    explicit Alphabet(Empty) {}
    // Adds a new letter; false when the alphabet is full. A letter already present keeps its code.
    bool add(char32_t letter);

    std::vector<char32_t> letters_;
    std::vector<std::pair<char32_t, std::uint8_t>> codes_; // by letter
};

bool isUtf8(std::string_view text);

// The same as the methods, with a default alphabet built once per thread.
std::optional<std::string> encode(std::string_view word);
std::string decode(std::string_view key);

} // namespace marlet::fst::enc
