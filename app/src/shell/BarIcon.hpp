#pragma once

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "shell/OrbIconMode.hpp"

namespace marlet::BarIcon {

inline constexpr double size = 18;

// Draws the icon's blob (a closed smooth outline through 40 points on a gently wobbling circle)
// into a square of `side` points with its origin at the bottom left.
void draw(const OrbIconMode& mode, platform::ui::Canvas& canvas, double side);
// The 18-point icon as pixels at `scale`.
platform::ui::Bitmap make(const OrbIconMode& mode, double scale = 2);

} // namespace marlet::BarIcon
