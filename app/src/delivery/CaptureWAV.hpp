#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace marlet {

// Small operations on a finished capture file held in memory (RIFF/WAVE, 16-bit PCM): where its PCM
// lies, how loud it is, and the file cut to its first seconds. Pure; any thread.
namespace CaptureWAV {

// PCM bytes of 16000 mono 16-bit samples in a second.
inline constexpr std::size_t bytesPerSecond = 32000;
// A cut that would remove this many bytes or fewer is not worth a rewritten file.
inline constexpr std::size_t leastCutBytes = 9600;

// Byte offsets [start, end) of the PCM of the last "data" chunk; none unless a "fmt " chunk says
// 16-bit integer PCM and every chunk lies inside the bytes.
std::optional<std::pair<std::size_t, std::size_t>> dataRange(std::string_view file);

struct Levels {
    float peak = 0; // largest absolute sample / 32768
    float mean = 0; // average absolute sample / 32768
};
// (0, 0) without a data range or a whole sample.
Levels levels(std::string_view file);

// The file cut to its first `seconds` of audio with both sizes rewritten; none when no cut is made.
std::optional<std::string> trimmed(std::string_view file, double seconds);

} // namespace CaptureWAV
} // namespace marlet
