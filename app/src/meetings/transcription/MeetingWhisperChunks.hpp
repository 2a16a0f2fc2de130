#pragma once

#include "meetings/live/MeetingLive.hpp"
#include "meetings/live/MeetingLiveCutter.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet::MeetingWhisperChunks {

inline constexpr std::string_view enabledKey = "meetingWhisperChunks";
// Seconds of waiting per second of audio still to be recognised.
inline constexpr double settlePerSecond = 1.0;

// Whether live lines may be recognised by the Whisper sidecar; on unless set otherwise.
bool enabled();
// A catalogue recognition model is on disk.
bool available();
// The live cutter's settings with stretches of at most 30 s.
const MeetingLiveCutter::Settings& settings();
// A stretch decoder of the live transcription's shape (for now one that fails every stretch).
MeetingLive::Decode decoder(const std::optional<std::string>& language, bool strict);

} // namespace marlet::MeetingWhisperChunks
