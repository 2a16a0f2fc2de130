/*
 * Trains a byte-level BPE tokenizer on a text. The constructor cuts the text into pieces, keeps
 * each distinct piece once with its count, and counts the neighbouring symbol pairs; train then
 * joins the most frequent pair again and again. The counts, the lists of words per pair and the
 * queue are updated together after each merge, so only the words listed for the joined pair are
 * gone through again.
 */
#include "bench/fixup/ByteLevelBpeTrainer.hpp"

#include "fixup-daemon/fredtok/ByteLevelAlphabet.hpp"
#include "fixup-daemon/fredtok/Pattern.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <algorithm>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace marlet::bench {

namespace {

using tokenization::ByteLevelAlphabet;

// A space goes with the word after it: "a  b", with two spaces, is cut into "a", " " and " b".
constexpr const char* kWordPattern =
    R"('s|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+)";
// Ids 0 to 2 belong to the special tokens in vocabulary(), so byte b has id 3 + b and the first
// merge 259.
constexpr std::uint32_t kFirstByteToken = 3;

// The left symbol fills the high half, so (1, 2) and (2, 1) stay apart and train can split the key
// again.
std::uint64_t pairKey(std::uint32_t left, std::uint32_t right) {
    return (static_cast<std::uint64_t>(left) << 32) | right;
}

struct Word {
    std::vector<std::uint32_t> symbols;
    std::int64_t count;
};

class Trainer {
public:
    explicit Trainer(std::string_view text) {
        // Symbols are indices into tokens_; filling the 256 bytes first makes each byte value its
        // own symbol.
        for (unsigned b = 0; b < 256; ++b) {
            tokens_.emplace_back(ByteLevelAlphabet::shared().characterOf(static_cast<unsigned char>(b)));
        }
        std::unordered_map<std::string, std::int64_t> counts;
        const auto pattern = tokenization::Pattern::regex(kWordPattern);
        for (const auto& piece : pattern.pieces(text)) {
            ++counts[std::string(text.substr(piece.begin, piece.end - piece.begin))];
        }
        for (const auto& [word, count] : counts) {
            Word entry{{}, count};
            for (const char c : word) {
                // Without this cast a byte above 127 could turn negative where char is signed, and
                // then into a huge index.
                entry.symbols.push_back(static_cast<unsigned char>(c));
            }
            words_.push_back(std::move(entry));
        }
        for (std::uint32_t i = 0; i < words_.size(); ++i) {
            countPairs(i, +1);
        }
        queueChanged();
    }

    // Makes at most target merges, fewer if no pair occurs twice. Equal counts go to the larger
    // key, so the hash maps' order does not affect the result.
    void train(std::size_t target) {
        while (merges_.size() < target && !queue_.empty()) {
            const auto [count, key] = queue_.top();
            queue_.pop();
            const auto it = pairCounts_.find(key);
            // Queue entries are never updated in place. A pair that fell from 5 to 3 has both
            // entries queued: the 5 no longer matches and is dropped, the 3 is used.
            if (it == pairCounts_.end() || it->second != count || count < 2) {
                continue;
            }
            merge(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key));
        }
    }

    nlohmann::json vocabulary() const {
        nlohmann::json vocab = {{"<unk>", 0}, {"</s>", 1}, {"<pad>", 2}};
        for (std::uint32_t i = 0; i < tokens_.size(); ++i) {
            vocab[tokens_[i]] = kFirstByteToken + i;
        }
        return vocab;
    }
    const nlohmann::json& merges() const { return merges_; }

private:
    void countPairs(std::uint32_t index, int sign) {
        const Word& word = words_[index];
        for (std::size_t i = 0; i + 1 < word.symbols.size(); ++i) {
            const std::uint64_t key = pairKey(word.symbols[i], word.symbols[i + 1]);
            pairCounts_[key] += sign * word.count;
            if (sign > 0) {
                // Lists are not pruned when counts fall, so they may hold repeats and words that
                // have since lost the pair.
                pairWords_[key].push_back(index);
            }
            changed_.insert(key);
        }
    }

    void queueChanged() {
        for (const std::uint64_t key : changed_) {
            // Runs after all words are recounted, so each changed pair gets one entry, with its
            // final count.
            queue_.emplace(pairCounts_[key], key);
        }
        changed_.clear();
    }

    void merge(std::uint32_t left, std::uint32_t right) {
        const auto merged = static_cast<std::uint32_t>(tokens_.size());
        tokens_.push_back(tokens_[left] + tokens_[right]);
        merges_.push_back(nlohmann::json::array({tokens_[left], tokens_[right]}));
        // Taken out of the map first, because countPairs adds to pairWords_ during the loop below.
        std::vector<std::uint32_t> affected = std::move(pairWords_[pairKey(left, right)]);
        pairWords_.erase(pairKey(left, right));
        std::sort(affected.begin(), affected.end());
        // A repeated word would only be recounted for nothing.
        affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
        for (const std::uint32_t index : affected) {
            auto& symbols = words_[index].symbols;
            // Must run on the old symbols, to take away exactly what they added.
            countPairs(index, -1);
            std::vector<std::uint32_t> joined;
            joined.reserve(symbols.size());
            for (std::size_t i = 0; i < symbols.size(); ++i) {
                if (i + 1 < symbols.size() && symbols[i] == left && symbols[i + 1] == right) {
                    joined.push_back(merged);
                    // Skips the right half so it is not used twice: with left and right both a,
                    // "aaa" becomes the merged symbol and one a.
                    ++i;
                } else {
                    joined.push_back(symbols[i]);
                }
            }
            symbols = std::move(joined);
            countPairs(index, +1);
        }
        queueChanged();
    }

    std::vector<std::string> tokens_;
    std::vector<Word> words_;
    std::unordered_map<std::uint64_t, std::int64_t> pairCounts_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> pairWords_;
    std::unordered_set<std::uint64_t> changed_;
    std::priority_queue<std::pair<std::int64_t, std::uint64_t>> queue_;
    nlohmann::json merges_ = nlohmann::json::array();
};

} // namespace

nlohmann::json trainByteLevelBpe(std::string_view text, std::size_t merges) {
    Trainer trainer(text);
    trainer.train(merges);
    return testing::TokenizerFixture::byteLevelBpe(trainer.vocabulary(), trainer.merges());
}

} // namespace marlet::bench
