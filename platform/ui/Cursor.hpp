#pragma once

#include "platform/ui/Geometry.hpp"

namespace marlet::platform::ui {

// The pointer's look over a view.
// `invisible` is a fully transparent 16 × 16 image with its hot spot at its top-left corner.
enum class Cursor {
    arrow,
    pointingHand,
    iBeam,
    resizeLeftRight,
    resizeUpDown,
    openHand,
    closedHand,
    invisible
};

// A cursor in force over a rectangle of a window (window coordinates, top-left origin).
struct CursorRect {
    Rect rect;
    Cursor cursor = Cursor::arrow;
};

// How far the arrow's drawn image reaches below its hot spot, in points: what a scan of its bitmap's
// lowest painted row gives.
inline constexpr double arrowCursorLengthBelowHotSpot = 16;

} // namespace marlet::platform::ui
