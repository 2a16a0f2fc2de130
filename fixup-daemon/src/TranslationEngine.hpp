#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace marlet {

using TokenBatch = std::vector<std::vector<std::string>>;

// What one batch translation asks of the model; everything not named keeps the engine's default.
struct TranslationOptions {
    std::size_t beamSize = 1;
    std::size_t maxInputLength = 1024;
    std::size_t maxDecodingLength = 256;
    std::size_t minDecodingLength = 1;
};

// The sequence-to-sequence model behind the correction: token-string batches in, the first hypothesis
// of every line out, an error as its message.
class TranslationEngine {
public:
    virtual ~TranslationEngine() = default;
    virtual std::expected<TokenBatch, std::string> translateBatch(const TokenBatch& batch,
                                                                  const TranslationOptions& options) = 0;
};

// The translator of a model folder: the stand-in engine when the folder's "config.json" names it,
// otherwise CTranslate2 where this build has it.
std::expected<std::unique_ptr<TranslationEngine>, std::string> makeTranslator(const std::string& modelDir);

} // namespace marlet
