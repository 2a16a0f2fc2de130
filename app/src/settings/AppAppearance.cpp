/*
 * Turns the stored setting into an enum value and hands it to the hosting layer as an optional
 * colour scheme, reading the setting afresh on each call.
 */
#include "settings/AppAppearance.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Hosting.hpp"

namespace marlet::Appearance {

AppAppearance current() {
    const auto raw = platform::Defaults::standard().string(key);
    return raw ? names.parse(*raw).value_or(AppAppearance::system) : AppAppearance::system;
}

void apply() {
    std::optional<platform::ui::ColorScheme> scheme;
    switch (current()) {
    // The scheme stays empty here, so the application is given none of its own.
    case AppAppearance::system:
        break;
    case AppAppearance::light:
        scheme = platform::ui::ColorScheme::light;
        break;
    case AppAppearance::dark:
        scheme = platform::ui::ColorScheme::dark;
        break;
    }
    platform::ui::Hosting::current().setApplicationAppearance(scheme);
}

} // namespace marlet::Appearance
