/*
 * Pools the languages of the listed input sources and asks the registry about them until one
 * qualifies.
 */
#include "polish/PolishLanguages.hpp"

#include "dictation/LanguageRegistry.hpp"
#include "platform/desktop/Desktop.hpp"

#include <algorithm>

namespace marlet::PolishLanguages {

bool isAvailable() {
    // A set asks about a language shared by several sources once; without sources it stays empty
    // and the answer is false.
    std::set<std::string> languages;
    for (const auto& source : platform::Desktop::current().inputSources().list(false)) {
        languages.insert(source.languages.begin(), source.languages.end());
    }
    return containsPolishLanguage(languages);
}

bool containsPolishLanguage(const std::set<std::string>& languages) {
    return std::ranges::any_of(languages, [](const std::string& language) {
        return LanguageRegistry::ability(language).punctuation;
    });
}

} // namespace marlet::PolishLanguages
