/*
 * Turns batches of token strings into corrected ones by table lookup, one output line per input
 * line in the same order, with no state changed between calls.
 */
#include "fixup-daemon/src/TokenTableEngine.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace marlet {

// A missing key or a value of the wrong type throws a JSON exception here, which makeTranslator
// turns into an error message.
TokenTableEngine::TokenTableEngine(const nlohmann::json& config)
    : endToken_(config.at("eos_token").get<std::string>()),
      table_(config.at("token_table").get<std::unordered_map<std::string, std::vector<std::string>>>()) {}

std::expected<TokenBatch, std::string> TokenTableEngine::translateBatch(const TokenBatch& batch,
                                                                        const TranslationOptions& options) {
    TokenBatch hypotheses;
    hypotheses.reserve(batch.size());
    for (const auto& source : batch) {
        const std::size_t inputLength = std::min(source.size(), options.maxInputLength);
        std::vector<std::string> output;
        for (std::size_t i = 0; i < inputLength && source[i] != endToken_; ++i) {
            const auto it = table_.find(source[i]);
            if (it == table_.end()) {
                output.push_back(source[i]);
            } else {
                output.insert(output.end(), it->second.begin(), it->second.end());
            }
        }
        // Cut after expansion, since one source token may add several; the cut can fall inside a
        // replacement.
        if (output.size() > options.maxDecodingLength) {
            output.resize(options.maxDecodingLength);
        }
        hypotheses.push_back(std::move(output));
    }
    return hypotheses;
}

} // namespace marlet
