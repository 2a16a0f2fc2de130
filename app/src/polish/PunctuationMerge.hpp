#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The corrector's punctuation, ё and capitals merged into the person's own words. The corrector
// may repair marks and letter case but never rewrite a word; when the result cannot be trusted the
// whole correction is refused and the person's text comes back as it was.
namespace marlet::PunctuationMerge {

// One word of a text: its characters and the half-open range of character (grapheme) positions.
struct Token {
    std::string word;
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Token&, const Token&) = default;
};

struct Options {
    bool keepAuthorMarks = false; // no ", . ! ?" of the person's removed, no "?" or "!" added
    bool allowYo = false;         // ё may replace е; letters compare without regard to ё
    bool splitGlued = false;      // a word the corrector split may be split (only with allowYo)
};

struct Result {
    std::string text;
    int rejectedWords = 0;
    bool applied = false;
};

// Answers true for a word of the person's that the corrector may replace.
using WordTest = std::function<bool(std::string_view personWord)>;
// Answers true when the corrector's word may replace the person's although their keys differ.
using PairTest = std::function<bool(std::string_view personWord, std::string_view modelWord)>;
using KnownWord = std::function<bool(std::string_view lowercasedWord)>;

// Empty tests count as absent.
Result merge(const std::string& personText, const std::string& modelText, const WordTest& mayChangeWord,
             const PairTest& acceptYoRepair, Options options);

std::vector<Token> words(std::string_view text);
// The lower-cased word with ё as е: two words are the same word when their keys are equal.
std::string wordKey(std::string_view word);
// The lower-cased word with ё, е and о as one placeholder.
std::string yoClassKey(std::string_view word);
// Person word index to corrector word index, from their longest common subsequence of keys.
std::vector<std::optional<std::size_t>> align(const std::vector<std::string>& personWords,
                                              const std::vector<std::string>& modelWords);
bool isYoClassRepair(std::string_view personWord, std::string_view modelWord, const KnownWord& known);
// The first code point of a character (one grapheme); U+0000 for an empty one.
char32_t firstScalar(std::string_view character);
// A character (one grapheme) the corrector may put between words freely.
bool isMergeablePunctuation(std::string_view character);
// "-" for the dashes, "\"" for the quotes, the character itself for ( ) [ ] { } : ; … /, else none.
std::optional<std::string> separatorClass(std::string_view character);

// "MARLET_RULE_SPLIT_GLUED" is "1"; read once.
bool splitGluedEnabled();
// "MARLET_RULE_YO_CLASS_FIX" is not "0"; read once.
bool yoClassFixEnabled();

} // namespace marlet::PunctuationMerge
