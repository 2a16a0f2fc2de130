#include "audio/DictationAudioDucking.hpp"

namespace marlet::DictationAudioDucking {

// Least body: output audio is not ducked yet (volume access, the lease file and the coordinator are
// missing), so no run can have left a volume lowered and there is nothing to lower or restore.
void recoverAtLaunch() {}
void begin() {}
void restore() {}
void terminate() {}

} // namespace marlet::DictationAudioDucking
