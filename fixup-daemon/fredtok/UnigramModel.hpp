#pragma once

#include "fixup-daemon/fredtok/Model.hpp"

#include <unordered_map>

namespace marlet::tokenization {

// The unigram language model: a word becomes the sequence of vocabulary pieces with the highest total
// score (Viterbi over the word's characters).
class UnigramModel final : public Model {
public:
    explicit UnigramModel(const nlohmann::json& json);

    bool tokenize(std::string_view word, std::vector<std::string_view>& tokens) const override;

private:
    // A byte trie of the pieces: edges keyed by (node << 8 | byte).
    struct Trie {
        std::unordered_map<std::uint64_t, std::uint32_t> edges;
        std::vector<std::int64_t> pieceAt{-1};
        void insert(std::string_view piece, std::uint32_t id);
    };
    struct Step {
        std::size_t start;
        std::uint32_t id;
        bool unknown;
    };
    std::vector<Step> bestPath(std::string_view word) const;
    // The tokens of a run of characters the vocabulary does not know.
    bool appendUnknown(std::string_view text, std::vector<std::string_view>& tokens) const;

    std::vector<double> scores_;
    std::optional<std::uint32_t> unkId_;
    bool byteFallback_ = false;
    double unknownScore_ = 0;
    Trie trie_;
};

} // namespace marlet::tokenization
