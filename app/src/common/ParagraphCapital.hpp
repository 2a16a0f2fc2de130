#pragma once

#include <cstddef>
#include <string>

namespace marlet {

// A capital the spoken formatting commands put after a paragraph break: where it stands in the
// formatted text, how many characters its uppercase form takes (both in grapheme clusters), and the
// character as it was spoken.
struct ParagraphCapital {
    std::size_t offset = 0;
    std::size_t length = 1;
    std::string original;

    ParagraphCapital shifted(std::size_t by) const { return {offset + by, length, original}; }
    friend bool operator==(const ParagraphCapital&, const ParagraphCapital&) = default;
};

} // namespace marlet
