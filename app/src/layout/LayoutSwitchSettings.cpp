/*
 * Each getter asks the standard defaults afresh and keeps no copy, so a stored change holds from
 * the next call.
 */
#include "layout/LayoutSwitchSettings.hpp"

#include "layout/LayoutRules.hpp"
#include "layout/TypingFixLanguages.hpp"
#include "platform/foundation/Defaults.hpp"

namespace marlet::LayoutSwitchSettings {

bool isEnabled() {
    // Tested before the stored value, so a stored true cannot turn the switcher on while the
    // layout rules are off.
    if (LayoutRules::layoutOff()) {
        return false;
    }
    if (auto stored = platform::Defaults::standard().boolValue(enabledKey)) {
        return *stored;
    }
    return TypingFixLanguages::isAvailable();
}

bool liveConvertEnabled() {
    return platform::Defaults::standard().boolValue(liveKey).value_or(true);
}

bool nativeSwitchEnabled() {
    return platform::Defaults::standard().boolValue(nativeKey).value_or(true);
}

// Unlike its two neighbours, this one reads as off until a value is stored.
bool spellGuessEnabled() {
    return platform::Defaults::standard().boolValue(spellGuessKey).value_or(false);
}

} // namespace marlet::LayoutSwitchSettings
