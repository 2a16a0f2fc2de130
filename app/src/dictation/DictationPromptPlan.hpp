#pragma once

#include "dictation/DictationContext.hpp"
#include "dictation/DictationLearningStore.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The recognition prompt of a dictation: the custom vocabulary whole, then the learned replacements
// that hold in the application and the person's dictionary words while the text stays within
// `characterLimit`; with how many of the dictionary's distinct words it holds. Reads settings only;
// any thread.
struct DictationPromptPlan {
    static constexpr std::size_t characterLimit = 420;

    std::string text;
    int personalFit = 0;
    int personalTotal = 0;

    static DictationPromptPlan make(const std::optional<DictationContext>& context,
                                    const DictationLearningStore& store,
                                    const std::vector<std::string>& personalWords);
    // With the person's dictionary as it is stored.
    static DictationPromptPlan make(const std::optional<DictationContext>& context,
                                    const DictationLearningStore& store = DictationLearningStore::shared());
    bool operator==(const DictationPromptPlan&) const = default;
};

} // namespace marlet
