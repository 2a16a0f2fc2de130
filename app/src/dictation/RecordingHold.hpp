#pragma once

#include "platform/runtime/Date.hpp"

#include <filesystem>

namespace marlet::RecordingHold {

// The folder of capture files and of held recordings.
std::filesystem::path recordingFolder();
// What became of a recording after its dictation.
enum class Disposal { held, skipped };
// The recording hold of the undo window, in seconds.
double holdSeconds();
// After a dictation: moves the recording into the hold of `folder` for `holdSeconds`, or says why
// it is skipped; with `keepRecordings`, or for a practice dictation, a skipped recording is stored
// with the saved recordings first.
Disposal keep(const std::filesystem::path& recording, bool practice, bool keepRecordings,
              const std::filesystem::path& folder, double holdSeconds);
// Deletes held recordings older than the undo window.
void sweep();
// Deletes the held recordings of `folder` held longer than `seconds` at `now` (all of them with 0);
// returns how many it removed.
int removeExpired(const std::filesystem::path& folder, platform::Date now, double seconds);

} // namespace marlet::RecordingHold
