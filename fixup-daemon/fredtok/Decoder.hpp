#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace marlet::tokenization {

// The "decoder" of a tokenizer file: turns token strings back into pieces of text, which are then
// concatenated.
class Decoder {
public:
    virtual ~Decoder() = default;
    virtual std::vector<std::string> decodeChain(std::vector<std::string> tokens) const = 0;

    // Null gives no decoder; an unknown type throws LoadError.
    static std::unique_ptr<Decoder> fromJson(const nlohmann::json& json);
};

} // namespace marlet::tokenization
