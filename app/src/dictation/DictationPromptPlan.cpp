/*
 * Merges three term lists in falling priority into one list without case-insensitive repeats, then
 * joins it with commas up to the limit. The two-argument make loads the stored dictionary and
 * hands over to the other, which does the work and then counts how many dictionary words got in.
 */
#include "dictation/DictationPromptPlan.hpp"

#include "common/DictationSettings.hpp"
#include "dictation/WhisperRequestTerms.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/foundation/Text.hpp"

#include <set>

namespace marlet {

DictationPromptPlan DictationPromptPlan::make(const std::optional<DictationContext>& context,
                                              const DictationLearningStore& store,
                                              const std::vector<std::string>& personalWords) {
    using platform::Text;
    const auto vocabulary = WhisperRequest::splitTerms(DictationSettings::customVocabulary());
    std::set<std::string> seen;
    std::vector<std::string> kept;
    std::size_t vocabularyKept = 0;
    auto take = [&](const std::vector<std::string>& terms) {
        for (const auto& term : terms) {
            if (seen.insert(Text::lowercased(term)).second) {
                kept.push_back(term);
            }
        }
    };
    take(vocabulary);
    // Indexes below this count are vocabulary and skip the length check, so it has to be read
    // before the other lists are taken.
    vocabularyKept = kept.size();
    take(store.learnedTerms(context));
    take(personalWords);

    DictationPromptPlan plan;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        std::string candidate = plan.text.empty() ? kept[i] : plan.text + ", " + kept[i];
        // The first term that does not fit ends the prompt, even if a shorter one follows: at 415
        // graphemes a 4-letter term makes 415 + 2 + 4 = 421, over 420.
        if (i >= vocabularyKept && Text::graphemeCount(candidate) > characterLimit) {
            break;
        }
        plan.text = std::move(candidate);
        taken.insert(Text::lowercased(kept[i]));
    }
    std::set<std::string> personal;
    for (const auto& word : personalWords) {
        personal.insert(Text::lowercased(word));
    }
    plan.personalTotal = static_cast<int>(personal.size());
    // A dictionary word counts as held even when the vocabulary or a learned term supplied it,
    // since lowercase forms are compared.
    for (const auto& word : personal) {
        plan.personalFit += taken.contains(word) ? 1 : 0;
    }
    return plan;
}

DictationPromptPlan DictationPromptPlan::make(const std::optional<DictationContext>& context,
                                              const DictationLearningStore& store) {
    return make(context, store, PersonalDictionary::entries());
}

} // namespace marlet
