/*
 * Gets language models, frequency counts and spelling data from disk into one shared set of
 * contents, and hands out views of them. A background read fills local values from copies of the
 * folder and counts, then posts them to the main thread, which alone changes the shared contents.
 * The load flags guard each step: one read runs at a time, and a publish leaves alone the models
 * or spelling data already installed. Models and spelling data may arrive in either order, so both
 * paths end by dropping the Russian counts that the corpus makes redundant. Conversions made while
 * judging one word go through a memo that lives as long as its outermost holder.
 */
#include "layout/LayoutWordData.hpp"

#include "common/AppIdentity.hpp"
#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutWordLists.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/HeapMemory.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

// A key with no stored list gives an empty set, so a first run needs no special case.
LayoutWordData::Words storedWords(std::string_view key) {
    std::vector<std::string> stored =
        platform::Defaults::standard().stringArray(key).value_or(std::vector<std::string>{});
    return LayoutWordData::Words(stored.begin(), stored.end());
}

// The spelling checker loads a language's dictionary at its first question; asked here, off the
// main thread, the first word at a boundary does not wait for it.
void warmSpellChecker() {
    // The answer is thrown away; the question is asked for its side effect. Language names are
    // lower-cased first, so "en_GB" and "EN" both pass the prefix test.
    platform::SpellChecker& checker = platform::Desktop::current().spellChecker();
    for (const std::string& language : checker.availableLanguages()) {
        std::string lower = LayoutText::lowercased(language);
        if (lower.starts_with("ru") || lower.starts_with("en")) {
            (void)checker.checkSpelling("a", 0, language, false);
        }
    }
}

std::string bracketed(const std::vector<std::string>& languages) {
    std::string out = "[";
    for (const std::string& language : languages) {
        // The text starts as one character, "[", so a size above 1 means an entry was already
        // written and a comma is due: en and ru give ["en", "ru"], and an empty list gives [].
        out += (out.size() > 1 ? ", \"" : "\"") + language + "\"";
    }
    return out + "]";
}

// The first language of the spelling checker whose lower-cased name begins with the prefix.
std::optional<std::string> checkerLanguage(const std::vector<std::string>& languages,
                                           std::string_view prefix) {
    // With several variants of a language, the checker's own order decides: from en_GB, en_US the
    // prefix "en" picks en_GB.
    auto found = std::ranges::find_if(languages, [&](const std::string& language) {
        return LayoutText::lowercased(language).starts_with(prefix);
    });
    return found == languages.end() ? std::nullopt : std::optional(*found);
}

} // namespace

std::filesystem::path LayoutWordData::modelsDirectory() {
    // The checkout counts only when its models folder exists; otherwise the bundle is used even in
    // a developer run.
    if (auto checkout = DeveloperRoot::repositoryAppending("layout/models");
        checkout && platform::Files::exists(*checkout)) {
        return *checkout;
    }
    std::filesystem::path resources = platform::Bundle::main().resourcesPath();
    // An empty resources path is returned as it is. Appending to it would give the relative path
    // "layout-models", which would be looked up in whatever the working directory happens to be.
    return resources.empty() ? resources : resources / "layout-models";
}

// The starter is a stored function because `loadSpellDataIfNeeded` is const and could not call the
// non-const `startSpellingRead` directly. It captures this object's address, which stays right
// because the class cannot be copied.
LayoutWordData::LayoutWordData(std::filesystem::path modelsDir_, Services services)
    : modelsDir_(std::move(modelsDir_)), services_(std::move(services)),
      openDictConverts_(!LayoutRules::openDictNoConvert()), liveEnglishPrefixOn_(LayoutRules::liveEnPrefix()),
      spellReadStarter_([this] { startSpellingRead(); }) {}

// Both caches hold answers worked out from the data, so they are emptied after the change has run;
// answers cached by the change itself go too.
void LayoutWordData::edit(const std::function<void(Contents&)>& change) {
    change(data_);
    caseVariantCache_.clear();
    checkerAnswers_.clear();
}

