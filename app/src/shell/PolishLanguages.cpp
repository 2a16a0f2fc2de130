#include "shell/PolishLanguages.hpp"

#include "platform/desktop/Desktop.hpp"

namespace marlet::PolishLanguages {

bool isAvailable() {
    std::set<std::string> languages;
    for (const auto& source : platform::Desktop::current().inputSources().list(false)) {
        languages.insert(source.languages.begin(), source.languages.end());
    }
    return containsPolishLanguage(languages);
}

// Least body: the language registry is not built yet, so every language counts as punctuated.
bool containsPolishLanguage(const std::set<std::string>& languages) {
    return !languages.empty();
}

} // namespace marlet::PolishLanguages
