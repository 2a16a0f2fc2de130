#pragma once

#include "fixup-daemon/fredtok/Split.hpp"

#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace marlet::tokenization {

// The "pre_tokenizer" of a tokenizer file: cuts text pieces into the words the model tokenizes.
// Pieces that are added tokens pass through untouched.
class PreTokenizer {
public:
    virtual ~PreTokenizer() = default;
    virtual Splits preTokenize(Splits splits) const = 0;

    // Null gives no pre-tokenizer; an unknown type throws LoadError.
    static std::unique_ptr<PreTokenizer> fromJson(const nlohmann::json& json);
};

} // namespace marlet::tokenization
