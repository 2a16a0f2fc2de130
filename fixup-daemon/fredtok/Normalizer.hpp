#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace marlet::tokenization {

// The "normalizer" of a tokenizer file: rewrites text before it is split.
class Normalizer {
public:
    virtual ~Normalizer() = default;
    virtual std::string normalize(std::string_view text) const = 0;

    // Null gives no normalizer; an unknown type throws LoadError.
    static std::unique_ptr<Normalizer> fromJson(const nlohmann::json& json);
};

} // namespace marlet::tokenization
