#include "layout/LayoutRules.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/RuForms.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet {
namespace {

constexpr std::size_t caseVariantCacheLimit = 4000;
constexpr std::size_t checkerAnswerLimit = 20000;
constexpr std::size_t learnedNameSharedMin = 4;
constexpr std::size_t learnedNameTailMax = 3;

platform::SpellChecker& checker() {
    return platform::Desktop::current().spellChecker();
}

using Words = LayoutWordData::Words;

constexpr std::size_t brandsKept = 300;

// The whole set, as an array, under the key.
void saveWords(std::string_view key, const Words& words) {
    (void)platform::Defaults::standard().set(key, platform::Defaults::Array(words.begin(), words.end()));
}

bool hasEntryStartingWith(const Words& words, std::string_view text) {
    return std::ranges::any_of(words, [&](const std::string& word) { return word.starts_with(text); });
}

std::vector<std::string> withoutTrailingNonLetters(std::vector<std::string> characters) {
    while (!characters.empty() && !LayoutText::isLetter(characters.back())) {
        characters.pop_back();
    }
    return characters;
}

} // namespace

bool LayoutWordData::isDictionaryWord(std::string_view text, std::string_view language,
                                      bool keepSigns) const {
    std::vector<std::string> characters = LayoutText::characters(LayoutText::lowercased(text));
    if (!keepSigns) {
        characters = withoutTrailingNonLetters(std::move(characters));
    }
    if (!characters.empty() && characters.front() == "\"") {
        characters.erase(characters.begin());
    }
    if (characters.empty()) {
        return false;
    }
    std::vector<std::vector<std::string>> pieces(1);
    for (const std::string& c : characters) {
        if (c == ".") {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return std::ranges::all_of(pieces, [&](const std::vector<std::string>& piece) {
        if (piece.empty() || !LayoutText::isLetter(piece.front()) || !LayoutText::isLetter(piece.back())) {
            return false;
        }
        if (!std::ranges::all_of(piece,
                                 [](const std::string& c) { return LayoutText::isLetter(c) || c == "'"; })) {
            return false;
        }
        std::string word = LayoutText::joined(piece);
        if (piece.size() == 1) {
            return isOneLetterWord(word, language);
        }
        return isExceptionWord(word) || isKnownWord(word, language) == true;
    });
}

bool LayoutWordData::knowsWord(std::string_view word) const {
    const std::string lower = LayoutText::lowercased(word);
    if (lower.empty() || PersonalDictionary::contains(lower)) {
        return true;
    }
    if (data_.exceptions.contains(lower) || data_.learnedNames.contains(lower) ||
        LayoutWordLists::builtInExceptions().contains(lower) || data_.corpusFreq.contains(lower) ||
        data_.openWords.contains(lower)) {
        return true;
    }
    return isKnownWord(lower, "en") == true;
}

// No misspelled range: the checker knows the word.
bool LayoutWordData::checkerAccepts(std::string_view word, std::string_view checkerLanguage) const {
    std::string key = std::string(checkerLanguage) + ":" + std::string(word);
    if (auto answer = checkerAnswers_.find(key); answer != checkerAnswers_.end()) {
        return answer->second;
    }
    platform::SpellChecker::Range misspelled = checker().checkSpelling(word, 0, checkerLanguage, false);
    bool accepted = misspelled.location == platform::SpellChecker::notFound || misspelled.length == 0;
    if (checkerAnswers_.size() > checkerAnswerLimit) {
        checkerAnswers_.clear();
    }
    checkerAnswers_.emplace(std::move(key), accepted);
    return accepted;
}

std::optional<bool> LayoutWordData::isKnownWord(std::string_view word, std::string_view language,
                                                bool caseVariants) const {
    loadSpellDataIfNeeded();
    std::optional<std::string> checkerLanguage;
    if (language == "ru") {
        if (data_.corpusFreq.contains(word) || data_.openWords.contains(word)) {
            return true;
        }
        checkerLanguage = data_.spellLang;
    } else if (language == "en") {
        checkerLanguage = data_.spellLangEn;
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
bool LayoutWordData::isCaseVariantKnown(std::string_view word, std::string_view checkerLanguage) const {
    std::string key = std::string(checkerLanguage) + ":" + std::string(word);
    if (auto cached = caseVariantCache_.find(key); cached != caseVariantCache_.end()) {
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
    if (caseVariantCache_.size() > caseVariantCacheLimit) {
        caseVariantCache_.clear();
    }
    caseVariantCache_.emplace(std::move(key), known);
    return known;
}

std::optional<bool> LayoutWordData::isKnownShortWord(std::string_view word, std::string_view language,
                                                     bool caseVariants) const {
    if (LayoutRules::shortRuCurated() && language == "ru" &&
        LayoutText::characterCount(word) <= shortWordMaxLength) {
        return data_.corpusFreq.contains(word) || data_.openWords.contains(word);
    }
    return isKnownWord(word, language, caseVariants);
}

bool LayoutWordData::isKnownOnlyInOtherCase(std::string_view word, std::string_view language) const {
    std::optional<std::string> checkerLanguage = language == "ru"   ? data_.spellLang
                                                 : language == "en" ? data_.spellLangEn
                                                                    : std::nullopt;
    if (!checkerLanguage || (language == "ru" && data_.corpusFreq.contains(word))) {
        return false;
    }
    return !checkerAccepts(word, *checkerLanguage) && isCaseVariantKnown(word, *checkerLanguage);
}

bool LayoutWordData::russianTwinOutweighs(std::string_view typed, std::string_view typedLanguage,
                                          std::string_view target, std::string_view twin) const {
    if (!LayoutRules::twinFreq() || typedLanguage != "en" || target != "ru") {
        return false;
    }
    if (LayoutText::characterCount(typed) < 2 || LayoutText::containsNonLetter(typed)) {
        return false;
    }
    std::string lower = LayoutText::lowercased(typed);
    if (LayoutWordLists::twinWords(typedLanguage).contains(lower)) {
        return false;
    }
    // The twin's count before the spelling checker: the answer is the same, and the checker is the
    // slow step.
    auto frequency = data_.corpusFreq.find(LayoutText::lowercased(twin));
    if (frequency == data_.corpusFreq.end() || frequency->second < LayoutRules::twinFrequencyFloor) {
        return false;
    }
    return isKnownWord(lower, typedLanguage, true) == true;
}

bool LayoutWordData::isLivePrefix(std::string_view reading, std::string_view language) const {
    std::size_t length = LayoutText::characterCount(reading);
    if (!LayoutRules::livePrefix() || language != "ru" || length < LayoutRules::livePrefixMinLength ||
        length > LayoutRules::livePrefixMaxLength) {
        return false;
    }
    auto beginnings = data_.livePrefixes.find(static_cast<std::int64_t>(length));
    return beginnings != data_.livePrefixes.end() &&
           beginnings->second.contains(LayoutText::lowercased(reading));
}

bool LayoutWordData::hasLiveStem(std::string_view reading, std::string_view language) const {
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
        auto frequency = data_.corpusFreq.find(stem);
        if (frequency != data_.corpusFreq.end() && frequency->second >= LayoutRules::liveStemMinFreq()) {
            return true;
        }
        if (LayoutRules::liveStemFst() && RuForms::contains(stem)) {
            return true;
        }
    }
    return false;
}

bool LayoutWordData::isLearnedName(std::string_view word) const {
    if (data_.learnedNames.contains(word)) {
        return true;
    }
    std::vector<std::string> characters = LayoutText::characters(word);
    for (const std::string& name : data_.learnedNames) {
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

bool LayoutWordData::isOneLetterWord(std::string_view word, std::string_view language) {
    return LayoutWordLists::oneLetterWords(language).contains(LayoutText::lowercased(word));
}

bool LayoutWordData::isExceptionWord(std::string_view lowercasedWord) const {
    return isException(lowercasedWord) || PersonalDictionary::contains(lowercasedWord);
}

bool LayoutWordData::isException(std::string_view word) const {
    return LayoutWordLists::builtInExceptions().contains(word) || data_.exceptions.contains(word);
}

bool LayoutWordData::hasExceptionPrefix(std::string_view text) const {
    if (LayoutText::characterCount(text) < 2) {
        return false;
    }
    return hasEntryStartingWith(LayoutWordLists::builtInExceptions(), text) ||
           hasEntryStartingWith(data_.exceptions, text);
}

bool LayoutWordData::isNoConvertWord(std::string_view lowercasedReading) const {
    if (isException(lowercasedReading)) {
        return true;
    }
    return openDictConverts_ && LayoutText::characterCount(lowercasedReading) >= 4 &&
           data_.openStrong.contains(lowercasedReading);
}

bool LayoutWordData::isBrandPrefix(std::string_view word) const {
    std::string lower = LayoutText::lowercased(word);
    if (LayoutText::characterCount(lower) < 4 || !LayoutText::isOnlyLetters(lower)) {
        return false;
    }
    auto longerEntry = [&](const Words& words) {
        return std::ranges::any_of(words, [&](const std::string& entry) {
            return entry.size() > lower.size() && entry.starts_with(lower);
        });
    };
    return longerEntry(LayoutWordLists::builtInExceptions()) || longerEntry(data_.brandsSeen);
}

void LayoutWordData::noteBrand(std::string_view word) {
    std::string letters = LayoutText::lettersOnly(LayoutText::lowercased(word));
    if (LayoutText::characterCount(letters) < 4 || data_.brandsSeen.contains(letters) ||
        data_.brandsSeen.size() > brandsKept) {
        return;
    }
    data_.brandsSeen.insert(letters);
    saveWords(BRANDS_KEY, data_.brandsSeen);
}

bool LayoutWordData::isBrandWord(std::string_view converted) const {
    const std::string lower = LayoutText::lowercased(converted);
    return LayoutText::graphemeCount(lower) >= 4 &&
           (LayoutWordLists::builtInExceptions().contains(lower) || data_.brandsSeen.contains(lower) ||
            isBrandPrefix(lower));
}

} // namespace marlet