const std::optional<WordBeginnings>& LayoutWordData::englishWordBeginnings() const {
    // Filled from a const method, which the field's mutable mark allows. Without English counts
    // the builder gets null; if it returns nothing, the field stays empty and the next call builds
    // again.
    if (!data_.englishWordBeginnings) {
        auto english = data_.typingContextFrequencies.find("en");
        data_.englishWordBeginnings = buildEnglishWordBeginnings(
            english == data_.typingContextFrequencies.end() ? nullptr : &english->second);
    }
    return data_.englishWordBeginnings;
}

// Whether a memo is already open is noted before one is created. A nested holder finds it open,
// shares it and leaves it in place on destruction, so an inner scope cannot end the outer one's
// memo.
LayoutWordData::ReadingMemo::ReadingMemo(const LayoutWordData& words)
    : words_(words), outermost_(!words.readings_) {
    if (outermost_) {
        words_.readings_.emplace();
    }
}

LayoutWordData::ReadingMemo::~ReadingMemo() {
    if (outermost_) {
        words_.readings_.reset();
    }
}

// The memo is replaced by an empty one rather than reset: it stays open, so conversions after this
// are still kept until the outermost holder goes.
void LayoutWordData::forgetReadings() const {
    if (readings_) {
        *readings_ = {};
    }
}

std::filesystem::path LayoutWordData::personalCorpusPath() {
    return std::filesystem::path(AppIdentity::supportDirectory()) / "personal_freq.tsv";
}

void LayoutWordData::publishModels(ModelData data, bool readOffMain) {
    // Spelling data are merged before the early return below, so a read that comes after the
    // models are installed can still deliver them.
    if (data.spelling) {
        mergeSpellData(std::move(*data.spelling), readOffMain);
    }
    if (data_.loaded) {
        return;
    }
    for (auto& [language, model] : data.models) {
        data_.models.insert_or_assign(language, std::move(model));
    }
    loadExceptions();
    data_.learnedNames = storedWords(NAMES_KEY);
    data_.brandsSeen = storedWords(BRANDS_KEY);
    data_.typingContextFrequencies.clear();
    for (auto& [language, frequencies] : data.typingContext) {
        data_.typingContextFrequencies.emplace(language, std::move(frequencies));
    }
    // Covers the order in which the corpus came first; `mergeSpellData` makes the same call for
    // the other order.
    releaseRussianContextCounts();
    data_.englishWordBeginnings = std::move(data.englishBeginnings);
    // A read that found no models leaves this false, so a later `startModelLoad` or
    // `loadModelsIfNeeded` tries again.
    data_.loaded = !data_.models.empty();
    std::vector<std::string> languages;
    for (const auto& [language, model] : data_.models) {
        languages.push_back(language);
    }
    Log::write("layout: models " + bracketed(languages) + " threshold " +
               LayoutText::shortestDecimal(services_.normalGate
                                               ? services_.normalGate()
                                               : LayoutPerAppModes::baseBoundaryGates().normal) +
               " (calibrated " + LayoutText::shortestDecimal(data.calibrated) + ") seed " +
               std::to_string(LayoutWordLists::builtInExceptions().size()) + " + learned " +
               std::to_string(data_.exceptions.size()) + " names " +
               std::to_string(data_.learnedNames.size()) + " loaded=" + (data_.loaded ? "true" : "false"));
}

void LayoutWordData::startModelLoad() {
    startBackgroundRead(!data_.loaded, !data_.spellLoaded);
}

void LayoutWordData::startSpellingRead() {
    startBackgroundRead(false, !data_.spellLoaded);
}

// Blocks the caller for the whole read and does not look at the in-flight flag. If a background
// read is also running, its models arrive to find `loaded` set and are dropped by `publishModels`.
// Spelling data are not asked for here.
void LayoutWordData::loadModelsIfNeeded() {
    if (!data_.loaded) {
        publishModels(readModels(modelsDir_, false, {}), false);
    }
}

