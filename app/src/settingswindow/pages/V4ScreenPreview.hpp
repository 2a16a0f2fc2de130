#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"
#include "presence/PresenceStyle.hpp"
#include "settings/OrbStyle.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// A miniature Mac screen, 1512 by 982 as wide as it is offered: wallpaper, menu bar with the notch, a
// window, and the orb of a design at its place, drawn from the bundle's pictures at the scale of a
// 1512-point screen. The glow picture is the one with its own alpha, laid over the wallpaper.
struct V4ScreenPreview {
    static constexpr double screenWidth = 1512;
    static constexpr double screenHeight = 982;
    static constexpr double bezel = 5;
    // The accessibility identifier of the whole preview.
    static constexpr std::string_view identifier = "screen-preview";

    AppOrbStyle style = AppOrbStyle::light;
    PresenceStyle placement = PresenceStyle::drop;
    V4Palette p;

    // Where the orb's picture goes on a screen W by H points: its name (none for the menu bar's small
    // orb), its width and the top-leading corner of its place. A place in a bottom corner has a height,
    // the picture standing on the place's bottom edge, which is the screen's, whatever its own
    // proportions.
    struct OrbPlace {
        std::optional<std::string> picture;
        double width = 0;
        platform::ui::Point origin;
        std::optional<double> height;
        bool operator==(const OrbPlace&) const = default;
    };
    static OrbPlace orbPlace(AppOrbStyle style, PresenceStyle placement, double width, double height);

    platform::ui::View body() const;
};

} // namespace marlet
