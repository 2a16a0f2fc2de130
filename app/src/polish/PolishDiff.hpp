#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What a polish changed, word by word: the feed of the polish card.
namespace PolishDiff {

enum class Kind {
    word,        // a different word, or texts that do not pair word by word
    yo,          // only е against ё (letter case aside)
    caseOnly,    // only letter case
    punctuation, // the words are equal; only what lies between them changed
};

struct Edit {
    std::string before;
    std::string after;
    Kind kind = Kind::word;
    bool operator==(const Edit&) const = default;
};

std::vector<std::string> words(std::string_view text);
// One edit per changed word pair, in word order; one edit of the whole texts when the word counts
// differ (kind word) or only punctuation changed; none for equal texts.
std::vector<Edit> edits(std::string_view before, std::string_view after);
// "знаки препинания · регистр: 2 · ё: 1": the edits other than word edits, counted by kind.
std::string summary(const std::vector<Edit>& edits);

} // namespace PolishDiff
} // namespace marlet
