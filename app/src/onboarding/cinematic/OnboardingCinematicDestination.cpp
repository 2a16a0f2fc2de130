/*
 * Turns the effective presence style into the point where the transition's light should land. The
 * drop and the corners follow from the screen's geometry alone; the bar icon needs its button's
 * frame and gives no point without one.
 */
#include "onboarding/cinematic/OnboardingCinematicDestination.hpp"

#include "presence/DropPlacement.hpp"
#include "presence/TopPresenceScreenLayout.hpp"

namespace marlet::OnboardingCinematicDestination {
namespace {

platform::Point corner(DropPlacement placement, const platform::Screen& screen, AppOrbStyle orbStyle) {
    const platform::Rect& f = screen.frame;
    // The light orb's target is the bare corner of the screen; other designs use the layout's
    // anchor, which depends on the backing scale.
    if (orbStyle == AppOrbStyle::light) {
        return {placement == DropPlacement::bottomLeft ? f.minX() : f.maxX(), f.minY()};
    }
    return TopPresenceScreenLayout::cornerAnchor(placement, f, screen.backingScaleFactor);
}

} // namespace

std::optional<platform::Point> point(const platform::Screen& screen, const Effects& effects) {
    const platform::Rect& f = screen.frame;
    switch (effects.presence()) {
    case PresenceStyle::drop: {
        double x = f.minX() + f.size.width / 2;
        // With a camera housing, the middle of the gap between the two top areas replaces the
        // screen's middle: areas ending at 660 and resuming at 850 give 755.
        if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
            x = (screen.auxiliaryTopLeftArea->maxX() + screen.auxiliaryTopRightArea->minX()) / 2;
        }
        return platform::Point{x, f.maxY() - dropDepth};
    }
    case PresenceStyle::dropBottomLeft:
        return corner(DropPlacement::bottomLeft, screen, effects.orbStyle());
    case PresenceStyle::dropBottomRight:
        return corner(DropPlacement::bottomRight, screen, effects.orbStyle());
    case PresenceStyle::barIcon:
        break;
    }
    const std::optional<platform::Rect> button = effects.statusItemButtonFrame();
    if (!button) {
        return std::nullopt;
    }
    return platform::Point{button->minX() + button->size.width / 2, button->minY() + button->size.height / 2};
}

} // namespace marlet::OnboardingCinematicDestination
