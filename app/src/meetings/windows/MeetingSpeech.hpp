#pragma once

#include <filesystem>
#include <vector>

namespace marlet::MeetingSpeech {

inline constexpr int frameMilliseconds = 100;
inline constexpr int sampleRate = 16000;
inline constexpr int headerBytes = 44;
inline constexpr int frameSamples = sampleRate * frameMilliseconds / 1000;
inline constexpr double frameSeconds = frameMilliseconds / 1000.0;
inline constexpr double thresholdDB = -45.0;
inline constexpr double quietSeconds = 2.0;
inline constexpr double padSeconds = 0.4;
// At or above this share of loud frames a recording is cut into fixed windows, not speech regions.
inline constexpr double denseShare = 0.7;

// Where someone speaks, in channel seconds.
struct Region {
    double start = 0;
    double end = 0;
    double duration() const { return end - start; }
    bool operator==(const Region&) const = default;
};

// RMS level (0…1) of each whole 100 ms frame of a 16 kHz mono 16-bit file, the header skipped by
// position; read block by block. Empty when the file cannot be read or holds no whole frame.
std::vector<double> levels(const std::filesystem::path& file);
double speechShare(const std::vector<double>& levels, double thresholdDB);
// Loud frames gathered into regions, a quiet run up to `quietSeconds` kept inside one, padded and
// merged where the pads touch.
std::vector<Region> regions(const std::vector<double>& levels, double thresholdDB, double quietSeconds,
                            double padSeconds);

} // namespace marlet::MeetingSpeech
