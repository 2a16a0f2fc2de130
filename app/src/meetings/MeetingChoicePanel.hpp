#pragma once

#include <filesystem>

// The panel offered after a recording: transcription and notes for the meeting.
namespace marlet::MeetingChoicePanel {

// Main thread.
void show(const std::filesystem::path& folder);

} // namespace marlet::MeetingChoicePanel
