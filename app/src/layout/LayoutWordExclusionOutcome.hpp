#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What became of a word offered to the layout word exceptions; it carries the word trimmed and
// lower-cased.
struct LayoutWordExclusionOutcome {
    enum class Kind { added, alreadyThere, builtIn, notAWord, tooShort, twinIsAWord, listFull };

    Kind kind = Kind::added;
    std::string word;

    // The text log lines use for the outcome.
    std::string_view logText() const {
        switch (kind) {
        case Kind::added:
            return "added to exceptions";
        case Kind::alreadyThere:
            return "already in the list";
        case Kind::builtIn:
            return "in the built-in list";
        case Kind::notAWord:
            return "not a single word of letters";
        case Kind::tooShort:
            return "shorter than four letters";
        case Kind::twinIsAWord:
            return "twin is a real word";
        case Kind::listFull:
            return "list is full";
        }
        return "";
    }

    // The words of the outcomes with this kind, in order, repeats kept.
    static std::vector<std::string> words(const std::vector<LayoutWordExclusionOutcome>& outcomes,
                                          Kind kind) {
        std::vector<std::string> found;
        for (const LayoutWordExclusionOutcome& outcome : outcomes) {
            if (outcome.kind == kind) {
                found.push_back(outcome.word);
            }
        }
        return found;
    }

    bool operator==(const LayoutWordExclusionOutcome&) const = default;
};

} // namespace marlet
