#pragma once

#include "meetings/MeetingCapture.hpp"
#include "meetings/store/MeetingStore.hpp"

#include <vector>

// Recordings left without a transcript (the app quit or crashed before one was made), found and
// transcribed at launch or on command.
namespace marlet::MeetingRecovery {

// Longer recordings wait for the explicit command at launch.
inline constexpr double longRecording = 600;

// The recording description of a stored meeting folder.
MeetingCapture::Session session(const MeetingStore::Folder& folder);
// The stored meetings with more than 1 s of audio and no transcript, newest first.
std::vector<MeetingStore::Folder> candidates();
// Transcribes the candidates no longer than `limitSeconds` (0: every one); how many got a
// transcript. Blocks its thread.
int run(double limitSeconds);
// The recording's length: its record's, or by the files' sizes where the record has none (a
// recording that crashed before its stop wrote 0).
double recordedSeconds(const MeetingStore::Folder& folder, const std::optional<MeetingStore::Meta>& meta);

} // namespace marlet::MeetingRecovery
