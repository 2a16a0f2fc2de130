#pragma once

#include "platform/runtime/Date.hpp"

#include <filesystem>

namespace marlet::RecordingHold {

// The folder of capture files and of held recordings.
std::filesystem::path recordingFolder();
// Deletes held recordings older than the undo window.
void sweep();
// Deletes the held recordings of `folder` held longer than `seconds` at `now` (all of them with 0);
// returns how many it removed.
int removeExpired(const std::filesystem::path& folder, platform::Date now, double seconds);

} // namespace marlet::RecordingHold
