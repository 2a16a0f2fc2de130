#pragma once

#include "platform/ui/View.hpp"
#include "presence/PresenceStyle.hpp"
#include "settings/OrbStyle.hpp"

#include <string>

namespace marlet {

// A bundled preview picture scaled to fit its space in its own proportions; a clear area of the same
// layout when the picture is missing. Hidden from accessibility either way.
struct PrefsArtworkImage {
    std::string name;

    platform::ui::View body() const;
    bool operator==(const PrefsArtworkImage&) const = default;
};

// The picture of a presence choice: the coloured status icon for the bar icon, else the style's
// preview in the design and appearance; nothing when there is none.
struct PrefsPresenceArtwork {
    AppOrbStyle style = AppOrbStyle::light;
    PresenceStyle placement = PresenceStyle::drop;
    bool dark = false;

    platform::ui::View body() const;
    bool operator==(const PrefsPresenceArtwork&) const = default;
};

} // namespace marlet
