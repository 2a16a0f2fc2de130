#include "dictation/RecordingHold.hpp"

namespace marlet::RecordingHold {

// No recordings are held yet.
void sweep() {}

} // namespace marlet::RecordingHold
