/*
 * Walks the menu's items once and sets the hidden flag on those with a known typing identifier,
 * both ways, so a later call can show a row again.
 */
#include "shell/TypingFeatureMenuVisibility.hpp"

namespace marlet::TypingFeatureMenuVisibility {

void apply(platform::Menu& menu, bool layoutAvailable, bool polishAvailable) {
    for (const auto& item : menu.items()) {
        const auto& identifier = item->identifier();
        if (identifier == layoutIdentifier || identifier == layoutSoundIdentifier) {
            item->setHidden(!layoutAvailable);
        } else if (identifier == polishIdentifier) {
            item->setHidden(!polishAvailable);
        }
    }
}

} // namespace marlet::TypingFeatureMenuVisibility
