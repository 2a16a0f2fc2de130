// The three dictionary texts of the settings pages saved to their owners. A stored value of another
// kind, which reads as empty, is kept aside before the first save replaces it.
#include "common/DictationSettings.hpp"
#include "common/Log.hpp"
#include "common/UnreadableSetting.hpp"
#include "dictation/TextReplacements.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "settingswindow/PrefsWindow.hpp"

#include <algorithm>

namespace marlet {
namespace {

using DefaultsValue = platform::Defaults::Value;

void keepUnreadableDictionary(std::string_view key, bool (*readable)(const DefaultsValue&)) {
    const std::optional<DefaultsValue> stored = platform::Defaults::standard().object(key);
    if (stored && !readable(*stored)) {
        (void)UnreadableSetting::keepCopy(key, *stored);
    }
}

bool isStoredText(const DefaultsValue& value) {
    return value.type() == DefaultsValue::Type::string;
}

bool isStoredTextList(const DefaultsValue& value) {
    const platform::Defaults::Array* list = value.asArray();
    return list && std::ranges::all_of(*list, isStoredText);
}

} // namespace

void PrefsWindow::saveVocabulary() {
    const std::string text(platform::Text::trimmed(state_.vocabText.get()));
    keepUnreadableDictionary(DictationSettings::customVocabularyKey, isStoredText);
    DictationSettings::setCustomVocabulary(text);
    Log::write("dictionary saved (" + std::to_string(platform::Text::graphemeCount(text)) + " chars)");
}

void PrefsWindow::savePersonalDictionary() {
    keepUnreadableDictionary(PersonalDictionary::key, isStoredTextList);
    // The field shows what was really kept.
    state_.myWordsText.set(PersonalDictionary::saveFromSettings(state_.myWordsText.get()));
}

void PrefsWindow::saveReplacements() {
    keepUnreadableDictionary(TextReplacements::key, isStoredText);
    TextReplacements::save(state_.replacementsText.get());
}

} // namespace marlet
