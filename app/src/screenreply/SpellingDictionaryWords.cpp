/*
 * Asks the system's spelling dictionaries about one word and gives yes, no or no answer. The
 * constructor works out each dictionary's script and alphabet in advance, so a lookup only filters
 * that list and queries the checker, which must outlive this object.
 */
#include "screenreply/SpellingDictionaryWords.hpp"

#include "platform/desktop/SpellChecker.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {

SpellingDictionaryWords::SpellingDictionaryWords(platform::SpellChecker& checker) : checker_(checker) {
    for (const std::string& language : checker_.availableLanguages()) {
        dictionaries_.push_back(
            {language, platform::Text::likelyScript(language), platform::Text::languageAlphabet(language)});
    }
}

std::optional<bool> SpellingDictionaryWords::operator()(std::string_view word,
                                                        std::string_view script) const {
    std::optional<bool> known;
    const auto letters = platform::Text::codePoints(word);
    for (const Dictionary& dictionary : dictionaries_) {
        const bool ofItsLetters = std::ranges::all_of(
            letters, [&](char32_t c) { return dictionary.alphabet.find(c) != std::u32string::npos; });
        if (dictionary.script != script || !ofItsLetters) {
            continue;
        }
        const auto misspelled = checker_.checkSpelling(word, 0, dictionary.language, false);
        // Tested after the query and before its answer is used: with the service gone, notFound
        // would pass for a correct word.
        if (!checker_.serviceProcess()) {
            return std::nullopt; // a service that is out knows no word
        }
        if (misspelled.location == platform::SpellChecker::notFound) {
            return true;
        }
        // Only provisional, since a later dictionary of the same script may still accept the word.
        known = false;
    }
    return known;
}

} // namespace marlet
