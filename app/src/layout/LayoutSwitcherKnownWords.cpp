#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/RuForms.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

namespace marlet {
namespace {

constexpr std::size_t caseVariantCacheLimit = 4000;
constexpr std::size_t checkerAnswerLimit = 20000;
constexpr std::size_t learnedNameSharedMin = 4;
constexpr std::size_t learnedNameTailMax = 3;

platform::SpellChecker& checker() {
    return platform::Desktop::current().spellChecker();
}

} // namespace

bool LayoutSwitcher::knowsWord(std::string_view word) const {
    const std::string lower = LayoutText::lowercased(word);
    if (lower.empty() || PersonalDictionary::contains(lower)) {
        return true;
    }
    if (exceptions.contains(lower) || learnedNames.contains(lower) || builtInExceptions().contains(lower) ||
        corpusFreq.contains(lower) || openWords.contains(lower)) {
        return true;
    }
    return isKnownWord(lower, "en") == true;
}

// No misspelled range: the checker knows the word.
bool LayoutSwitcher::checkerAccepts(std::string_view word, std::string_view checkerLanguage) const {
    std::string key = std::string(checkerLanguage) + ":" + std::string(word);
    if (auto answer = checkerAnswers.find(key); answer != checkerAnswers.end()) {
        return answer->second;
    }
    platform::SpellChecker::Range misspelled = checker().checkSpelling(word, 0, checkerLanguage, false);
    bool accepted = misspelled.location == platform::SpellChecker::notFound || misspelled.length == 0;
    if (checkerAnswers.size() > checkerAnswerLimit) {
        checkerAnswers.clear();
    }
    checkerAnswers.emplace(std::move(key), accepted);
    return accepted;
}

std::optional<bool> LayoutSwitcher::isKnownWord(std::string_view word, std::string_view language,
                                                bool caseVariants) const {
    loadSpellDataIfNeeded();
    std::optional<std::string> checkerLanguage;
    if (language == "ru") {
        if (corpusFreq.contains(word) || openWords.contains(word)) {
            return true;
        }
        checkerLanguage = spellLang;
    } else if (language == "en") {
        checkerLanguage = spellLangEn;
    } else {
        return std::nullopt;
    }
    if (!checkerLanguage) {
        return std::nullopt;
    }
    if (checkerAccepts(word, *checkerLanguage)) {
        return true;
    }
    return caseVariants && isCaseVariantKnown(word, *checkerLanguage);
}

// The checker is asked for the word's other capitalisations (capitalised, all capitals) rather
// than for its guesses: the guesses of the stand-in checker take 20 to 100 ms a word, far too long
// for a word boundary, and a capitalisation the checker accepts is exactly such a guess.
bool LayoutSwitcher::isCaseVariantKnown(std::string_view word, std::string_view checkerLanguage) const {
    std::string key = std::string(checkerLanguage) + ":" + std::string(word);
    if (auto cached = caseVariantCache.find(key); cached != caseVariantCache.end()) {
        return cached->second;
    }
    std::string language(checkerLanguage);
    std::string lower = LayoutText::lowercased(word);
    std::size_t characters = LayoutText::characterCount(word);
    bool known = false;
    for (const std::string& variant :
         {platform::Text::titlecased(lower), platform::Text::uppercased(lower)}) {
        if (variant != word && LayoutText::characterCount(variant) == characters &&
            LayoutText::lowercased(variant) == lower && checkerAccepts(variant, language)) {
            known = true;
            break;
        }
    }
    if (caseVariantCache.size() > caseVariantCacheLimit) {
        caseVariantCache.clear();
    }
    caseVariantCache.emplace(std::move(key), known);
    return known;
}

std::optional<bool> LayoutSwitcher::isKnownShortWord(std::string_view word, std::string_view language,
                                                     bool caseVariants) const {
    if (LayoutRules::shortRuCurated() && language == "ru" &&
        LayoutText::characterCount(word) <= shortWordMaxLength) {
        return corpusFreq.contains(word) || openWords.contains(word);
    }
    return isKnownWord(word, language, caseVariants);
}

bool LayoutSwitcher::isKnownOnlyInOtherCase(std::string_view word, std::string_view language) const {
    std::optional<std::string> checkerLanguage = language == "ru"   ? spellLang
                                                 : language == "en" ? spellLangEn
                                                                    : std::nullopt;
    if (!checkerLanguage || (language == "ru" && corpusFreq.contains(word))) {
        return false;
    }
    return !checkerAccepts(word, *checkerLanguage) && isCaseVariantKnown(word, *checkerLanguage);
}

bool LayoutSwitcher::russianTwinOutweighs(std::string_view typed, std::string_view typedLanguage,
                                          std::string_view target, std::string_view twin) const {
    if (!LayoutRules::twinFreq() || typedLanguage != "en" || target != "ru") {
        return false;
    }
    if (LayoutText::characterCount(typed) < 2 || LayoutText::containsNonLetter(typed)) {
        return false;
    }
    std::string lower = LayoutText::lowercased(typed);
    if (twinWords(typedLanguage).contains(lower)) {
        return false;
    }
    // The twin's count before the spelling checker: the answer is the same, and the checker is the
    // slow step.
    auto frequency = corpusFreq.find(LayoutText::lowercased(twin));
    if (frequency == corpusFreq.end() || frequency->second < LayoutRules::twinFrequencyFloor) {
        return false;
    }
    return isKnownWord(lower, typedLanguage, true) == true;
}

bool LayoutSwitcher::isLivePrefix(std::string_view reading, std::string_view language) const {
    std::size_t length = LayoutText::characterCount(reading);
    if (!LayoutRules::livePrefix() || language != "ru" || length < LayoutRules::livePrefixMinLength ||
        length > LayoutRules::livePrefixMaxLength) {
        return false;
    }
    auto beginnings = livePrefixes.find(static_cast<std::int64_t>(length));
    return beginnings != livePrefixes.end() && beginnings->second.contains(LayoutText::lowercased(reading));
}

bool LayoutSwitcher::hasLiveStem(std::string_view reading, std::string_view language) const {
    if (!LayoutRules::liveStem() || language != "ru") {
        return false;
    }
    std::vector<std::string> characters = LayoutText::characters(LayoutText::lowercased(reading));
    auto n = static_cast<std::int64_t>(characters.size());
    std::int64_t shortest = LayoutRules::liveStemMinLen();
    if (n <= shortest) {
        return false;
    }
    for (std::int64_t length = n - 1; length >= shortest && length > 0; --length) {
        std::string stem;
        for (std::int64_t i = 0; i < length; ++i) {
            stem += characters[static_cast<std::size_t>(i)];
        }
        auto frequency = corpusFreq.find(stem);
        if (frequency != corpusFreq.end() && frequency->second >= LayoutRules::liveStemMinFreq()) {
            return true;
        }
        if (LayoutRules::liveStemFst() && RuForms::contains(stem)) {
            return true;
        }
    }
    return false;
}

bool LayoutSwitcher::isLearnedName(std::string_view word) const {
    if (learnedNames.contains(word)) {
        return true;
    }
    std::vector<std::string> characters = LayoutText::characters(word);
    for (const std::string& name : learnedNames) {
        std::vector<std::string> nameCharacters = LayoutText::characters(name);
        std::size_t shared = 0;
        while (shared < characters.size() && shared < nameCharacters.size() &&
               characters[shared] == nameCharacters[shared]) {
            ++shared;
        }
        if (shared > learnedNameSharedMin && characters.size() <= shared + learnedNameTailMax &&
            nameCharacters.size() <= shared + learnedNameTailMax) {
            return true;
        }
    }
    return false;
}

bool LayoutSwitcher::isOneLetterWord(std::string_view word, std::string_view language) {
    return oneLetterWords(language).contains(LayoutText::lowercased(word));
}

} // namespace marlet
