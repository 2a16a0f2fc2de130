#pragma once

#include "fixup-daemon/fredtok/StringMap.hpp"

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tokenization {

// Token strings and their ids, as the model's "vocab" gives them.
class Vocabulary {
public:
    Vocabulary() = default;
    explicit Vocabulary(std::vector<std::pair<std::string, std::uint32_t>> entries);

    std::optional<std::uint32_t> id(std::string_view token) const;
    std::optional<std::string_view> token(std::uint32_t id) const;
    // The token of an id known to be in the vocabulary.
    std::string_view at(std::uint32_t id) const { return *tokens_[id]; }
    std::size_t size() const { return ids_.size(); }

private:
    StringMap<std::uint32_t> ids_;
    std::vector<std::optional<std::string>> tokens_;
};

// The subword "model" of a tokenizer file: turns one pre-tokenized word into tokens.
class Model {
public:
    virtual ~Model() = default;

    // Appends the tokens of `word`; false when the word cannot be tokenized.
    virtual bool tokenize(std::string_view word, std::vector<std::string_view>& tokens) const = 0;

    const Vocabulary& vocabulary() const { return vocabulary_; }

    // An unknown type throws LoadError.
    static std::unique_ptr<Model> fromJson(const nlohmann::json& json);

protected:
    Vocabulary vocabulary_;
};

// "<0xAB>", the byte-fallback token of a byte.
std::string byteToken(unsigned char byte);

} // namespace marlet::tokenization
