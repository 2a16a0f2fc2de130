#pragma once

#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"

namespace marlet {

namespace ui = platform::ui;

// How the orb moves while it is shown: it breathes between two scales, 1.6 s each way with ease in
// and out, and turns once every 6 s, each from the moment its flag was switched on.
namespace OrbLogoMotion {
inline constexpr double restScale = 0.97;
inline constexpr double pulsedScale = 1.06;
inline constexpr double pulseSeconds = 1.6;
inline constexpr double spinSeconds = 6;

// The drawing's scale `elapsed` seconds after the pulse flag went on; the rest scale while it is off.
double scale(bool pulse, double elapsed);
// The gradient's turn in radians `elapsed` seconds after the spin flag went on; 0 while it is off.
double angle(bool spin, double elapsed);
} // namespace OrbLogoMotion

// The drawing of the orb logo: `pulse` and `spin` are off when the view is made and switched on
// when it comes on screen animated, so that it breathes and turns for as long as it is shown.
struct OrbLogoBody {
    double size = 26;
    bool animating = true;

    ui::View body(ui::Context& context) const;
    // The orb at one moment of its motion: a wheel of cyan, blue, purple and pink turned by `angle`
    // (radians, clockwise) under a lit sphere.
    static ui::View drawing(double size, double scale, double angle);
};

// The orb logo of the home page, at a size in points, animated or still.
struct OrbLogo {
    double size = 26;
    bool animated = true;

    bool operator==(const OrbLogo&) const = default;
    ui::View body() const;
};

} // namespace marlet
