#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marlet::tokenization {

// One piece of the text on its way to the model: either an added token, already decided, or text
// still to be pre-tokenized and tokenized.
struct Split {
    std::string text;
    // The added token this piece is; text pieces have none.
    std::optional<std::uint32_t> addedTokenId;
    // Whether the piece begins at the very start of the input.
    bool atStart = false;
};

using Splits = std::vector<Split>;

} // namespace marlet::tokenization