void LayoutWordData::startBackgroundRead(bool needModels, bool needSpelling) {
    // A request made during a read is dropped, not queued. A caller that still lacks data has to
    // ask again, as `loadSpellDataIfNeeded` does at each call.
    if (layerLoadInFlight_ || (!needModels && !needSpelling)) {
        return;
    }
    layerLoadInFlight_ = true;
    std::vector<std::string> packs = LayoutLanguagePacks::currentMachine().packs;
    platform::Platform& platform = platform::Platform::current();
    // The worker gets its own copies of the folder, the corpus counts and the pack list, so the
    // main thread may change the members meanwhile. The object's address is carried along but is
    // used only back on the main thread, after the lifetime check.
    platform.globalQueue(platform::QualityOfService::userInitiated)
        .async([&platform, self = this, alive = std::weak_ptr<const int>(lifetime_), folder = modelsDir_,
                current = data_.corpusFreq, needModels, needSpelling, packs] {
            platform::Clock& clock = platform.clock();
            const double start = clock.uptime();
            // Quitting does not wait for the rest of a read nothing will publish: each step asks.
            std::optional<ModelData> modelData;
            std::optional<SpellData> spellData;
            if (needModels) {
                // The spelling part is left out of this call because it is read separately below,
                // with a check for the platform's ending in between.
                modelData = readModels(folder, false, {});
            }
            if (needSpelling && !platform.isEnding()) {
                spellData = readSpellCorpus(folder, current, personalCorpusPath());
                warmSpellChecker();
            }
            for (const std::string& language : packs) {
                if (platform.isEnding()) {
                    return;
                }
                (void)LayoutLanguagePacks::loadLexicon(language, folder);
            }
            if (platform.isEnding()) {
                return;
            }
            // Covers the whole background stage, including the spelling checker's warm-up and the
            // packs' word lists; part milliseconds are cut off, so 1.2345 s is logged as 1234.
            auto readMs = static_cast<std::int64_t>(std::floor((clock.uptime() - start) * 1000));
            // The block is mutable so that the captured data can be moved on; in a const block the
            // moves would turn into copies of whole models, made on the main thread.
            platform::DispatchQueue::main().async([self, alive, modelData = std::move(modelData),
                                                   spellData = std::move(spellData), packs,
                                                   readMs]() mutable {
                // The weak pointer expires with the object's `lifetime_` member, so a result that
                // outlives its owner is discarded before the address is used.
                if (alive.expired()) {
                    return;
                }
                self->finishModelLoad(std::move(modelData), std::move(spellData), packs, readMs);
            });
        });
}

void LayoutWordData::finishModelLoad(std::optional<ModelData> modelData, std::optional<SpellData> spellData,
                                     const std::vector<std::string>& packs, std::int64_t readMs) {
    platform::Clock& clock = platform::Platform::current().clock();
    const double start = clock.uptime();
    // Cleared before the publish and the `modelsArrived` callback, so that a read asked for from
    // there is not refused.
    layerLoadInFlight_ = false;
    // Taken before publishing, since `publishModels` sets the flag; the callback below must run on
    // the change from not loaded to loaded, not at each publish.
    const bool wasLoaded = data_.loaded;
    if (spellData) {
        mergeSpellData(std::move(*spellData), true);
    }
    if (modelData) {
        publishModels(std::move(*modelData), true);
    }
    // Keys passed unseen while the models were missing: the word state they left is stale.
    if (!wasLoaded && data_.loaded && services_.modelsArrived) {
        services_.modelsArrived();
    }
    ++layerPublishCount_;
    const double publishMs = (clock.uptime() - start) * 1000;
    if (publishTimer_) {
        publishTimer_(publishMs);
    }
    Log::write("layout/load: read off main in " + std::to_string(readMs) + " ms (packs " + bracketed(packs) +
               "), published on main in " + LayoutText::decimals(publishMs, 0) + " ms");
    // The read's temporaries (file texts, parsed JSON, line lists) and what the published data
    // replaced are gone; their pages go back off the main thread.
    platform::Platform::current().globalQueue(platform::QualityOfService::utility).async([] {
        platform::HeapMemory::releaseFreePages();
    });
}

