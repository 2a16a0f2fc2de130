#include "layout/WordBeginnings.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace marlet {
namespace {

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

WordBeginnings::WordBeginnings(std::vector<std::string> words) {
    std::ranges::sort(words);
    auto [last, end] = std::ranges::unique(words);
    words.erase(last, end);
    std::size_t bytes = 0;
    for (const std::string& word : words) {
        bytes += word.size();
    }
    if (bytes > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("word beginnings too long");
    }
    text_.reserve(bytes);
    starts_.reserve(words.size() + 1);
    starts_.push_back(0);
    for (const std::string& word : words) {
        text_.append(word);
        starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
}

bool WordBeginnings::contains(std::string_view text) const {
    if (text.empty()) {
        return false;
    }
    // The words that start with the text follow one another from the first one not below it.
    std::size_t low = 0;
    std::size_t high = wordCount();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (word(middle) < text) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    for (std::size_t index = low; index < wordCount() && word(index).starts_with(text); ++index) {
        std::string_view candidate = word(index);
        if (candidate.size() == text.size() || !isContinuationByte(candidate[text.size()])) {
            return true;
        }
    }
    return false;
}

} // namespace marlet
