#pragma once

namespace marlet::DictationAudioDucking {

// Restores output volumes left lowered by a run that ended while ducking.
void recoverAtLaunch();
// Main thread: lowers other audio at a dictation press.
void begin();
// Main thread: ends the current ducking and gives the volume back.
void restore();
// Main thread, at quit: ends the ducking and restores the volumes before the process ends.
void terminate();

} // namespace marlet::DictationAudioDucking
