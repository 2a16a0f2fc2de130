#pragma once

#include "recognition/WhisperRequest.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet::MeetingTranscriber {

inline constexpr std::string_view boundaryPrefix = "Boundary-meeting-";
inline constexpr std::string_view windowFileName = "w.wav";

// The text fields of a meeting Whisper request: verbose answers, greedy temperature, beam 5, the
// server's own silence filter when asked, and the language (the recognition language's forced
// choice when none is given; none for "auto").
WhisperRequest::Fields formFields(bool vad, const std::optional<std::string>& language);
// The PCM bytes behind a canonical 16 kHz mono 16-bit header.
std::string wavData(std::string_view pcm);

} // namespace marlet::MeetingTranscriber
