#pragma once

namespace marlet::ExecutableHandover {

// Quits this copy for the installed one when that is safe, or returns.
void attempt(bool busy, int pendingTails, double now);
bool keepsTapWhileBusy(bool busy, double now);

} // namespace marlet::ExecutableHandover
