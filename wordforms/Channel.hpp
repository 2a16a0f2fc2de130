#pragma once

#include "wordforms/Alphabet.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace marlet::fst::channel {

// The noisy-channel costs of typing: per letter (index = code - 33) the cost of a correct letter,
// a replaced, a dropped and an extra one, and the weighted edit distance they make.
struct Channel {
    std::vector<float> sub; // n x n; row = meant letter, column = typed letter
    std::vector<float> del; // a meant letter missing from what was typed
    std::vector<float> ins; // an extra typed letter
    std::vector<float> eq;  // the meant letter typed correctly
    std::size_t n = 0;

    static Channel prior(std::size_t n);
    // The defaults with the rules of a `channel.tsv` text applied; lines it cannot read are skipped.
    static Channel parse(std::string_view text, const enc::Alphabet& alphabet);

    // Cheapest way to type `typed` when `meant` was meant (both code strings); a code outside the
    // alphabet makes it infinite. Transpositions cost two edits.
    float cost(std::string_view meant, std::string_view typed) const;
};

} // namespace marlet::fst::channel
