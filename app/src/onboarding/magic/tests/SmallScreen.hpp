#pragma once

#include "platform/desktop/Screens.hpp"

namespace marlet::testing {

// A small screen keeps the software GPU quick; it has a number, as every display has.
inline platform::Screen smallMagicScreen() {
    platform::Screen screen;
    screen.displayID = 7;
    screen.localizedName = "Test Display";
    screen.frame = {{0, 0}, {320, 200}};
    screen.visibleFrame = screen.frame;
    screen.backingScaleFactor = 1;
    return screen;
}

} // namespace marlet::testing
