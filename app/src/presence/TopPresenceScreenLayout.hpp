#pragma once

#include "platform/desktop/Geometry.hpp"
#include "presence/DropPlacement.hpp"
#include "presence/DropUniforms.hpp"
#include "presence/SolarPresenceMotion.hpp"

namespace marlet {

enum class PresenceLook { water, light };

// The geometry of the presence windows, in points unless said otherwise.
namespace TopPresenceScreenLayout {

inline constexpr platform::Size waterCanvas{214, 127};
inline constexpr platform::Size lightTopCanvas = SolarPresenceMotion::defaultScene;
inline constexpr platform::Size lightCornerCanvas = SolarPresenceMotion::cornerCanvas;
inline constexpr double browOverlap = 2;
inline constexpr double referenceScreenHeight = 900;
inline constexpr double smallestVisualScale = 0.72;
// A corner drop slides this many device pixels into the screen.
inline constexpr double cornerSlideOut = 45;
// The rise of a corner drop: 12 device pixels over a drop of 44 points, 30 of them in view.
inline constexpr double cornerRisePixels = 12;
inline constexpr double cornerSize = 30;
inline constexpr double cornerDropHeight = 44;
inline constexpr double solarSourceDepth = SolarPresenceMotion::sourceDepth;

double visualScale(double screenHeight);
DropRenderTransform topTransform(PresenceLook look, double yTop);
platform::Rect statusItemFrame(PresenceLook look, platform::Point anchor, double visualScale);
DropRenderTransform cornerTransform(DropPlacement placement, PresenceLook look);
platform::Point cornerAnchor(DropPlacement placement, const platform::Rect& screenFrame, double backingScale);
platform::Rect cornerFrame(DropPlacement placement, PresenceLook look, const platform::Rect& screenFrame,
                           double backingScale);

} // namespace TopPresenceScreenLayout
} // namespace marlet
