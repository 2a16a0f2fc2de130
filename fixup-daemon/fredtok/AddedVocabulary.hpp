#pragma once

#include "fixup-daemon/fredtok/Split.hpp"
#include "fixup-daemon/fredtok/StringMap.hpp"

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marlet::tokenization {

class Normalizer;

// An entry of "added_tokens".
struct AddedToken {
    std::uint32_t id = 0;
    std::string content;
    bool singleWord = false;
    bool lstrip = false;
    bool rstrip = false;
    bool normalized = true;
    bool special = false;
};

// The added tokens: found in the text before the model sees it, looked up before the vocabulary.
class AddedVocabulary {
public:
    AddedVocabulary() = default;
    AddedVocabulary(const nlohmann::json& addedTokens, const Normalizer* normalizer);

    // Cuts the added tokens out of the text, normalizing what lies between them.
    Splits extractAndNormalize(std::string_view text, const Normalizer* normalizer) const;

    std::optional<std::uint32_t> tokenToId(std::string_view token) const;
    std::optional<std::string_view> idToToken(std::uint32_t id) const;
    bool isSpecial(std::string_view token) const;

private:
    struct Matcher {
        // Tokens to look for, with the text each is matched by; longest first.
        std::vector<std::pair<std::string, std::size_t>> entries;
        std::array<std::vector<std::size_t>, 256> byFirstByte;
        bool empty() const { return entries.empty(); }
    };
    void splitOn(const Matcher& matcher, const Split& piece, Splits& out) const;

    std::vector<AddedToken> tokens_;
    StringMap<std::uint32_t> idsByContent_;
    StringMap<bool> specialContents_;
    std::unordered_map<std::uint32_t, std::size_t> indexById_;
    Matcher raw_;
    Matcher normalized_;
};

} // namespace marlet::tokenization
