#pragma once

namespace marlet::platform {

// Lets scripted time pass for the calling thread, as a slow answer of another application would. On
// the main thread of a test the manual clock moves on as for a main thread that is busy, so other
// threads see the time pass; elsewhere the thread waits on the active clock.
void passScriptedTime(double seconds);

} // namespace marlet::platform
