#include "dictation/DictationPromptPlan.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet {

// Least body: the learned terms, acronyms and the built-in default vocabulary are not built yet;
// the prompt is the person's vocabulary text as stored.
std::string DictationPromptPlan::promptText(const DictationAppIdentity&) {
    return platform::Defaults::standard().string("customVocab").value_or("");
}

} // namespace marlet
