#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace marlet::MeetingTranscriber {

struct PCM {
    std::string bytes;
    std::int64_t offset = 0; // after the 44-byte header
};

// The PCM between two channel times of a 16 kHz mono 16-bit WAV file, both ends rounded down to a
// whole sample; none when the file does not open, the span is under one byte or nothing was read.
std::optional<PCM> readPCM(const std::filesystem::path& file, double start, double end);
// Up to `length` bytes at `offset` after the 44-byte header; none when the file does not open or the
// offset cannot be reached.
std::optional<std::string> readPCMBytes(const std::filesystem::path& file, std::int64_t offset,
                                        std::int64_t length);

} // namespace marlet::MeetingTranscriber
