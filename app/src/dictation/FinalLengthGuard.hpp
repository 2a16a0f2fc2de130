#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Holds a long recording's final when it has too few characters for the speech actually in it:
// Whisper answers a long, mostly silent recording with a short invented sentence. The measure runs
// Silero and the level frames off the main thread; the verdict and its line are pure.
namespace FinalLengthGuard {

inline constexpr double guardedSeconds = 20.0;
inline constexpr double unmeasuredSeconds = 900.0;
inline constexpr double budgetSeconds = 3.0;
inline constexpr std::int64_t leastSileroMilliseconds = 128;

struct Span {
    std::optional<double> seconds;        // speech time; none when the measure gave none
    std::optional<std::int64_t> sileroMs; // Silero speech alone
    std::int64_t costMs = 0;              // what the measure took
    std::optional<std::string> unknown;   // why `seconds` is none
    bool operator==(const Span&) const = default;
};

bool shouldMeasure(std::int64_t characters, double audioSeconds);
// Over the whole WAV file; synchronous, bounded by `budget` seconds of Silero.
Span measure(std::string_view wav, double audioSeconds, double budget);
bool holds(std::int64_t characters, bool repetitionLoop, std::optional<double> speechSeconds,
           double audioSeconds);
std::string logLine(std::int64_t characters, bool held, double audioSeconds, const Span& span);

} // namespace FinalLengthGuard
} // namespace marlet
