#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// A soft elliptical glow over the space it is offered: `color` at the centre, placed at the unit
// point `at` of that space, fading to nothing at `stop` of the ellipse's radii `rx` and `ry`.
struct V4EllipseGlow {
    ui::Color color;
    double rx = 0;
    double ry = 0;
    ui::UnitPoint at;
    double stop = 1;

    ui::View body() const;
    bool operator==(const V4EllipseGlow&) const = default;
};

} // namespace marlet
