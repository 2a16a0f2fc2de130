#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The beginnings of a list of words: every text that some word starts with and that ends where a
// character of that word ends. They are kept as the words themselves, sorted in one text, and a
// beginning is found by binary search: a word list has several times as many beginnings as words.
class WordBeginnings {
public:
    WordBeginnings() = default;
    explicit WordBeginnings(std::vector<std::string> words);

    // The empty text is no beginning.
    bool contains(std::string_view text) const;
    // The words kept; a word listed twice counts once.
    std::size_t wordCount() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // The bytes kept, spare room included.
    std::size_t byteCount() const { return text_.capacity() + starts_.capacity() * sizeof(std::uint32_t); }

private:
    std::string_view word(std::size_t index) const {
        return std::string_view(text_).substr(starts_[index], starts_[index + 1] - starts_[index]);
    }

    std::string text_;
    std::vector<std::uint32_t> starts_; // word i is text_[starts_[i], starts_[i + 1])
};

} // namespace marlet
