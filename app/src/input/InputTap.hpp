#pragma once

namespace marlet {

// Starts the tap thread, the tap watchdog and the event taps.
void startInputTap();
void stopInputTap();

} // namespace marlet
