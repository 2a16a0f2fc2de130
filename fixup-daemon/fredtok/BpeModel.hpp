#pragma once

#include "fixup-daemon/fredtok/Model.hpp"
#include "fixup-daemon/fredtok/PairTable.hpp"

#include <mutex>

namespace marlet::tokenization {

// Byte-pair encoding: a word starts as its characters and the ranked merges join neighbours,
// lowest rank first, until none applies.
class BpeModel final : public Model {
public:
    explicit BpeModel(const nlohmann::json& json);

    bool tokenize(std::string_view word, std::vector<std::string_view>& tokens) const override;

private:
    void readMerges(const nlohmann::json& merges);
    // The starting symbols of a word, before any merge; false when a character has no token.
    bool initialSymbols(std::string_view word, std::vector<std::uint32_t>& ids) const;
    void applyMerges(std::vector<std::uint32_t>& ids) const;
    bool tokenizeIds(std::string_view word, std::vector<std::uint32_t>& ids) const;

    PairTable merges_;
    // Ids of one-character symbols by code point, for the alphabets that BPE vocabularies start from.
    std::vector<std::int64_t> characterIds_;
    std::optional<std::string> unkToken_;
    std::string continuingSubwordPrefix_;
    std::string endOfWordSuffix_;
    bool fuseUnk_ = false;
    bool byteFallback_ = false;
    bool ignoreMerges_ = false;

    // Words seen before and their ids: text repeats its words, and merging is the costly part.
    mutable std::mutex cacheMutex_;
    mutable StringMap<std::vector<std::uint32_t>> cache_;
};

} // namespace marlet::tokenization
