#include "dictation/RecordingHold.hpp"

namespace marlet::RecordingHold {

// Least body: no recordings are held yet.
void sweep() {}

} // namespace marlet::RecordingHold
