#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace marlet {

// Where in a recorded WAV file somebody speaks and for how long, without a recogniser: the peak of
// every 20 ms frame, a threshold adapted to the recording's noise floor and loudest speech, and the
// runs of loud frames. Pure functions.
namespace SpeechLevels {

inline constexpr double frameSeconds = 0.02;
inline constexpr int noiseMultiplier = 3;
inline constexpr int peakDivisor = 4;
inline constexpr int minimumThreshold = 30;
inline constexpr int minimumRunFrames = 3;
// A pause between speech runs counts in full while shorter than this, not at all from it on.
inline constexpr double countedPauseLimit = 5.0;

// A run of frames [start, end).
struct Region {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const Region&) const = default;
};

// The peak magnitude (0...32768) of every whole frame of sample rate / 50 samples per channel; none
// unless the bytes are a RIFF/WAVE file of 16-bit integer PCM with at least one whole frame.
std::optional<std::vector<int>> framePeaks(std::span<const unsigned char> bytes);
std::optional<std::vector<int>> measureWAV(std::string_view bytes);
std::vector<Region> speechRegions(const std::vector<int>& peaks);
// Runs of frames louder than the threshold lasting at least `minimumFrames`.
std::vector<Region> runs(const std::vector<int>& peaks, int threshold, int minimumFrames);
// The time a pause between two runs adds to the speaking time.
double countedPauseSeconds(double gap);
// The regions' frames plus their counted pauses; none without a region.
std::optional<double> speechSeconds(const std::vector<Region>& regions);
std::optional<double> speechSeconds(std::string_view wavBytes);

} // namespace SpeechLevels
} // namespace marlet
