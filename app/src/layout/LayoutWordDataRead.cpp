/*
 * Reads the language models and the Russian spelling data from a folder into values handed back
 * whole to the caller. readModels loads a model for each pair language, then the typing context of
 * the languages that loaded, then the English beginnings built from that context, and on request
 * the spelling corpus. readSpellCorpus lays personal and vocabulary words over the base
 * frequencies before it derives the live prefixes, so that order matters.
 */
#include "common/DictationSettings.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutWordData.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <array>
#include <cmath>

// The model read, made on whichever thread asks for it into values of its own.
namespace marlet {
namespace {

constexpr std::int64_t boostPerCount = 10;
constexpr std::int64_t boostCap = 150;
constexpr std::int64_t vocabularyFrequency = 150;
constexpr std::size_t vocabularyMinLength = 3;

// Keeps the larger of two frequencies, so adding a word again never lowers it and the order of the
// sources does not change the result.
void raise(SpellData::Frequencies& corpus, std::string_view word, std::int64_t frequency) {
    auto [entry, inserted] = corpus.try_emplace(word, frequency);
    if (!inserted) {
        entry->second = std::max(entry->second, frequency);
    }
}

// The count is compared before it is multiplied, so a huge one cannot overflow: 7 gives 70, while
// 15 and above give 150.
std::int64_t personalBoost(std::int64_t count) {
    return count >= boostCap / boostPerCount ? boostCap : boostPerCount * count;
}

} // namespace

LayoutWordData::ModelData LayoutWordData::readModels(const std::filesystem::path& folder, bool withSpelling,
                                                     const std::filesystem::path& personalCorpus) {
    ModelData data;
    data.calibrated = NgramModel::calibratedThreshold(folder);
    std::vector<std::string> loadedLanguages;
    platform::Platform& platform = platform::Platform::current();
    for (std::string_view language : LayoutMaps::pairLanguages) {
        // A read the platform's end cuts short is dropped by its caller.
        if (platform.isEnding()) {
            // What comes back here holds the threshold and the models read so far, with no typing
            // context, beginnings or spelling.
            return data;
        }
        // A language whose file does not load is left out of both the models and loadedLanguages,
        // and so out of the typing context asked for below.
        if (auto model = NgramModel::load(folder / (std::string(language) + ".json"))) {
            data.models.emplace(language, std::move(*model));
            loadedLanguages.emplace_back(language);
        }
    }
    data.typingContext = TypingContextProfile::load(loadedLanguages, folder);
    auto english = data.typingContext.find("en");
    // The pointer leads into data.typingContext and is needed only during this call, which copies
    // the words out.
    data.englishBeginnings =
        buildEnglishWordBeginnings(english == data.typingContext.end() ? nullptr : &english->second);
    if (withSpelling) {
        // The empty table is the fallback base: without ru_freq.tsv the corpus holds just the
        // personal and vocabulary words.
        data.spelling = readSpellCorpus(folder, {}, personalCorpus);
    }
    return data;
}

SpellData LayoutWordData::readSpellCorpus(const std::filesystem::path& folder,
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
            // Counts the entries read, including words the corpus already had.
            ++data.personalWords;
        }
    }
    std::string vocabulary = DictationSettings::customVocabulary();
    for (const std::string& piece : LayoutText::splitAtNonLetters(LayoutText::lowercased(vocabulary))) {
        // Short pieces and pieces with a non-Russian letter are passed over, so a mixed vocabulary
        // adds just its Russian words.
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
    // Needs the finished corpus, since a personal word can be the second one that a beginning
    // needs to be kept.
    data.livePrefixes = buildLivePrefixes(data.corpusFreq);
    data.readMs = static_cast<std::int64_t>(std::floor((clock.uptime() - start) * 1000));
    return data;
}

std::map<std::int64_t, SpellData::Words>
LayoutWordData::buildLivePrefixes(const SpellData::Frequencies& words) {
    std::map<std::int64_t, SpellData::Words> table;
    if (!LayoutRules::livePrefix()) {
        return table;
    }
    // Indexed by length; one beginning string grows and is reused across the words.
    std::array<WordTable<int>, LayoutRules::livePrefixMaxLength + 1> counts;
    std::string beginning;
    for (const auto& [word, frequency] : words) {
        std::vector<std::string> characters = LayoutText::characters(word);
        // A word must be longer than the shortest beginning, because a whole word is not counted
        // as a beginning of itself.
        if (characters.size() <= LayoutRules::livePrefixMinLength) {
            continue;
        }
        // The two-character seed fits a minimum length of 3, where the first pass appends
        // characters[2]; seed and minimum have to change together.
        beginning.assign(characters[0]).append(characters[1]);
        // With a minimum of 3 and a maximum that allows it, a five-character word adds its
        // beginnings of 3 and 4 characters.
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
        // The entry is made before the filter below, so a length can be present with an empty set.
        SpellData::Words& kept = table[static_cast<std::int64_t>(length)];
        for (const auto& [prefix, count] : counts[length]) {
            // A beginning is kept once two different words share it.
            if (count >= 2) {
                kept.insert(prefix);
            }
        }
        kept.shrinkToFit();
    }
    return table;
}

std::optional<WordBeginnings>
LayoutWordData::buildEnglishWordBeginnings(const TypingContextProfile::Frequencies* english) {
    // Without English words the result is empty; the contractions alone do not make a table.
    if (english == nullptr || english->empty()) {
        return std::nullopt;
    }
    std::vector<std::string> words;
    words.reserve(english->size() + LayoutRules::englishContractions().size());
    for (const auto& [word, count] : *english) {
        words.push_back(word);
    }
    words.insert(words.end(), LayoutRules::englishContractions().begin(),
                 LayoutRules::englishContractions().end());
    return WordBeginnings(std::move(words));
}

} // namespace marlet
