#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/Screens.hpp"
#include "presence/PresenceStyle.hpp"
#include "settings/OrbStyle.hpp"

#include <functional>
#include <optional>

namespace marlet {

// Where the app's presence lives on a screen, in screen coordinates (y up): the drop under the menu
// bar or the camera housing, a bottom corner, or the status item's button. The closing transition's
// motes and the magic scene's light fly there.
namespace OnboardingCinematicDestination {

inline constexpr double dropDepth = 23.25;

struct Effects {
    std::function<PresenceStyle()> presence;
    std::function<AppOrbStyle()> orbStyle;
    // The status item's button on screen, the item installed first when it is missing; none without
    // an item or a shown button.
    std::function<std::optional<platform::Rect>()> statusItemButtonFrame;

    // The effective presence, the stored orb design and the shell's status item.
    static Effects live();
};

std::optional<platform::Point> point(const platform::Screen& screen,
                                     const Effects& effects = Effects::live());

} // namespace OnboardingCinematicDestination
} // namespace marlet
