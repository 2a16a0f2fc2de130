#pragma once

#include "platform/desktop/Screens.hpp"

namespace marlet {

enum class LadderState { rest, live, think, error };

// The ladder at the notch or in the menu bar. Main thread.
namespace LadderPresence {

void turnOff();
void setState(LadderState state);
LadderState state();
// The screen shows a menu bar (its frame reaches more than a point above its visible frame) and no
// window covers that strip, as a full-screen window does.
bool screenShowsMenuBar(const platform::Screen& screen);
// Another window covers the whole screen.
bool hasFullScreenWindow(const platform::Screen& screen);

} // namespace LadderPresence
} // namespace marlet
