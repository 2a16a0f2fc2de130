#include "common/DictationSettings.hpp"
#include "common/Log.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace marlet {
namespace {

constexpr std::int64_t boostPerCount = 10;
constexpr std::int64_t boostCap = 150;
constexpr std::int64_t vocabularyFrequency = 150;
constexpr std::size_t vocabularyMinLength = 3;

void raise(SpellData::Frequencies& corpus, std::string_view word, std::int64_t frequency) {
    auto [entry, inserted] = corpus.try_emplace(word, frequency);
    if (!inserted) {
        entry->second = std::max(entry->second, frequency);
    }
}

std::int64_t personalBoost(std::int64_t count) {
    return count >= boostCap / boostPerCount ? boostCap : boostPerCount * count;
}

// The first language of the spelling checker whose lower-cased name begins with the prefix.
std::optional<std::string> checkerLanguage(const std::vector<std::string>& languages,
                                           std::string_view prefix) {
    auto found = std::ranges::find_if(languages, [&](const std::string& language) {
        return LayoutText::lowercased(language).starts_with(prefix);
    });
    return found == languages.end() ? std::nullopt : std::optional(*found);
}

} // namespace

SpellData LayoutSwitcher::readSpellCorpus(const std::filesystem::path& folder,
                                          const SpellData::Frequencies& current,
                                          const std::filesystem::path& personalCorpus) {
    platform::Clock& clock = platform::Platform::current().clock();
    const double start = clock.uptime();
    SpellData data;
    std::optional<SpellData::Frequencies> corpus = SpellData::readCorpus(folder / "ru_freq.tsv");
    if (corpus) {
        data.corpusFreq = std::move(*corpus);
    } else {
        data.corpusFreq = current;
    }
    if (!LayoutRules::noPersonalCorpus()) {
        for (const auto& [word, count] : SpellData::readPersonalCorpus(personalCorpus)
                                             .value_or(std::vector<std::pair<std::string, std::int64_t>>{})) {
            raise(data.corpusFreq, word, personalBoost(count));
            ++data.personalWords;
        }
    }
    std::string vocabulary = DictationSettings::customVocabulary();
    for (const std::string& piece : LayoutText::splitAtNonLetters(LayoutText::lowercased(vocabulary))) {
        if (LayoutText::characterCount(piece) >= vocabularyMinLength &&
            !LayoutText::containsNonRussianLetter(piece)) {
            raise(data.corpusFreq, piece, vocabularyFrequency);
            ++data.vocabWords;
        }
    }
    data.corpusFreq.shrinkToFit(); // after what the person's words added
    if (!LayoutRules::noOpenDictionary()) {
        if (auto open = SpellData::readOpenDictionary(folder / "ru_open.tsv")) {
            data.openWords = std::move(open->words);
            data.openStrong = std::move(open->strong);
        }
    }
    data.corpusTypos = SpellData::readTypos(folder / "ru_typos.tsv");
    data.livePrefixes = buildLivePrefixes(data.corpusFreq);
    data.readMs = static_cast<std::int64_t>(std::floor((clock.uptime() - start) * 1000));
    return data;
}

std::map<std::int64_t, SpellData::Words>
LayoutSwitcher::buildLivePrefixes(const SpellData::Frequencies& words) {
    std::map<std::int64_t, SpellData::Words> table;
    if (!LayoutRules::livePrefix()) {
        return table;
    }
    // Indexed by length; one beginning string grows and is reused across the words.
    std::array<WordTable<int>, LayoutRules::livePrefixMaxLength + 1> counts;
    std::string beginning;
    for (const auto& [word, frequency] : words) {
        std::vector<std::string> characters = LayoutText::characters(word);
        if (characters.size() <= LayoutRules::livePrefixMinLength) {
            continue;
        }
        beginning.assign(characters[0]).append(characters[1]);
        std::size_t longest = std::min(LayoutRules::livePrefixMaxLength, characters.size() - 1);
        for (std::size_t length = LayoutRules::livePrefixMinLength; length <= longest; ++length) {
            beginning += characters[length - 1];
            ++counts[length][beginning];
        }
    }
    for (std::size_t length = 0; length < counts.size(); ++length) {
        if (counts[length].empty()) {
            continue;
        }
        SpellData::Words& kept = table[static_cast<std::int64_t>(length)];
        for (const auto& [prefix, count] : counts[length]) {
            if (count >= 2) {
                kept.insert(prefix);
            }
        }
        kept.shrinkToFit();
    }
    return table;
}

void LayoutSwitcher::mergeSpellData(SpellData data, bool readOffMain) {
    if (spellLoaded) {
        return;
    }
    spellLoaded = true;
    std::vector<std::string> languages = platform::Desktop::current().spellChecker().availableLanguages();
    spellLang = checkerLanguage(languages, "ru");
    spellLangEn = checkerLanguage(languages, "en");
    corpusFreq = std::move(data.corpusFreq);
    releaseRussianContextCounts();
    livePrefixes = std::move(data.livePrefixes);
    if (data.openWords) {
        openWords = std::move(*data.openWords);
    }
    if (data.openStrong) {
        openStrong = std::move(*data.openStrong);
    }
    if (data.corpusTypos) {
        corpusTypos = std::move(*data.corpusTypos);
    }
    if (data.personalWords > 0) {
        Log::write("layout/spell: personal corpus " + std::to_string(data.personalWords) +
                   " words + customVocab " + std::to_string(data.vocabWords));
    } else {
        Log::write("layout/spell: no personal corpus (normal for a fresh install), customVocab " +
                   std::to_string(data.vocabWords) + " — jargon protected only by the term dictionary");
    }
    std::size_t prefixes = 0;
    for (const auto& [length, beginnings] : livePrefixes) {
        prefixes += beginnings.size();
    }
    Log::write("layout/spell: ru.lang=" + spellLang.value_or("NONE") + " dictionaries=" +
               std::to_string(languages.size()) + " corpus.words=" + std::to_string(corpusFreq.size()) +
               " open=" + std::to_string(openWords.size()) + " typos=" + std::to_string(corpusTypos.size()) +
               " live prefixes=" + std::to_string(prefixes) + " in " + std::to_string(data.readMs) + " ms" +
               (readOffMain ? " off main" : " on main"));
}

void LayoutSwitcher::releaseRussianContextCounts() {
    auto russian = typingContextFrequencies.find("ru");
    if (russian != typingContextFrequencies.end() && !corpusFreq.empty()) {
        // Erased, not assigned: a string assigned an empty one keeps its bytes.
        typingContextFrequencies.erase(russian);
        typingContextFrequencies.emplace("ru", TypingContextProfile::Frequencies());
    }
}

void LayoutSwitcher::loadSpellDataIfNeeded() const {
    if (spellLoaded) {
        return;
    }
    if (!spellNotReadyLogged_) {
        spellNotReadyLogged_ = true;
        Log::write("layout/spell: spelling data still loading — until it arrives, words count as not known");
    }
    spellReadStarter_();
}

} // namespace marlet
