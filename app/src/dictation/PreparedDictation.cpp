/*
 * Passes the dictated text down a chain in which each step works on what the step before it
 * returned. A mode spoken in the text replaces the one asked for, so it is looked for first,
 * before the cleanup that runs with it. Steps that had an effect add their name in running order,
 * and the stages reported by the cleanup follow them.
 */
#include "dictation/PreparedDictation.hpp"

#include "common/DictationSettings.hpp"
#include "common/Log.hpp"
#include "dictation/AcronymSnap.hpp"
#include "dictation/DictationModeTrigger.hpp"
#include "dictation/TermSnap.hpp"
#include "dictation/cleanup/SmartCleanupEngine.hpp"

namespace marlet {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The separator is left out only while the line is still empty, so two pairs give "a → b, c → d".
void logPairs(std::string_view label, const Pairs& pairs) {
    std::string line;
    for (const auto& [before, after] : pairs) {
        line += (line.empty() ? "" : ", ") + before + " → " + after;
    }
    Log::write(std::string(label) + line);
}

} // namespace

PreparedDictation PreparedDictation::make(std::string_view text,
                                          const std::optional<DictationContext>& context,
                                          SmartCleanupMode mode, const std::optional<std::string>& language,
                                          const DictationLearningStore& store) {
    const auto hint = language ? std::optional<std::string_view>(*language) : std::nullopt;
    PreparedDictation prepared;
    prepared.sourceText = std::string(text);
    std::vector<std::string> steps;
    std::string current(text);
    if (auto trigger = DictationModeTrigger::detect(current, hint)) {
        mode = trigger->first;
        // A trigger can set the mode and leave the text as it was; the comparison has to come
        // before the move below.
        if (trigger->second != current) {
            steps.emplace_back("trigger");
        }
        current = std::move(trigger->second);
        Log::write("Smart Cleanup: mode «" + std::string(title(mode)) + "» set by voice for this dictation");
    }
    auto acronyms = AcronymSnap::apply(current);
    if (!acronyms.hits.empty()) {
        logPairs("acronyms: ", acronyms.hits);
        steps.emplace_back("acronyms");
    }
    auto terms = TermSnap::snapTerms(acronyms.text, DictationSettings::customVocabulary());
    if (!terms.pairs.empty()) {
        logPairs("terms: ", terms.pairs);
        steps.emplace_back("terms");
    }
    // Kept as its own field because the cleanup below starts from this text and yields a separate
    // one.
    prepared.learnedText = store.applyRules(terms.text, context);
    if (prepared.learnedText != terms.text) {
        steps.emplace_back("learned");
    }
    auto cleaned = SmartCleanup::clean(prepared.learnedText, mode, hint);
    prepared.outputText = std::move(cleaned.text);
    prepared.changes = std::move(steps);
    for (auto& stage : cleaned.changedStages()) {
        prepared.changes.push_back(std::move(stage));
    }
    // Moved out only after changedStages() has been called on the same object.
    prepared.cleanupTrace = std::move(cleaned.trace);
    prepared.cleanupMode = mode;
    return prepared;
}

} // namespace marlet
