#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace marlet::tools {

// Word counts in byte order of the words, so every output made from them is the same from run to run.
using WordCounts = std::map<std::string, std::int64_t>;

// The letters of one language, and which signs may stand between two of its letters inside a word.
class LanguageLetters {
public:
    LanguageLetters(std::string_view letters, std::string_view innerSigns);

    const std::string& letters() const { return letters_; }
    // Whether every character is one of the letters, or an inner sign with letters on both sides.
    bool holds(std::string_view word, bool allowInnerSigns) const;

private:
    std::string letters_;
    std::set<char32_t> set_;
    std::set<char32_t> signs_;
};

// Counts the letter runs of a text as they are written. A hyphen or an apostrophe between two
// letters stays inside the run ("что-то", "м'ясо"), so the counts can tell such words apart.
void countTokens(std::string_view text, WordCounts& tokens);

// The tokens in lower case (NFC, apostrophes as "'") that the language's letters hold; counts of
// tokens that fold together are added up.
WordCounts foldTokens(const WordCounts& tokens, const LanguageLetters& language, bool allowInnerSigns);

// Sum of all counts.
std::int64_t totalCount(const WordCounts& counts);

} // namespace marlet::tools
