#pragma once

#include "meetings/MeetingRecovery.hpp"

namespace marlet::MeetingTranscriber {

// Transcribes the session and saves the transcript into its folder; returns when done.
void transcribeSession(const MeetingRecovery::Session& session);

} // namespace marlet::MeetingTranscriber
