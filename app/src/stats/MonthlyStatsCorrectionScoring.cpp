// How a text correction is scored: both texts are split into words and single other characters,
// aligned with the least edits, and the edits are counted as punctuation, letter-case and typo
// corrections.
#include "platform/foundation/Text.hpp"
#include "stats/MonthlyStats.hpp"

#include <algorithm>
#include <utility>

namespace marlet {
namespace {

using platform::Text;
using Token = MonthlyStats::CorrectionToken;
using Score = MonthlyStats::CorrectionScore;

// A character (grapheme cluster) counts as part of a word by its first code point.
bool isWordCharacter(std::string_view character) {
    auto points = Text::codePoints(character);
    return !points.empty() && (Text::isLetter(points.front()) || Text::isNumber(points.front()));
}

// A token in the forms the comparisons need, canonical (NFC) so that equal means canonically equal.
struct Prepared {
    bool isWord = false;
    std::string text;
    std::string lowered;
    std::vector<std::string> characters;
    std::vector<std::string> loweredCharacters;

    explicit Prepared(const Token& token)
        : isWord(token.kind == Token::Kind::word), text(Text::nfc(token.text)) {
        if (isWord) {
            lowered = Text::nfc(Text::lowercased(text));
            characters = Text::graphemes(text);
            for (const auto& character : characters) {
                loweredCharacters.push_back(Text::nfc(Text::lowercased(character)));
            }
        }
    }
};

std::vector<Prepared> prepared(std::string_view text) {
    std::vector<Prepared> tokens;
    for (const auto& token : MonthlyStats::correctionTokens(text)) {
        tokens.emplace_back(token);
    }
    return tokens;
}

Score operator+(const Score& a, const Score& b) {
    return Score{a.cost + b.cost, a.punctuation + b.punctuation, a.letterCase + b.letterCase,
                 a.typos + b.typos};
}

// Lower cost; then fewer typos; then more letter-case corrections; then fewer punctuation ones.
bool isBetter(const Score& a, const Score& b) {
    if (a.cost != b.cost) {
        return a.cost < b.cost;
    }
    if (a.typos != b.typos) {
        return a.typos < b.typos;
    }
    if (a.letterCase != b.letterCase) {
        return a.letterCase > b.letterCase;
    }
    return a.punctuation < b.punctuation;
}

// Deleting or inserting one token.
Score presence(const Prepared& token) {
    return token.isWord ? Score{1, 0, 0, 1} : Score{1, 1, 0, 0};
}

// Whether some position of the two words holds different characters that differ only in case.
bool differsInCase(const Prepared& a, const Prepared& b) {
    std::size_t shorter = std::min(a.characters.size(), b.characters.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        if (a.characters[i] != b.characters[i] && a.loweredCharacters[i] == b.loweredCharacters[i]) {
            return true;
        }
    }
    return false;
}

Score replacement(const Prepared& a, const Prepared& b) {
    // A word for a mark, or a mark for a word, is one deleted and the other inserted.
    if (a.isWord != b.isWord) {
        return presence(a) + presence(b);
    }
    if (a.text == b.text) {
        return Score{};
    }
    if (!a.isWord) {
        return Score{1, 1, 0, 0};
    }
    std::int64_t caseOnly = differsInCase(a, b) ? 1 : 0;
    if (a.lowered == b.lowered) {
        return Score{caseOnly, 0, caseOnly, 0};
    }
    return Score{1 + caseOnly, 0, caseOnly, 1};
}

} // namespace

std::vector<MonthlyStats::CorrectionToken> MonthlyStats::correctionTokens(std::string_view text) {
    std::vector<CorrectionToken> tokens;
    std::string word;
    for (auto& character : Text::graphemes(text)) {
        if (isWordCharacter(character)) {
            word += character;
            continue;
        }
        if (!word.empty()) {
            tokens.push_back({CorrectionToken::Kind::word, std::exchange(word, {})});
        }
        tokens.push_back({CorrectionToken::Kind::mark, std::move(character)});
    }
    if (!word.empty()) {
        tokens.push_back({CorrectionToken::Kind::word, std::move(word)});
    }
    return tokens;
}

std::int64_t MonthlyStats::countWords(std::string_view text) {
    std::int64_t words = 0;
    bool inWord = false;
    for (const auto& character : Text::graphemes(text)) {
        bool wordCharacter = isWordCharacter(character);
        words += wordCharacter && !inWord ? 1 : 0;
        inWord = wordCharacter;
    }
    return words;
}

// One row of the alignment per token after; the last cell of the last row is the score.
MonthlyStats::CorrectionCounts MonthlyStats::scoreCorrection(std::string_view before,
                                                             std::string_view after) {
    if (before == after || Text::canonicallyEqual(before, after)) {
        return {};
    }
    auto a = prepared(before);
    auto b = prepared(after);
    std::vector<Score> row(a.size() + 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        row[i + 1] = row[i] + presence(a[i]);
    }
    std::vector<Score> next(a.size() + 1);
    for (const auto& token : b) {
        next[0] = row[0] + presence(token);
        for (std::size_t i = 0; i < a.size(); ++i) {
            Score left = next[i] + presence(a[i]);
            Score up = row[i + 1] + presence(token);
            Score diagonal = row[i] + replacement(a[i], token);
            Score best = isBetter(up, left) ? up : left;
            next[i + 1] = isBetter(diagonal, best) ? diagonal : best;
        }
        std::swap(row, next);
    }
    const Score& result = row.back();
    return CorrectionCounts{result.punctuation, result.letterCase, result.typos};
}

} // namespace marlet
