#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace marlet::MeetingTranscriber {

// Long date and short time in the interface locale.
std::string dateText(platform::Date date);
// Seconds under half a minute as seconds, then whole minutes, then hours and minutes.
std::string durationText(double seconds);
// "mm:ss" below an hour, "h:mm:ss" from an hour on; the seconds must be finite.
std::string stampText(double seconds);
// The length of a 16 kHz mono 16-bit WAV file from its size alone, in whole frames after the 44-byte
// header; 0 under 45 bytes or unreadable.
double wavSeconds(const std::filesystem::path& file);
double wavSecondsOfSize(std::uintmax_t bytes);

} // namespace marlet::MeetingTranscriber