void LayoutWordData::mergeSpellData(SpellData data, bool readOffMain) {
    if (data_.spellLoaded) {
        return;
    }
    // Set even when the corpus turns out empty, so a fresh install without these files does not
    // start a new read at each question.
    data_.spellLoaded = true;
    std::vector<std::string> languages = platform::Desktop::current().spellChecker().availableLanguages();
    data_.spellLang = checkerLanguage(languages, "ru");
    data_.spellLangEn = checkerLanguage(languages, "en");
    data_.corpusFreq = std::move(data.corpusFreq);
    releaseRussianContextCounts();
    data_.livePrefixes = std::move(data.livePrefixes);
    // An absent list means the read brought none, and the one already held stays; an empty list
    // that is present does replace it.
    if (data.openWords) {
        data_.openWords = std::move(*data.openWords);
    }
    if (data.openStrong) {
        data_.openStrong = std::move(*data.openStrong);
    }
    if (data.corpusTypos) {
        data_.corpusTypos = std::move(*data.corpusTypos);
    }
    if (data.personalWords > 0) {
        Log::write("layout/spell: personal corpus " + std::to_string(data.personalWords) +
                   " words + customVocab " + std::to_string(data.vocabWords));
    } else {
        Log::write("layout/spell: no personal corpus (normal for a fresh install), customVocab " +
                   std::to_string(data.vocabWords) + " — jargon protected only by the term dictionary");
    }
    std::size_t prefixes = 0;
    // Beginnings are grouped by length, so the logged total is the sum over the groups: 40 of one
    // length and 60 of another count as 100.
    for (const auto& [length, beginnings] : data_.livePrefixes) {
        prefixes += beginnings.size();
    }
    Log::write("layout/spell: ru.lang=" + data_.spellLang.value_or("NONE") + " dictionaries=" +
               std::to_string(languages.size()) + " corpus.words=" + std::to_string(data_.corpusFreq.size()) +
               " open=" + std::to_string(data_.openWords.size()) + " typos=" +
               std::to_string(data_.corpusTypos.size()) + " live prefixes=" + std::to_string(prefixes) +
               " in " + std::to_string(data.readMs) + " ms" + (readOffMain ? " off main" : " on main"));
}

void LayoutWordData::releaseRussianContextCounts() {
    auto russian = data_.typingContextFrequencies.find("ru");
    // With an empty corpus the counts read with the models are kept, as they are then the ones
    // `typingContextProfiles` uses for Russian.
    if (russian != data_.typingContextFrequencies.end() && !data_.corpusFreq.empty()) {
        // Erased, not assigned: a string assigned an empty one keeps its bytes.
        data_.typingContextFrequencies.erase(russian);
        // The empty entry keeps "ru" among the keys; `typingContextProfiles` walks those keys and
        // would otherwise give no Russian profile.
        data_.typingContextFrequencies.emplace("ru", TypingContextProfile::Frequencies());
    }
}

void LayoutWordData::loadSpellDataIfNeeded() const {
    if (data_.spellLoaded) {
        return;
    }
    if (!spellNotReadyLogged_) {
        spellNotReadyLogged_ = true;
        Log::write("layout/spell: spelling data still loading — until it arrives, words count as not known");
    }
    // Runs at each call until the data arrive; `startBackgroundRead` ignores it while a read is
    // under way.
    spellReadStarter_();
}

// The profiles point into this object's models and counts instead of copying them, so they must
// not be kept past a publish or an edit. A language needs both counts and a model to get one.
std::map<std::string, TypingContextProfile> LayoutWordData::typingContextProfiles() const {
    std::map<std::string, TypingContextProfile> profiles;
    for (const auto& [language, frequencies] : data_.typingContextFrequencies) {
        auto model = data_.models.find(language);
        if ((language != "en" && language != "ru") || model == data_.models.end()) {
            continue;
        }
        TypingContextProfile profile;
        profile.language = language;
        profile.alphabet = &model->second.alphabet;
        profile.frequencies =
            language == "ru" && !data_.corpusFreq.empty() ? &data_.corpusFreq : &frequencies;
        profiles.emplace(language, std::move(profile));
    }
    return profiles;
}

std::optional<std::string> LayoutWordData::readingOf(std::string_view text, std::string_view from,
                                                     std::string_view to) const {
    return readings_ ? readings_->convert(text, from, to) : LayoutMaps::convert(text, from, to);
}

} // namespace marlet
