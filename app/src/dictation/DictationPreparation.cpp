/*
 * Turns a raw transcript into the text to be written, passing the words along in `learned` from
 * step to step. A spoken trigger is looked for in the untouched transcript and may replace both
 * the mode and the words, so it has to come before the cleanup, which depends on that mode.
 * Acronyms are restored next, and the cleanup's text becomes the output. Along the way `changes`
 * collects, in running order, the name of each step that altered something.
 */
#include "dictation/DictationPreparation.hpp"

#include "common/Log.hpp"
#include "dictation/AcronymSnap.hpp"
#include "dictation/DictationModeTrigger.hpp"
#include "dictation/cleanup/SmartCleanupEngine.hpp"

namespace marlet {

namespace {

// Spoken acronyms written back before anything else rewrites the words.
void snapAcronyms(DictationPreparation::Result& result) {
    // Without hits the result stays untouched and no change is recorded. Two hits are logged on
    // one line, as in "a → b, c → d".
    auto snapped = AcronymSnap::apply(result.learned);
    if (snapped.hits.empty()) {
        return;
    }
    std::string hits;
    for (const auto& [heard, written] : snapped.hits) {
        hits += (hits.empty() ? "" : ", ") + heard + " → " + written;
    }
    Log::write("acronyms: " + hits);
    result.learned = std::move(snapped.text);
    result.changes.emplace_back("acronyms");
}

} // namespace

// Least body: custom terms and learned replacements are not built yet; the spoken mode trigger,
// the acronyms and Smart Cleanup run.
DictationPreparation::Result DictationPreparation::prepare(const std::string& transcript,
                                                           const DictationAppIdentity&,
                                                           SmartCleanupMode requested,
                                                           const std::optional<std::string>& language,
                                                           DictationLearningStore&) {
    // The transcript fills the text fields from the start, so the later steps have words to work
    // on even when no trigger is found.
    Result result{transcript, transcript, transcript, requested, {}, {}};
    const auto languageView = language ? std::optional<std::string_view>(*language) : std::nullopt;
    if (auto trigger = DictationModeTrigger::detect(transcript, languageView)) {
        result.mode = trigger->first;
        result.learned = trigger->second;
        result.changes.emplace_back("trigger");
        Log::write("Smart Cleanup: mode «" + std::string(rawValue(result.mode)) +
                   "» set by voice for this dictation");
    }
    snapAcronyms(result);
    const auto cleaned = SmartCleanup::clean(result.learned, result.mode, languageView);
    result.output = cleaned.text;
    result.trace = cleaned.trace;
    // Cleanup stages follow "trigger" and "acronyms" in the list.
    for (auto& stage : cleaned.changedStages()) {
        result.changes.push_back(std::move(stage));
    }
    return result;
}

} // namespace marlet
