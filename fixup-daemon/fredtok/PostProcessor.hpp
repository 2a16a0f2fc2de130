#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

namespace marlet::tokenization {

// The "post_processor" of a tokenizer file: adds the special tokens around an encoded sequence.
class PostProcessor {
public:
    virtual ~PostProcessor() = default;
    virtual void process(std::vector<std::string_view>& tokens) const = 0;
    // How many tokens `process` adds to one sequence.
    virtual std::size_t addedTokens() const = 0;

    // Null gives no post-processor; an unknown type throws LoadError.
    static std::unique_ptr<PostProcessor> fromJson(const nlohmann::json& json);
};

} // namespace marlet::tokenization
