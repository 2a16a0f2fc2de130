/*
 * Finds the added tokens of a tokenizer in the text and answers lookups between their text and
 * ids. The constructor reads the JSON list into tokens_ and builds two matchers, one for tokens
 * sought in the original text and one for those sought in normalized text. extractAndNormalize
 * runs them in that order through splitOn, normalizing the pieces in between, so a token found in
 * the first pass never reaches the normalizer. The matchers and the id map hold indexes into
 * tokens_, which therefore has to keep its order once they are built.
 */
#include "fixup-daemon/fredtok/AddedVocabulary.hpp"

#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/Normalizer.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <algorithm>

namespace marlet::tokenization {

namespace {

// The code point that ends just before `pos`.
char32_t codePointBefore(std::string_view text, std::size_t pos) {
    // Needs pos > 0, since pos - 1 would wrap at zero. Bytes of the form 10xxxxxx continue a UTF-8
    // character, so the loop walks back to its lead byte.
    std::size_t start = pos - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    return nextCodePoint(text, start);
}

char32_t codePointAt(std::string_view text, std::size_t pos) {
    return nextCodePoint(text, pos);
}

} // namespace

AddedVocabulary::AddedVocabulary(const nlohmann::json& addedTokens, const Normalizer* normalizer) {
    if (addedTokens.is_null()) {
        return;
    }
    if (!addedTokens.is_array()) {
        throw LoadError("added_tokens is not a list");
    }
    for (const auto& entry : addedTokens) {
        AddedToken token;
        token.id = wholeNumber(entry.at("id"));
        token.content = entry.at("content").get<std::string>();
        token.singleWord = optionalField(entry, "single_word", false);
        token.lstrip = optionalField(entry, "lstrip", false);
        token.rstrip = optionalField(entry, "rstrip", false);
        // Without an explicit "normalized", special tokens are matched in the original text and
        // the others in normalized text.
        token.normalized = optionalField(entry, "normalized", !optionalField(entry, "special", false));
        token.special = optionalField(entry, "special", false);
        tokens_.push_back(std::move(token));
    }
    // Runs after tokens_ is complete, so the references taken here are not invalidated by a
    // growing vector. When two entries share a content or an id, the later one wins the lookup.
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const AddedToken& token = tokens_[i];
        idsByContent_[token.content] = token.id;
        if (token.special) {
            specialContents_[token.content] = true;
        }
        indexById_[token.id] = i;
        // A token without text can still be looked up, but there is nothing to search for.
        if (token.content.empty()) {
            continue;
        }
        // The token's text goes through the normalizer too, because it will be compared with
        // normalized text. This only fits if extractAndNormalize is later given an equivalent
        // normalizer.
        if (token.normalized && normalizer) {
            normalized_.entries.emplace_back(normalizer->normalize(token.content), i);
        } else if (token.normalized) {
            normalized_.entries.emplace_back(token.content, i);
        } else {
            raw_.entries.emplace_back(token.content, i);
        }
    }
    for (Matcher* matcher : {&raw_, &normalized_}) {
        // Normalizing may leave nothing of a token. An empty entry has no first byte to file it
        // under and would match without moving the scan forward.
        std::erase_if(matcher->entries, [](const auto& entry) { return entry.first.empty(); });
        // Longest first, so that with "ab" and "abc" both present, the text "abcd" yields "abc".
        // Equal lengths keep their list order, and the buckets below inherit this order because
        // they are filled by ascending index.
        std::stable_sort(matcher->entries.begin(), matcher->entries.end(),
                         [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (std::size_t i = 0; i < matcher->entries.size(); ++i) {
            matcher->byFirstByte[static_cast<unsigned char>(matcher->entries[i].first[0])].push_back(i);
        }
    }
}

// Scans the piece from left to right and appends to out the tokens found and the text between
// them. segmentStart marks the end of what has been emitted, and pos is where the next match is
// tried.
void AddedVocabulary::splitOn(const Matcher& matcher, const Split& piece, Splits& out) const {
    const std::string_view text = piece.text;
    std::size_t segmentStart = 0;
    auto emitText = [&](std::size_t end) {
        if (end > segmentStart) {
            // Only a segment that begins at byte 0 of a piece that is itself at the start keeps
            // the atStart flag.
            out.push_back({std::string(text.substr(segmentStart, end - segmentStart)), std::nullopt,
                           piece.atStart && segmentStart == 0});
        }
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const AddedToken* found = nullptr;
        std::size_t length = 0;
        for (std::size_t index : matcher.byFirstByte[static_cast<unsigned char>(text[pos])]) {
            const auto& [content, tokenIndex] = matcher.entries[index];
            if (text.substr(pos, content.size()) == content) {
                found = &tokens_[tokenIndex];
                length = content.size();
                break;
            }
        }
        if (!found) {
            ++pos;
            continue;
        }
        std::size_t start = pos;
        std::size_t end = pos + length;
        // A single-word token is refused when a word character touches it on either side. The scan
        // then resumes after the match, and the refused text stays in the current segment because
        // segmentStart has not moved.
        if (found->singleWord && ((start > 0 && isWordCharacter(codePointBefore(text, start))) ||
                                  (end < text.size() && isWordCharacter(codePointAt(text, end))))) {
            pos = end;
            continue;
        }
        // Takes in whitespace to the left, but not beyond segmentStart, as earlier text has
        // already been emitted. With lstrip and rstrip, "<s>" in "a <s> b" grows from bytes 2-5 to
        // 1-6, leaving the pieces "a", "<s>" and "b".
        if (found->lstrip) {
            while (start > segmentStart && isWhitespace(codePointBefore(text, start))) {
                std::size_t back = start - 1;
                while (back > 0 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) {
                    --back;
                }
                start = back;
            }
        }
        if (found->rstrip) {
            while (end < text.size()) {
                std::size_t next = end;
                if (!isWhitespace(nextCodePoint(text, next))) {
                    break;
                }
                end = next;
            }
        }
        emitText(start);
        // The piece carries the token's own content, not the matched text, so absorbed whitespace
        // and normalized spelling do not show up in it.
        out.push_back({found->content, found->id, piece.atStart && start == 0});
        segmentStart = pos = end;
    }
    emitText(text.size());
}

Splits AddedVocabulary::extractAndNormalize(std::string_view text, const Normalizer* normalizer) const {
    Splits raw;
    const Split whole{std::string(text), std::nullopt, true};
    if (raw_.empty()) {
        raw.push_back(whole);
    } else {
        splitOn(raw_, whole, raw);
    }
    Splits result;
    for (Split& piece : raw) {
        if (piece.addedTokenId) {
            result.push_back(std::move(piece));
            continue;
        }
        // Each piece is normalized on its own and keeps its atStart flag. Pieces that normalize to
        // nothing are dropped.
        if (normalizer) {
            piece.text = normalizer->normalize(piece.text);
        }
        if (piece.text.empty()) {
            continue;
        }
        if (normalized_.empty()) {
            result.push_back(std::move(piece));
        } else {
            splitOn(normalized_, piece, result);
        }
    }
    return result;
}

std::optional<std::uint32_t> AddedVocabulary::tokenToId(std::string_view token) const {
    const auto it = idsByContent_.find(token);
    if (it == idsByContent_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string_view> AddedVocabulary::idToToken(std::uint32_t id) const {
    const auto it = indexById_.find(id);
    if (it == indexById_.end()) {
        return std::nullopt;
    }
    // The view points into tokens_, so it is valid only as long as this object is.
    return std::string_view(tokens_[it->second].content);
}

bool AddedVocabulary::isSpecial(std::string_view token) const {
    return specialContents_.contains(token);
}

} // namespace marlet::tokenization
