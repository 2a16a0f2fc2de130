/*
 * Encodes a word by byte-pair merging, working on token ids and turning them into text only at the
 * end. The constructor loads the vocabulary first, then the prefix and suffix, then the merges,
 * since readMerges needs all of these. For each word, tokenize consults a cache; on a miss,
 * initialSymbols maps the characters to ids and applyMerges joins neighbours. The cache is the
 * only state that changes after construction, and its mutex guards each access to it, so tokenize
 * can be const.
 */
#include "fixup-daemon/fredtok/BpeModel.hpp"

#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <nlohmann/json.hpp>
#include <queue>

namespace marlet::tokenization {

namespace {

// Once the cache holds this many words it stops accepting new ones; nothing is evicted.
constexpr std::size_t kCacheCapacity = 50'000;
// Code points below this bound are looked up by array index instead of by hashing a string.
constexpr char32_t kDirectCharacters = 1024;
// In bytes. Longer words are tokenized afresh each time, which bounds the size of the cache's
// keys.
constexpr std::size_t kLongestCachedWord = 256;

std::vector<std::pair<std::string, std::uint32_t>> vocabularyEntries(const nlohmann::json& vocab) {
    if (!vocab.is_object()) {
        throw LoadError("BPE vocab is not an object");
    }
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    entries.reserve(vocab.size());
    for (const auto& [token, id] : vocab.items()) {
        entries.emplace_back(token, wholeNumber(id));
    }
    return entries;
}

} // namespace

BpeModel::BpeModel(const nlohmann::json& json) {
    vocabulary_ = Vocabulary(vocabularyEntries(json.at("vocab")));
    if (json.contains("unk_token") && !json["unk_token"].is_null()) {
        unkToken_ = json["unk_token"].get<std::string>();
    }
    continuingSubwordPrefix_ = optionalField<std::string>(json, "continuing_subword_prefix", "");
    endOfWordSuffix_ = optionalField<std::string>(json, "end_of_word_suffix", "");
    fuseUnk_ = optionalField(json, "fuse_unk", false);
    byteFallback_ = optionalField(json, "byte_fallback", false);
    ignoreMerges_ = optionalField(json, "ignore_merges", false);
    // Encoding here is deterministic and its results are cached, so a model that asks for random
    // merge skipping is refused.
    if (optionalField(json, "dropout", 0.0) > 0.0) {
        throw LoadError("BPE dropout makes encoding random");
    }
    readMerges(json.at("merges"));
    // The table is valid only when neither prefix nor suffix is set, because then a symbol is
    // exactly its character wherever it stands in the word. Otherwise it stays empty and
    // initialSymbols builds each symbol as a string.
    if (continuingSubwordPrefix_.empty() && endOfWordSuffix_.empty()) {
        // -1 marks a character without a token; the signed 64-bit elements keep it distinct from
        // each 32-bit id.
        characterIds_.assign(kDirectCharacters, -1);
        for (char32_t c = 0; c < kDirectCharacters; ++c) {
            std::string character;
            appendUtf8(character, c);
            if (const auto id = vocabulary_.id(character)) {
                characterIds_[c] = *id;
            }
        }
    }
}

// Resolves each merge to the ids of its two parts and of their joined token. A merge's rank is its
// position in the list, so the order of the list is the order of priority.
void BpeModel::readMerges(const nlohmann::json& merges) {
    if (!merges.is_array()) {
        throw LoadError("BPE merges is not a list");
    }
    merges_.reserve(merges.size());
    std::uint32_t rank = 0;
    for (const auto& merge : merges) {
        std::string left;
        std::string right;
        if (merge.is_string()) {
            const std::string line = merge.get<std::string>();
            const std::size_t space = line.find(' ');
            // The text form must hold exactly one space. A token that itself contains a space can
            // be given only in the pair form.
            if (space == std::string::npos || line.find(' ', space + 1) != std::string::npos) {
                throw LoadError("BPE merge \"" + line + "\" is not two tokens");
            }
            left = line.substr(0, space);
            right = line.substr(space + 1);
        } else if (merge.is_array() && merge.size() == 2) {
            left = merge[0].get<std::string>();
            right = merge[1].get<std::string>();
        } else {
            throw LoadError("BPE merge is neither a string nor a pair");
        }
        const auto leftId = vocabulary_.id(left);
        const auto rightId = vocabulary_.id(right);
        std::string_view rightPart = right;
        // The right part loses its continuation prefix when joined: with the prefix "##", "un" and
        // "##able" make "unable". The left part keeps its own, as the result may still stand
        // inside a word.
        if (!continuingSubwordPrefix_.empty() && rightPart.starts_with(continuingSubwordPrefix_)) {
            rightPart.remove_prefix(continuingSubwordPrefix_.size());
        }
        const auto resultId = vocabulary_.id(left + std::string(rightPart));
        if (!leftId || !rightId || !resultId) {
            throw LoadError("BPE merge \"" + left + " " + right + "\" uses a token outside the vocabulary");
        }
        merges_.insert(*leftId, *rightId, {rank++, *resultId});
    }
}

// Tries in turn the direct table, the decorated symbol, the bytes and the unknown token for each
// character. It returns false only when an unknown token is configured but missing from the
// vocabulary; ids may then be partly filled.
bool BpeModel::initialSymbols(std::string_view word, std::vector<std::uint32_t>& ids) const {
    std::string symbol;
    bool previousUnknown = false;
    std::size_t pos = 0;
    while (pos < word.size()) {
        const std::size_t start = pos;
        pos += utf8Length(static_cast<unsigned char>(word[pos]));
        // A multi-byte character cut off at the end of the word would otherwise carry pos past the
        // end.
        pos = std::min(pos, word.size());
        const std::string_view character = word.substr(start, pos - start);
        if (!characterIds_.empty()) {
            // nextCodePoint advances the position it is given, so it gets a copy and pos stays as
            // set above.
            std::size_t at = start;
            const char32_t c = nextCodePoint(word, at);
            if (c < kDirectCharacters && characterIds_[c] >= 0) {
                ids.push_back(static_cast<std::uint32_t>(characterIds_[c]));
                previousUnknown = false;
                continue;
            }
        }
        symbol.clear();
        // Characters after the first carry the prefix and the last one carries the suffix. With
        // "##" and "</w>", "ab" starts as "a" and "##b</w>", and a one-character word gets only
        // the suffix.
        if (start > 0) {
            symbol.append(continuingSubwordPrefix_);
        }
        symbol.append(character);
        if (pos == word.size()) {
            symbol.append(endOfWordSuffix_);
        }
        if (const auto id = vocabulary_.id(symbol)) {
            ids.push_back(*id);
            previousUnknown = false;
            continue;
        }
        if (byteFallback_) {
            std::vector<std::uint32_t> bytes;
            for (const char b : character) {
                if (const auto id = vocabulary_.id(byteToken(static_cast<unsigned char>(b)))) {
                    bytes.push_back(*id);
                }
            }
            // The fallback is all or nothing: if even one byte of the character lacks a token, the
            // bytes found are discarded and the unknown token is tried.
            if (bytes.size() == character.size()) {
                ids.insert(ids.end(), bytes.begin(), bytes.end());
                previousUnknown = false;
                continue;
            }
        }
        // With no unknown token configured, the character leaves no symbol.
        if (!unkToken_) {
            continue;
        }
        const auto unk = vocabulary_.id(*unkToken_);
        if (!unk) {
            return false;
        }
        // When fusing, a run of unknown characters yields one unknown token; any character
        // resolved in between starts a new run.
        if (!(fuseUnk_ && previousUnknown)) {
            ids.push_back(*unk);
        }
        previousUnknown = true;
    }
    return true;
}

// Keeps the symbols in a linked list over a fixed array and the possible merges in a priority
// queue, so a merge relinks neighbours instead of shifting the ids behind it.
void BpeModel::applyMerges(std::vector<std::uint32_t>& ids) const {
    if (ids.size() < 2) {
        return;
    }
    // Links are array positions, with -1 for no neighbour. A merge keeps the left symbol under its
    // position and marks the right one dead.
    struct Symbol {
        std::uint32_t id;
        std::int32_t previous;
        std::int32_t next;
        bool alive;
    };
    struct Candidate {
        std::uint32_t rank;
        std::int32_t position;
        std::uint32_t result;
        // With std::greater this puts the lowest rank on top and, among equals, the leftmost
        // position. For "aaa" and a merge of "a" with "a", the pair at 0 goes first and gives
        // "aa", "a".
        bool operator>(const Candidate& other) const {
            return rank != other.rank ? rank > other.rank : position > other.position;
        }
    };
    const auto count = static_cast<std::int32_t>(ids.size());
    std::vector<Symbol> symbols(ids.size());
    for (std::int32_t i = 0; i < count; ++i) {
        symbols[i] = {ids[i], i - 1, i + 1 < count ? i + 1 : -1, true};
    }
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> queue;
    auto consider = [&](std::int32_t left) {
        const std::int32_t right = symbols[left].next;
        if (right < 0) {
            return;
        }
        if (const auto merge = merges_.find(symbols[left].id, symbols[right].id)) {
            queue.push({merge->rank, left, merge->result});
        }
    };
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        consider(i);
    }
    while (!queue.empty()) {
        const Candidate top = queue.top();
        queue.pop();
        Symbol& left = symbols[top.position];
        if (!left.alive || left.next < 0) {
            continue;
        }
        // A candidate is stale when either of its symbols has merged since it was queued.
        const auto merge = merges_.find(left.id, symbols[left.next].id);
        if (!merge || merge->result != top.result || merge->rank != top.rank) {
            continue;
        }
        Symbol& right = symbols[left.next];
        right.alive = false;
        left.id = top.result;
        left.next = right.next;
        if (right.next >= 0) {
            symbols[right.next].previous = top.position;
        }
        // The merged symbol forms new pairs with both neighbours. They are queued only after the
        // links are updated, because consider reads the right neighbour from them.
        if (left.previous >= 0) {
            consider(left.previous);
        }
        consider(top.position);
    }
    ids.clear();
    // Position 0 is a safe head for the walk: only right-hand symbols die, and it is never one.
    for (std::int32_t i = 0; i >= 0; i = symbols[i].next) {
        ids.push_back(symbols[i].id);
    }
}

