#pragma once

#include "layout/LayoutReadings.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutWordExclusionOutcome.hpp"
#include "layout/NgramModel.hpp"
#include "layout/SpellData.hpp"
#include "layout/TypingContextProfile.hpp"
#include "layout/WordBeginnings.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What the layout switcher judges words with: the n-gram models and the frequency lists read with
// them, the Russian spelling data, the person's word lists (exceptions, brands seen, names learned)
// and the tests of whether a word is known. The files are read off the main thread and published
// on it, one read at a time; everything else is the main thread's.
class LayoutWordData {
public:
    using Words = LayoutText::Set;

    static constexpr std::string_view EXC_KEY = "layoutExceptions";
    static constexpr std::string_view NAMES_KEY = "spellLearnedNames";
    static constexpr std::string_view BRANDS_KEY = "layoutBrandsSeen";
    static constexpr std::string_view wordExclusionsDidChange = "MarletLayoutWordExclusionsDidChange";
    static constexpr std::size_t exceptionsLimit = 500;
    // A short word has up to 3 characters.
    static constexpr std::size_t shortWordMaxLength = 3;

    // One model read, made off the main thread and published on it.
    struct ModelData {
        std::map<std::string, NgramModel> models;
        double calibrated = 0.5;
        std::map<std::string, TypingContextProfile::Frequencies> typingContext;
        std::optional<WordBeginnings> englishBeginnings;
        std::optional<SpellData> spelling;
    };

    // The data as published; a harness that sets it by hand edits it whole (`edit`).
    struct Contents {
        std::map<std::string, NgramModel> models;
        bool loaded = false;
        // By language; the Russian counts are emptied once `corpusFreq` holds them.
        std::map<std::string, TypingContextProfile::Frequencies, std::less<>> typingContextFrequencies;
        // Built at the first question when the read brought none.
        mutable std::optional<WordBeginnings> englishWordBeginnings;
        Words exceptions;
        bool exceptionsLoaded = false;
        Words brandsSeen;
        Words learnedNames;
        // The spelling checker's languages for Russian and English.
        std::optional<std::string> spellLang;
        std::optional<std::string> spellLangEn;
        bool spellLoaded = false;
        SpellData::Frequencies corpusFreq;
        SpellData::Words openWords;
        SpellData::Words openStrong;
        std::map<std::int64_t, SpellData::Words> livePrefixes;
        NgramModel::StringMap<std::string> corpusTypos;
    };

    struct Services {
        // The language a word is typed in, for the twin test of a new exception.
        std::function<std::optional<std::string>(std::string_view)> languageOfWord;
        // The first publish that loads the models: what keys typed meanwhile left is stale.
        std::function<void()> modelsArrived;
        // The gate the models' line names: the current application's; the base one without it.
        std::function<double()> normalGate;
    };

    LayoutWordData(std::filesystem::path modelsDir, Services services);
    LayoutWordData(const LayoutWordData&) = delete;
    LayoutWordData& operator=(const LayoutWordData&) = delete;

    // The layout models folder: the checkout's "layout/models" in a developer run, else the
    // bundle's "layout-models", else empty.
    static std::filesystem::path modelsDirectory();
    const std::filesystem::path& modelsDir() const { return modelsDir_; }
    void setModelsDir(std::filesystem::path folder) { modelsDir_ = std::move(folder); }
    // "<app folder>/personal_freq.tsv", read only.
    static std::filesystem::path personalCorpusPath();

    // --- Reading and publishing.
    // The model read: threshold, models, frequency lists and, when asked, the spelling data. Any
    // thread; touches no switcher state. Once the platform is ending it stops between files, and what
    // it returns then is not to be published.
    static ModelData readModels(const std::filesystem::path& folder, bool withSpelling,
                                const std::filesystem::path& personalCorpus);
    // Reads the four spelling files, the two switches and the custom vocabulary. Any thread.
    static SpellData readSpellCorpus(const std::filesystem::path& folder,
                                     const SpellData::Frequencies& current,
                                     const std::filesystem::path& personalCorpus);
    static std::map<std::int64_t, SpellData::Words> buildLivePrefixes(const SpellData::Frequencies& words);
    static std::optional<WordBeginnings>
    buildEnglishWordBeginnings(const TypingContextProfile::Frequencies* english);
    // Installs a read once; later publishes only merge spelling data that is still missing.
    void publishModels(ModelData data, bool readOffMain);
    // Installs the data unless data were merged before.
    void mergeSpellData(SpellData data, bool readOffMain);
    // Reads what is missing (models, spelling data, the packs' word lists) on a background queue and
    // publishes it on the main thread; one read at a time.
    void startModelLoad();
    // The same for the spelling data alone.
    void startSpellingRead();
    // Reads and installs the models on the calling thread when they are not loaded.
    void loadModelsIfNeeded();
    // Before the data are merged, starts their read off the main thread (once) and logs once that
    // words count as not known meanwhile; the caller goes on without them.
    void loadSpellDataIfNeeded() const;
    bool loaded() const { return data_.loaded; }
    bool spellLoaded() const { return data_.spellLoaded; }
    std::int64_t layerPublishCount() const { return layerPublishCount_; }
    // Told the milliseconds of each background publish; nothing installs it.
    void setPublishTimer(std::function<void(double)> timer) { publishTimer_ = std::move(timer); }

