#pragma once

#include "fixup-daemon/src/TranslationEngine.hpp"

#include <nlohmann/json_fwd.hpp>
#include <unordered_map>

namespace marlet {

// The stand-in for the correction model on machines without CTranslate2: every source token is
// rewritten by a table (a token may become several, or none), unlisted tokens are copied, the end
// token ends the output, and the input and decoding limits cut as a real model's would.
// Its model folder's "config.json":
//   {"engine": "token-table", "eos_token": "</s>", "token_table": {"▁привет": ["▁Привет", ","]}}
class TokenTableEngine final : public TranslationEngine {
public:
    static constexpr const char* kEngineName = "token-table";

    explicit TokenTableEngine(const nlohmann::json& config);

    std::expected<TokenBatch, std::string> translateBatch(const TokenBatch& batch,
                                                          const TranslationOptions& options) override;

private:
    std::string endToken_;
    std::unordered_map<std::string, std::vector<std::string>> table_;
};

} // namespace marlet
