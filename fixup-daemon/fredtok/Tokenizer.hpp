#pragma once

#include "fixup-daemon/fredtok/AddedVocabulary.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::tokenization {

class Decoder;
class Model;
class Normalizer;
class PostProcessor;
class PreTokenizer;

// A tokenizer read from the "tokenizer.json" format: normalizer, pre-tokenizer, subword model,
// post-processor and decoder, with the file's added tokens, truncation and padding.
// Tokens are exchanged as their strings; the views returned by `encode` live as long as the tokenizer.
class Tokenizer {
public:
    // The text of a tokenizer file; an unknown component type, a missing field or a malformed value
    // is an error, never a guess.
    static std::expected<Tokenizer, std::string> fromJson(std::string_view fileText);

    Tokenizer(Tokenizer&&) noexcept;
    Tokenizer& operator=(Tokenizer&&) noexcept;
    ~Tokenizer();

    // One sequence with the special tokens of the post-processor, truncated and padded as configured.
    std::expected<std::vector<std::string_view>, std::string> encode(std::string_view text) const;
    // Token strings back to text; special tokens are skipped and unknown strings read as `unkId`.
    std::expected<std::string, std::string> decode(const std::vector<std::string_view>& tokens,
                                                   std::uint32_t unkId) const;

    // Added tokens first, then the model's vocabulary.
    std::optional<std::uint32_t> tokenToId(std::string_view token) const;
    std::optional<std::string_view> idToToken(std::uint32_t id) const;

private:
    struct Truncation {
        std::size_t maxLength = 0;
        bool fromLeft = false;
    };
    struct Padding {
        std::optional<std::size_t> fixedLength;
        std::size_t multipleOf = 0;
        bool onLeft = false;
        std::string token;
    };
    Tokenizer();
    void truncate(std::vector<std::string_view>& tokens) const;
    void pad(std::vector<std::string_view>& tokens) const;

    std::unique_ptr<Normalizer> normalizer_;
    std::unique_ptr<PreTokenizer> preTokenizer_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<PostProcessor> postProcessor_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<AddedVocabulary> addedVocabulary_;
    std::optional<Truncation> truncation_;
    std::unique_ptr<Padding> padding_;
};

} // namespace marlet::tokenization