    const Contents& contents() const { return data_; }
    // For a harness: sets the data by hand; the answers kept of the data before are dropped.
    void edit(const std::function<void(Contents&)>& change);
    const std::map<std::string, NgramModel>& models() const { return data_.models; }
    const SpellData::Frequencies& corpusFreq() const { return data_.corpusFreq; }
    const Words& exceptions() const { return data_.exceptions; }
    // The English beginnings, built from the English counts at the first question when the read
    // brought none.
    const std::optional<WordBeginnings>& englishWordBeginnings() const;
    std::map<std::string, TypingContextProfile> typingContextProfiles() const;
    bool openDictConverts() const { return openDictConverts_; }
    bool liveEnglishPrefixOn() const { return liveEnglishPrefixOn_; }

    // `LayoutMaps::convert`; inside a `ReadingMemo` each conversion is made once.
    std::optional<std::string> readingOf(std::string_view text, std::string_view from,
                                         std::string_view to) const;
    // Keeps the conversions while it lives (one word's evaluation; a memo made inside another adds to it).
    class ReadingMemo {
    public:
        explicit ReadingMemo(const LayoutWordData& words);
        ~ReadingMemo();
        ReadingMemo(const ReadingMemo&) = delete;
        ReadingMemo& operator=(const ReadingMemo&) = delete;

    private:
        const LayoutWordData& words_;
        bool outermost_;
    };
    // The source may change under the memo (a correction selects one): the conversions after it
    // read the key maps afresh.
    void forgetReadings() const;

    // --- Known-word tests: yes, no, or none when they cannot tell.
    // Whether the word, lower-cased, is empty or already known: in the personal dictionary, in the
    // word lists, or to the English word check.
    bool knowsWord(std::string_view word) const;
    std::optional<bool> isKnownWord(std::string_view word, std::string_view language,
                                    bool caseVariants = false) const;
    std::optional<bool> isKnownShortWord(std::string_view word, std::string_view language,
                                         bool caseVariants = false) const;
    bool isKnownOnlyInOtherCase(std::string_view word, std::string_view language) const;
    bool isCaseVariantKnown(std::string_view word, std::string_view checkerLanguage) const;
    // Whether the spelling checker knows the word as it is written. The checker learns no words and
    // reads its dictionaries once, so an answer holds for the data's life.
    bool checkerAccepts(std::string_view word, std::string_view checkerLanguage) const;
    bool russianTwinOutweighs(std::string_view typed, std::string_view typedLanguage, std::string_view target,
                              std::string_view twin) const;
    bool isLivePrefix(std::string_view reading, std::string_view language) const;
    bool hasLiveStem(std::string_view reading, std::string_view language) const;
    bool isLearnedName(std::string_view word) const;
    static bool isOneLetterWord(std::string_view word, std::string_view language);
    // Words never converted: the built-in list, the person's exceptions, the personal dictionary.
    bool isExceptionWord(std::string_view lowercasedWord) const;
    // Each piece between full stops a known word, a one-letter piece a one-letter word; `keepSigns`
    // keeps the signs after the last letter.
    bool isDictionaryWord(std::string_view text, std::string_view language, bool keepSigns = false) const;
    // The built-in list and the person's exceptions only.
    bool isException(std::string_view word) const;
    bool hasExceptionPrefix(std::string_view text) const;
    bool isNoConvertWord(std::string_view lowercasedReading) const;
    // Four or more letters, a proper beginning of a built-in never-converted word or a brand seen.
    bool isBrandPrefix(std::string_view word) const;
    // A brand-like word of four or more letters, or a brand seen before.
    bool isBrandWord(std::string_view converted) const;
    // Remembers a brand-like word of four or more letters (at most 301) and saves the set.
    void noteBrand(std::string_view word);

    // --- The person's word exceptions.
    void ensureExceptionsLoaded();
    LayoutWordExclusionOutcome wordExclusionOutcome(std::string_view word);
    LayoutWordExclusionOutcome learnManualWordException(std::string_view word);
    std::vector<LayoutWordExclusionOutcome> addWordExceptionsFromText(std::string_view text);
    bool removeWordException(std::string_view word);
    std::optional<std::string> forgetWordException(std::string_view word);
    std::vector<std::string> sortedWordExceptions();
    static void postWordExclusionsDidChange();
    bool protectRefusedWord(const LayoutWordExclusionOutcome& outcome);

private:
    void startBackgroundRead(bool needModels, bool needSpelling);
    void finishModelLoad(std::optional<ModelData> modelData, std::optional<SpellData> spellData,
                         const std::vector<std::string>& packs, std::int64_t readMs);
    // Once the corpus counts are in, the typing context reads its Russian counts from them, so the
    // Russian counts read with the models, from the same file, are let go; their language stays.
    void releaseRussianContextCounts();
    void loadExceptions();
    void saveExceptions() const;

    std::filesystem::path modelsDir_;
    Services services_;
    const bool openDictConverts_;
    const bool liveEnglishPrefixOn_;
    Contents data_;
    bool layerLoadInFlight_ = false;
    std::int64_t layerPublishCount_ = 0;
    std::function<void(double)> publishTimer_;
    mutable bool spellNotReadyLogged_ = false;
    mutable NgramModel::StringMap<bool> caseVariantCache_;
    mutable NgramModel::StringMap<bool> checkerAnswers_;
    mutable std::optional<LayoutReadings> readings_;
    // Starts the spelling read from the tests that need the data, which only read it.
    std::function<void()> spellReadStarter_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
