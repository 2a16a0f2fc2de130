/*
 * Builds the two-way lookup between token strings and ids, and picks the model class that a
 * tokenizer file asks for. The constructor fills a hash map for string to id and an id-indexed
 * table for the way back, in which unused ids stay empty. Both lookups answer with no value for
 * something unknown rather than failing.
 */
#include "fixup-daemon/fredtok/Model.hpp"

#include "fixup-daemon/fredtok/BpeModel.hpp"
#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/UnigramModel.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace marlet::tokenization {

namespace {

// Ids index a table, so a vocabulary whose ids leave most of it empty is refused rather than allocated.
constexpr std::size_t kSpareIds = 1024;

} // namespace

Vocabulary::Vocabulary(std::vector<std::pair<std::string, std::uint32_t>> entries) {
    std::uint32_t highest = 0;
    for (const auto& entry : entries) {
        highest = std::max(highest, entry.second);
    }
    // With 10 entries the limit is 2 * 10 + 1024 = 1044, so a highest id of 1043 is accepted and
    // 1044 throws before the table is allocated.
    if (highest >= 2 * entries.size() + kSpareIds) {
        throw LoadError("vocabulary id " + std::to_string(highest) + " is far beyond the vocabulary's size");
    }
    tokens_.resize(entries.empty() ? 0 : highest + 1);
    ids_.reserve(entries.size());
    for (auto& [token, id] : entries) {
        // The copy has to come first, since the next line may move the string away. A repeated id
        // or token keeps the last value written.
        tokens_[id] = token;
        ids_[std::move(token)] = id;
    }
}

std::optional<std::uint32_t> Vocabulary::id(std::string_view token) const {
    const auto it = ids_.find(token);
    if (it == ids_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string_view> Vocabulary::token(std::uint32_t id) const {
    if (id >= tokens_.size() || !tokens_[id]) {
        return std::nullopt;
    }
    return std::string_view(*tokens_[id]);
}

std::string byteToken(unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("<0x") + kHex[byte >> 4] + kHex[byte & 0xF] + ">";
}

std::unique_ptr<Model> Model::fromJson(const nlohmann::json& json) {
    const std::string type = componentType(json);
    if (type == "BPE") {
        return std::make_unique<BpeModel>(json);
    }
    if (type == "Unigram") {
        return std::make_unique<UnigramModel>(json);
    }
    unsupported("model", type);
}

} // namespace marlet::tokenization
