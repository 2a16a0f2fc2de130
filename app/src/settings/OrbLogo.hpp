#pragma once

#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// The orb logo of the home page, at a size in points, animated or still.
struct OrbLogo {
    double size = 26;
    bool animated = true;

    bool operator==(const OrbLogo&) const = default;
    ui::View body() const;
};

} // namespace marlet
