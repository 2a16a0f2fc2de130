/*
 * Reads the language models, the typing context and the spelling corpus from disk and installs
 * them in the switcher. The work has two halves: reading builds plain values without touching the
 * switcher's fields, and publishing moves those values into the fields. `startModelLoad` reads on
 * a background queue and hands the result to the main queue, while `loadModelsIfNeeded` runs both
 * halves in place on its caller's thread. `layerLoadInFlight` admits one background read at a
 * time, and `loaded` keeps a late result from replacing models already installed.
 */
#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "layout/LayoutLanguagePacks.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/HeapMemory.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <cmath>

namespace marlet {
namespace {

// A key with no stored array gives an empty collection, so publishing then empties the field
// instead of failing.
LayoutSwitcher::Words storedWords(std::string_view key) {
    std::vector<std::string> stored =
        platform::Defaults::standard().stringArray(key).value_or(std::vector<std::string>{});
    return LayoutSwitcher::Words(stored.begin(), stored.end());
}

// The spelling checker loads a language's dictionary at its first question; asked here, off the
// main thread, the first word at a boundary does not wait for it.
void warmSpellChecker() {
    platform::SpellChecker& checker = platform::Desktop::current().spellChecker();
    for (const std::string& language : checker.availableLanguages()) {
        // Lowercased for the prefix test alone: "en_GB" becomes "en_gb" and passes, while the
        // checker is asked with the identifier it listed itself.
        std::string lower = LayoutText::lowercased(language);
        if (lower.starts_with("ru") || lower.starts_with("en")) {
            (void)checker.checkSpelling("a", 0, language, false);
        }
    }
}

std::string bracketed(const std::vector<std::string>& languages) {
    std::string out = "[";
    for (const std::string& language : languages) {
        // A size above 1 means something already follows the opening bracket, so a comma is due:
        // `en` and `ru` give ["en", "ru"], and an empty list gives [].
        out += (out.size() > 1 ? ", \"" : "\"") + language + "\"";
    }
    return out + "]";
}

} // namespace

std::filesystem::path LayoutSwitcher::personalCorpusPath() {
    return std::filesystem::path(AppIdentity::supportDirectory()) / "personal_freq.tsv";
}

// Works on its arguments and the returned value only, which is what lets the background queue run
// it while the main thread uses the switcher.
LayoutSwitcher::ModelData LayoutSwitcher::readModels(const std::filesystem::path& folder, bool withSpelling,
                                                     const std::filesystem::path& personalCorpus) {
    ModelData data;
    data.calibrated = NgramModel::calibratedThreshold(folder);
    std::vector<std::string> loadedLanguages;
    platform::Platform& platform = platform::Platform::current();
    for (std::string_view language : LayoutMaps::pairLanguages) {
        // A read the platform's end cuts short is dropped by its caller.
        if (platform.isEnding()) {
            // The partial result holds the models read so far, but no typing context, word
            // beginnings or spelling.
            return data;
        }
        // A language whose model does not load is skipped without failing the rest. It also stays
        // out of `loadedLanguages`, so no typing context is requested for it.
        if (auto model = NgramModel::load(folder / (std::string(language) + ".json"))) {
            data.models.emplace(language, std::move(*model));
            loadedLanguages.emplace_back(language);
        }
    }
    data.typingContext = TypingContextProfile::load(loadedLanguages, folder);
    auto english = data.typingContext.find("en");
    // Without an English context the builder receives null. The pointer otherwise refers into
    // `data.typingContext`, so this must run before publishing moves those entries out.
    data.englishBeginnings =
        buildEnglishWordBeginnings(english == data.typingContext.end() ? nullptr : &english->second);
    if (withSpelling) {
        data.spelling = readSpellCorpus(folder, {}, personalCorpus);
    }
    return data;
}

void LayoutSwitcher::publishModels(ModelData data, bool readOffMain) {
    // Merged ahead of the `loaded` test, so spelling data still arrives when the models are
    // already installed.
    if (data.spelling) {
        mergeSpellData(std::move(*data.spelling), readOffMain);
    }
    // A load in place can finish while a background read is still running; the models that read
    // brings later are dropped here.
    if (loaded) {
        return;
    }
    for (auto& [language, model] : data.models) {
        models.insert_or_assign(language, std::move(model));
    }
    loadExceptions();
    learnedNames = storedWords(NAMES_KEY);
    brandsSeen = storedWords(BRANDS_KEY);
    typingContextFrequencies.clear();
    for (auto& [language, frequencies] : data.typingContext) {
        typingContextFrequencies.emplace(language, std::move(frequencies));
    }
    releaseRussianContextCounts();
    englishWordBeginnings = std::move(data.englishBeginnings);
    // Stays false when not one model could be read, so a later call tries again.
    loaded = !models.empty();
    std::vector<std::string> languages;
    for (const auto& [language, model] : models) {
        languages.push_back(language);
    }
    // The calibrated value is only reported here; the threshold printed before it comes from the
    // mode's boundary gates.
    Log::write("layout: models " + bracketed(languages) + " threshold " +
               LayoutText::shortestDecimal(appModes_.boundaryGates().normal) + " (calibrated " +
               LayoutText::shortestDecimal(data.calibrated) + ") seed " +
               std::to_string(builtInExceptions().size()) + " + learned " +
               std::to_string(exceptions.size()) + " names " + std::to_string(learnedNames.size()) +
               " loaded=" + (loaded ? "true" : "false"));
}

void LayoutSwitcher::startModelLoad() {
    startBackgroundRead(!loaded, !spellLoaded);
}

void LayoutSwitcher::loadModelsIfNeeded() {
    if (!loaded) {
        publishModels(readModels(modelsDir, false, {}), false);
    }
}

void LayoutSwitcher::startBackgroundRead(bool needModels, bool needSpelling) {
    // A request made during a read is dropped, not queued, even if it asks for something the
    // running read leaves out.
    if (layerLoadInFlight || (!needModels && !needSpelling)) {
        return;
    }
    layerLoadInFlight = true;
    std::vector<std::string> packs = LayoutLanguagePacks::currentMachine().packs;
    platform::Platform& platform = platform::Platform::current();
    // The worker gets copies of the folder and of the current corpus, so it reads no field that
    // the main thread may be changing. `self` is only carried through to the main queue, where
    // `alive` is checked before it is used.
    platform.globalQueue(platform::QualityOfService::userInitiated)
        .async([&platform, self = this, alive = lifetime(), folder = modelsDir, current = corpusFreq,
                needModels, needSpelling, packs] {
            platform::Clock& clock = platform.clock();
            const double start = clock.uptime();
            const bool onMain = platform::Thread::isMainThread();
            // Quitting does not wait for the rest of a read nothing will publish: each step asks.
            std::optional<ModelData> modelData;
            std::optional<SpellData> spellData;
            if (needModels) {
                modelData = readModels(folder, false, {});
            }
            if (needSpelling && !platform.isEnding()) {
                spellData = readSpellCorpus(folder, current, personalCorpusPath());
                warmSpellChecker();
            }
            for (const std::string& language : packs) {
                // Leaving here or below skips publishing, so `layerLoadInFlight` stays set and no
                // new read starts while the platform ends.
                if (platform.isEnding()) {
                    return;
                }
                (void)LayoutLanguagePacks::loadLexicon(language, folder);
            }
            if (platform.isEnding()) {
                return;
            }
            // Whole milliseconds, rounded down: 0.0129 s is logged as 12.
            auto readMs = static_cast<std::int64_t>(std::floor((clock.uptime() - start) * 1000));
            platform::DispatchQueue::main().async([self, alive, onMain, modelData = std::move(modelData),
                                                   spellData = std::move(spellData), packs,
                                                   readMs]() mutable {
                // The switcher may have been destroyed during the read, so this test has to come
                // before any use of `self`.
                if (alive.expired()) {
                    return;
                }
                self->layerReadOnMain = onMain;
                self->finishModelLoad(std::move(modelData), std::move(spellData), packs, readMs);
            });
        });
}

void LayoutSwitcher::finishModelLoad(std::optional<ModelData> modelData, std::optional<SpellData> spellData,
                                     const std::vector<std::string>& packs, std::int64_t readMs) {
    platform::Clock& clock = platform::Platform::current().clock();
    const double start = clock.uptime();
    layerLoadInFlight = false;
    // Kept before publishing, which may set `loaded`; the comparison below needs the earlier value
    // to see the change from missing to present.
    const bool wasLoaded = loaded;
    if (spellData) {
        mergeSpellData(std::move(*spellData), true);
    }
    // The background read asks for models without spelling, so `publishModels` finds none here and
    // does not merge the corpus a second time.
    if (modelData) {
        publishModels(std::move(*modelData), true);
    }
    // Keys passed unseen while the models were missing: the word state they left is stale.
    if (!wasLoaded && loaded) {
        handleEventTapGap();
    }
    ++layerPublishCount;
    const double publishMs = (clock.uptime() - start) * 1000;
    if (publishTimer) {
        publishTimer(publishMs);
    }
    Log::write("layout/load: read off main in " + std::to_string(readMs) + " ms (packs " + bracketed(packs) +
               "), published on main in " + LayoutText::decimals(publishMs, 0) + " ms");
    // The read's temporaries (file texts, parsed JSON, line lists) and what the published data
    // replaced are gone; their pages go back off the main thread.
    platform::Platform::current().globalQueue(platform::QualityOfService::utility).async(
        [] { platform::HeapMemory::releaseFreePages(); });
}

} // namespace marlet
