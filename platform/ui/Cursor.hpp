#pragma once

namespace marlet::platform::ui {

// The pointer's look over a view.
enum class Cursor { arrow, pointingHand, iBeam, resizeLeftRight, resizeUpDown, openHand, closedHand };

// How far the arrow's drawn image reaches below its hot spot, in points: what a scan of its bitmap's
// lowest painted row gives.
inline constexpr double arrowCursorLengthBelowHotSpot = 16;

} // namespace marlet::platform::ui
