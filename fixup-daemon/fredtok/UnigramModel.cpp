/*
 * Splits a word into the vocabulary pieces whose scores have the highest sum. The constructor
 * stores the pieces in a byte trie and their scores by id; bestPath walks the trie from each
 * character start and keeps the best way to reach each byte position. tokenize turns that path
 * into token views and hands runs of unknown characters to appendUnknown.
 */
#include "fixup-daemon/fredtok/UnigramModel.hpp"

#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace marlet::tokenization {

namespace {

// How far below the lowest piece score an unknown character scores.
constexpr double kUnknownPenalty = 10.0;

} // namespace

// An edge key packs the parent node above the low 8 bits that hold the byte, so node 3 and byte
// 0x41 give 0x341. A new node is numbered by the current size of pieceAt, so each new edge must
// push one entry. Here -1 marks a node where no piece ends, and a repeated piece keeps its last
// id.
void UnigramModel::Trie::insert(std::string_view piece, std::uint32_t id) {
    std::uint32_t node = 0;
    for (const char c : piece) {
        const std::uint64_t key = (static_cast<std::uint64_t>(node) << 8) | static_cast<unsigned char>(c);
        const auto [it, added] = edges.try_emplace(key, static_cast<std::uint32_t>(pieceAt.size()));
        if (added) {
            pieceAt.push_back(-1);
        }
        node = it->second;
    }
    pieceAt[node] = id;
}

UnigramModel::UnigramModel(const nlohmann::json& json) {
    const auto& vocab = json.at("vocab");
    if (!vocab.is_array()) {
        throw LoadError("Unigram vocab is not a list");
    }
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    double lowest = std::numeric_limits<double>::max();
    for (std::size_t id = 0; id < vocab.size(); ++id) {
        const auto& entry = vocab[id];
        if (!entry.is_array() || entry.size() != 2) {
            throw LoadError("Unigram vocab entry is not a piece and a score");
        }
        // A piece's id is its position in the list, which keeps scores_ indexable by id.
        entries.emplace_back(entry[0].get<std::string>(), static_cast<std::uint32_t>(id));
        scores_.push_back(entry[1].get<double>());
        lowest = std::min(lowest, scores_.back());
        trie_.insert(entries.back().first, static_cast<std::uint32_t>(id));
    }
    vocabulary_ = Vocabulary(std::move(entries));
    // The contains check must come first, because operator[] on a const json requires the key to
    // exist.
    if (json.contains("unk_id") && !json["unk_id"].is_null()) {
        unkId_ = wholeNumber(json["unk_id"]);
        if (*unkId_ >= scores_.size()) {
            throw LoadError("Unigram unk_id is outside the vocabulary");
        }
    }
    byteFallback_ = optionalField(json, "byte_fallback", false);
    // A lowest score of -12.5 gives -22.5, so one unknown character costs more than any single
    // piece. An empty vocabulary has no lowest score and starts from 0.
    unknownScore_ = (scores_.empty() ? 0.0 : lowest) - kUnknownPenalty;
}

std::vector<UnigramModel::Step> UnigramModel::bestPath(std::string_view word) const {
    struct Best {
        double score = -std::numeric_limits<double>::infinity();
        Step step{};
        bool reached = false;
    };
    std::vector<Best> best(word.size() + 1);
    best[0].reached = true;
    best[0].score = 0;
    auto offer = [&](std::size_t start, std::size_t end, std::uint32_t id, double score, bool unknown) {
        const double total = best[start].score + score;
        // The strict comparison keeps the earlier offer on a tie. If "a" scores -1, "b" -2 and
        // "ab" -2.5, the end of "ab" is first reached with -2.5, and the later -3 does not replace
        // it.
        if (!best[end].reached || total > best[end].score) {
            best[end] = {total, {start, id, unknown}, true};
        }
    };
    std::size_t pos = 0;
    while (pos < word.size()) {
        const std::size_t characterEnd =
            std::min(word.size(), pos + utf8Length(static_cast<unsigned char>(word[pos])));
        bool wholeCharacter = false;
        std::uint32_t node = 0;
        for (std::size_t end = pos; end < word.size();) {
            const std::uint64_t key =
                (static_cast<std::uint64_t>(node) << 8) | static_cast<unsigned char>(word[end]);
            const auto it = trie_.edges.find(key);
            if (it == trie_.edges.end()) {
                break;
            }
            node = it->second;
            ++end;
            // Pieces that stop inside the first character are ignored, though the walk goes on
            // through their nodes.
            if (const std::int64_t id = trie_.pieceAt[node]; id >= 0 && end >= characterEnd) {
                wholeCharacter = wholeCharacter || end == characterEnd;
                offer(pos, end, static_cast<std::uint32_t>(id), scores_[id], false);
            }
        }
        // A character with no piece of its own gets an unknown step, even if a longer piece covers
        // it. This keeps the next character start reachable, so the word's end always has a path.
        // The id is a placeholder when unkId_ is empty; tokenize looks at the unknown flag
        // instead.
        if (!wholeCharacter) {
            offer(pos, characterEnd, unkId_.value_or(0), unknownScore_, true);
        }
        pos = characterEnd;
    }
    std::vector<Step> path;
    // Each step records where it began, so the path is followed from the end back to 0 and then
    // reversed. An empty word gives an empty path.
    for (std::size_t end = word.size(); end > 0; end = best[end].step.start) {
        path.push_back(best[end].step);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

bool UnigramModel::appendUnknown(std::string_view text, std::vector<std::string_view>& tokens) const {
    if (byteFallback_) {
        std::vector<std::string_view> bytes;
        for (const char b : text) {
            if (const auto id = vocabulary_.id(byteToken(static_cast<unsigned char>(b)))) {
                bytes.push_back(vocabulary_.at(*id));
            }
        }
        // Byte tokens are used all or none: if one byte of a two-byte character has no token, the
        // whole run falls back to the unknown token.
        if (bytes.size() == text.size()) {
            tokens.insert(tokens.end(), bytes.begin(), bytes.end());
            return true;
        }
    }
    if (!unkId_) {
        return false;
    }
    tokens.push_back(vocabulary_.at(*unkId_));
    return true;
}

bool UnigramModel::tokenize(std::string_view word, std::vector<std::string_view>& tokens) const {
    const std::vector<Step> path = bestPath(word);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!path[i].unknown) {
            tokens.push_back(vocabulary_.at(path[i].id));
            continue;
        }
        // Neighbouring unknown characters make one unknown token.
        std::size_t last = i;
        while (last + 1 < path.size() && path[last + 1].unknown) {
            ++last;
        }
        // The run ends where the next known step starts, or at the end of the word. Steps at 0, 1
        // and 3 with the first two unknown pass bytes 0 to 2 in one call.
        const std::size_t end = last + 1 < path.size() ? path[last + 1].start : word.size();
        if (!appendUnknown(word.substr(path[i].start, end - path[i].start), tokens)) {
            // Tokens appended before the failure stay in the list; encode returns an error and
            // discards them.
            return false;
        }
        i = last;
    }
    return true;
}

} // namespace marlet::tokenization
