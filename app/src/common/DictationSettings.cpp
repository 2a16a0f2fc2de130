#include "common/DictationSettings.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet::DictationSettings {

std::string customVocabulary() {
    return platform::Defaults::standard()
        .string(customVocabularyKey)
        .value_or(std::string(defaultCustomVocabulary));
}

void setCustomVocabulary(const std::string& text) {
    (void)platform::Defaults::standard().set(customVocabularyKey, text);
}

} // namespace marlet::DictationSettings
