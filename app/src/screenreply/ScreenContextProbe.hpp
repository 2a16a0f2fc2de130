#pragma once

namespace marlet::ScreenContextProbe {

// MARLET_SCREEN_CONTEXT_PROBE as an integer (optional sign, decimal digits); 0 when unset or not a number.
long long requestedCount();
// Probes the frontmost window and prints what it finds.
void run();

} // namespace marlet::ScreenContextProbe
