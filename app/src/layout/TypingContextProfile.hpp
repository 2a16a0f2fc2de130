#pragma once

#include "layout/NgramModel.hpp"
#include "layout/WordTable.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What the typing context knows of one language: its letters and how often its words occur.
struct TypingContextProfile {
    using Frequencies = WordTable<std::int64_t>;

    std::string language;
    // The characters of the language's n-gram model, of which the letters are the language's; and
    // the word counts. Both are the switcher's own, not copied: profiles are built anew for every
    // decision and live only as long as it.
    const NgramModel::StringSet* alphabet = nullptr;
    const Frequencies* frequencies = nullptr;
    std::int64_t contextFloor = 50;
    std::int64_t typoFloor = 500;
    std::int64_t twinFloor = 900;

    // Why a word counts as a word of the language: it is frequent itself (`known`), or one edit
    // away from a more frequent word (`typo`, with that word).
    struct Evidence {
        enum class Kind { known, typo };
        Kind kind = Kind::known;
        std::string word;
        bool operator==(const Evidence&) const = default;
    };

    // A letter of the language.
    bool hasLetter(std::string_view character) const;
    // Each lower-cases the word first; a word missing from `frequencies` counts 0.
    bool isAlphabetWord(std::string_view word) const;
    bool isContextWord(std::string_view word) const;
    bool isStrongWord(std::string_view word) const;
    std::optional<Evidence> evidence(std::string_view word) const;
    std::int64_t count(std::string_view lowercasedWord) const;
    // The last words are this language's: the recent language is the profile's and the two most
    // recent context words (one-letter words below the floor skipped) are frequent words of it.
    bool contextHolds(const std::optional<std::string>& recentLang,
                      const std::vector<std::string>& contextWords) const;

    // The one language whose alphabet holds every letter of the word (lower-cased, letters only);
    // among several, the current language when it is one of them; else none.
    static std::optional<std::string>
    wordLanguage(std::string_view word, const std::optional<std::string>& current,
                 const std::map<std::string, TypingContextProfile>& profiles);

    // "<folder>/<lang>_freq.tsv" for each language: word to count. A line counts only as exactly a
    // word and a count of at least 1; other lines are skipped and reported in one log line. A
    // language whose file is unusable or yields no entry gets no map.
    static std::map<std::string, Frequencies> load(const std::vector<std::string>& languages,
                                                   const std::filesystem::path& folder);
};

} // namespace marlet
