#pragma once

#include "fixup-daemon/fredtok/Model.hpp"

#include <mutex>
#include <unordered_map>

namespace marlet::fredtok {

// Byte-pair encoding: a word starts as its characters and the ranked merges join neighbours,
// lowest rank first, until none applies.
class BpeModel final : public Model {
public:
    explicit BpeModel(const nlohmann::json& json);

    bool tokenize(std::string_view word, std::vector<std::string_view>& tokens) const override;

private:
    struct Merge {
        std::uint32_t rank;
        std::uint32_t result;
    };
    static std::uint64_t pairKey(std::uint32_t left, std::uint32_t right) {
        return (static_cast<std::uint64_t>(left) << 32) | right;
    }
    void readMerges(const nlohmann::json& merges);
    // The starting symbols of a word, before any merge; false when a character has no token.
    bool initialSymbols(std::string_view word, std::vector<std::uint32_t>& ids) const;
    void applyMerges(std::vector<std::uint32_t>& ids) const;
    bool tokenizeIds(std::string_view word, std::vector<std::uint32_t>& ids) const;

    std::unordered_map<std::uint64_t, Merge> merges_;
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

} // namespace marlet::fredtok
