#pragma once

namespace marlet::platform::ui {

// The pointer's look over a view.
enum class Cursor { arrow, pointingHand, iBeam, resizeLeftRight, resizeUpDown, openHand, closedHand };

} // namespace marlet::platform::ui
