#pragma once

namespace marlet {

// The module state of one dictation press, read outside the key handling (main thread).
// Whether a dictation or command recording runs.
bool isDictationRecording();
// Whether the dictation key's timer of the running recording is pending.
bool dictationKeyTimerPending();

} // namespace marlet
