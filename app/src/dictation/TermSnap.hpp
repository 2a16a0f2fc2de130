#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// Near misses of the person's vocabulary terms, snapped to the terms: each Latin word of a dictation
// is compared with the vocabulary's single-word terms by a phonetic key and an edit distance, and a
// word that is no English word and lies near a term is written as the vocabulary writes the term.
// Main thread: its caches have no lock.
namespace TermSnap {

// A word as dictated (without trailing full stops) and the term written instead.
using Pair = std::pair<std::string, std::string>;
struct Term {
    std::string text;
    std::string key;
    bool operator==(const Term&) const = default;
};
struct Result {
    std::string text;
    std::vector<Pair> pairs;
    bool operator==(const Result&) const = default;
};
// True for a real word, which is never snapped.
using WordCheck = std::function<bool(const std::string& word)>;

Result snapTerms(std::string_view text, std::string_view vocabulary, const WordCheck& isWord);
Result snapTerms(std::string_view text, std::string_view vocabulary);
// The vocabulary's single-word Latin terms with keys of more than five characters, first forms of
// case-insensitive repeats, in the order of the text.
std::vector<Term> vocabularyTerms(std::string_view vocabulary);
std::string phoneticKey(std::string_view word);
std::size_t editDistance(std::string_view a, std::string_view b);
// Whether the system spell checker knows the word in English; asked once per word and process.
bool isDictionaryWord(const std::string& word);
// Whether the word holds anything but ASCII letters, ASCII digits and ".".
bool hasNonPlainCharacters(std::string_view word);

} // namespace TermSnap
} // namespace marlet
