#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace marlet::bench {

// Trains a byte-level BPE model on `text` (the most frequent neighbouring pair is merged first, until
// `merges` merges exist) and returns its description in the "tokenizer.json" format, set up as the
// correction model's tokenizer is: ByteLevel pre-tokenizer and decoder, "</s>" after every sequence,
// added tokens "<unk>", "</s>" and "<pad>".
nlohmann::json trainByteLevelBpe(std::string_view text, std::size_t merges);

} // namespace marlet::bench