bool BpeModel::tokenizeIds(std::string_view word, std::vector<std::uint32_t>& ids) const {
    // A word that is a token as a whole is taken as it is; any other word still goes through the
    // merges.
    if (ignoreMerges_) {
        if (const auto id = vocabulary_.id(word)) {
            ids.push_back(*id);
            return true;
        }
    }
    if (!initialSymbols(word, ids)) {
        return false;
    }
    applyMerges(ids);
    return true;
}

bool BpeModel::tokenize(std::string_view word, std::vector<std::string_view>& tokens) const {
    const bool cacheable = word.size() <= kLongestCachedWord;
    if (cacheable) {
        // The lock covers the lookup and the copying out, but not the tokenizing below, so a slow
        // word does not block other threads.
        std::lock_guard lock(cacheMutex_);
        if (const auto it = cache_.find(word); it != cache_.end()) {
            for (const std::uint32_t id : it->second) {
                tokens.push_back(vocabulary_.at(id));
            }
            return true;
        }
    }
    std::vector<std::uint32_t> ids;
    if (!tokenizeIds(word, ids)) {
        return false;
    }
    for (const std::uint32_t id : ids) {
        tokens.push_back(vocabulary_.at(id));
    }
    if (cacheable) {
        std::lock_guard lock(cacheMutex_);
        if (cache_.size() < kCacheCapacity) {
            // Another thread may have stored the same word in the meantime; try_emplace then
            // leaves that entry alone. The ids can be moved because the tokens were already
            // appended above.
            cache_.try_emplace(std::string(word), std::move(ids));
        }
    }
    return true;
}

} // namespace marlet::tokenization
