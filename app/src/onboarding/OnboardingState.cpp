/*
 * Fills the tour's published fields from the stored settings. Construction reads the layout's
 * availability, the interface language and the two looks, and puts fixed keys in for the three
 * shortcuts. The refreshes later replace those keys and renew the layout and looks, but do not
 * read the language again.
 */
#include "onboarding/OnboardingState.hpp"

#include "common/AppLanguage.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "onboarding/Publish.hpp"

namespace marlet {
namespace {

constexpr std::int64_t rightCommandKeyCode = 54;
constexpr std::int64_t rightOptionKeyCode = 61;
constexpr std::int64_t rightShiftKeyCode = 60;

ShortcutBinding modifierOnlyBinding(std::int64_t keyCode) {
    return ShortcutBinding::modifierOnly(keyCode).value();
}

} // namespace

OnboardingState::OnboardingState()
    : layoutAvailable(TypingFixLanguages::isAvailable()), interfaceLanguage(AppLanguage::current()),
      dictationKey(modifierOnlyBinding(rightCommandKeyCode)),
      commandKey(modifierOnlyBinding(rightOptionKeyCode)), polishKey(modifierOnlyBinding(rightShiftKeyCode)),
      orbStyle(OrbStyle::current()), presence(PresenceStyles::stored()) {}

void OnboardingState::refreshShortcuts() {
    // A lookup without a binding keeps the dictation key last shown, as this field has no empty
    // state; the two below may become none.
    if (const auto dictation = dictationHotkeyBinding().binding) {
        publish(dictationKey, *dictation);
    }
    publish(commandKey, commandHotkeyBinding().binding);
    publish(polishKey, polishHotkeyBinding().binding);
}

void OnboardingState::refreshFromSettings() {
    refreshShortcuts();
    publish(layoutAvailable, TypingFixLanguages::isAvailable());
    publish(orbStyle, OrbStyle::current());
    publish(presence, PresenceStyles::stored());
}

void OnboardingState::setDictationKey(const ShortcutBinding& binding) {
    // The argument itself is not published: the keys are read back after the store.
    storeDictationHotkey(binding);
    refreshShortcuts();
}

} // namespace marlet
