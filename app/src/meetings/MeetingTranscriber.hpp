#pragma once

#include "meetings/MeetingCapture.hpp"

#include <filesystem>
#include <optional>

namespace marlet::MeetingTranscriber {

// Transcribes the recording and saves transcript.md beside it, counted as being transcribed
// meanwhile; returns when every window is recognised, with the transcript's path, or none when
// none was saved. Any thread.
std::optional<std::filesystem::path> transcribeSession(const MeetingCapture::Session& session);
std::optional<std::filesystem::path> transcribeAndSave(const MeetingCapture::Session& session);

} // namespace marlet::MeetingTranscriber
