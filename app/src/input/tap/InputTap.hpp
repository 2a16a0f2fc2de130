#pragma once

#include "input/tap/InputTapActivationPolicy.hpp"

namespace marlet {

// The input tap as a whole: the tap thread, the tap watchdog, the session and wake observers and a
// 0.5 s health check that keeps the keyboard tap in the state it may be in now. Main thread.

// Starts everything once.
void startInputTap();
// The health check: installs, re-enables or removes the keyboard tap, within the tap fuse.
void checkInputTap();
// Stops everything, at quit.
void stopInputTap();

// When the health check may install a keyboard tap.
InputTapActivationPolicy& inputTapActivationPolicy();

} // namespace marlet
