#pragma once

namespace marlet::DictationAudioDucking {

// Restores output volumes left lowered by a run that ended while ducking.
void recoverAtLaunch();

} // namespace marlet::DictationAudioDucking
