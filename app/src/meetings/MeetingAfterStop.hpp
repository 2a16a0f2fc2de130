#pragma once

#include <filesystem>

// The transcript of a just-stopped recording, made in the background when its words were
// collected live or the worker is its engine; other paths acting on the meeting wait for it.
namespace marlet::MeetingAfterStop {

bool isNeeded(bool bridge, bool collectedDuringCall);
// Main thread. Starts the transcript unless one is already being made for the folder.
void begin(const std::filesystem::path& folder);
bool isPending(const std::filesystem::path& folder);
// Blocks until the folder's after-stop transcript is no longer being made.
void waitUntilDone(const std::filesystem::path& folder);

} // namespace marlet::MeetingAfterStop
