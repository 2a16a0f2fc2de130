/*
 * Chooses by the app's appearance between the view's scheme and the global default.
 */
#include "settings/MacSystemAppearance.hpp"

namespace marlet::MacSystemAppearance {

bool isDark(platform::ui::ColorScheme scheme, AppAppearance appearance, const platform::Defaults& defaults) {
    if (appearance == AppAppearance::system) {
        return scheme == platform::ui::ColorScheme::dark;
    }
    // A missing value compares unequal to "Dark", so it counts as light.
    return defaults.string(interfaceStyleKey) == "Dark";
}

} // namespace marlet::MacSystemAppearance
