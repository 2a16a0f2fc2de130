#include "audio/DictationAudioDucking.hpp"

namespace marlet::DictationAudioDucking {

// Least body: nothing ducks output audio yet, so no run can have left a volume lowered.
void recoverAtLaunch() {}

} // namespace marlet::DictationAudioDucking
