#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace marlet {

// Whether a recording is too long for the worker's final pass to decode before its deadline.
namespace DictationBridgeCeiling {

// 16 kHz, 16-bit mono.
inline constexpr double bytesPerSecond = 32000;
// Seconds of worker decoding per second of audio.
inline constexpr double decodeSecondsPerSecond = 0.023;

double estimatedDecodeSeconds(std::int64_t bytes);
// The worker client's final-decode allowance: 5 s plus a quarter of the audio, at most 155 s.
double defaultDeadline(std::int64_t bytes);
// "longer than the worker can decode before its deadline" when the deadline is shorter than the
// estimate; none otherwise.
std::optional<std::string>
verdict(std::int64_t bytes, const std::function<double(std::int64_t bytes)>& deadline = defaultDeadline);

} // namespace DictationBridgeCeiling
} // namespace marlet
