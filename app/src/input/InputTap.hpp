#pragma once

namespace marlet {

// Starts the tap thread, the tap watchdog and the event taps.
void startInputTap();
void stopInputTap();
// Removes the event taps before a permission changes; the periodic tap check installs them again.
void removeEventTapsForPermissionChange();

} // namespace marlet
