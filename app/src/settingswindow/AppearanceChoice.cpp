/*
 * Carries a look-and-feel choice to the standard defaults, the log and then the screen. The value
 * is stored first because the calls that re-apply it are not handed the choice and have to find it
 * already in place.
 */
#include "settingswindow/AppearanceChoice.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/QuickActionPanelController.hpp"

#include <string>

namespace marlet {

void Appearance::select(AppAppearance appearance) {
    (void)platform::Defaults::standard().set(key, std::string(names.rawValue(appearance)));
    Log::write("appearance: " + std::string(names.rawValue(appearance)));
    apply();
}

void OrbStyle::select(AppOrbStyle style) {
    (void)platform::Defaults::standard().set(key, std::string(names.rawValue(style)));
    Log::write("Marlet design: " + std::string(names.rawValue(style)));
    PresenceStyles::apply();
    QuickActionPanelController::shared().refreshBeadStyle();
}

} // namespace marlet
