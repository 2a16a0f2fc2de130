#pragma once

#include "meetings/MeetingRecovery.hpp"

#include <filesystem>
#include <optional>

namespace marlet::MeetingTranscriber {

// Transcribes the session and saves the transcript into its folder; returns when done, with the
// transcript's path, or none when no transcript was made.
std::optional<std::filesystem::path> transcribeSession(const MeetingRecovery::Session& session);

} // namespace marlet::MeetingTranscriber
