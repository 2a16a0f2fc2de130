#pragma once

namespace marlet::RecordingHold {

// Deletes held recordings older than the undo window.
void sweep();

} // namespace marlet::RecordingHold
