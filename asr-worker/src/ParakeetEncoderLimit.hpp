#pragma once

#include <cstdint>

namespace marlet::ParakeetEncoderLimit {

// The Parakeet encoder takes at most 5000 frames at 12.5 frames per second: 400 s of audio.
constexpr std::int64_t maximumFrames = 5000;
constexpr std::int64_t frameRateNumerator = 25;
constexpr std::int64_t frameRateDenominator = 2;
constexpr std::int64_t maximumSeconds = 400;

// Whether `samples` at `sampleRate` fit one pass of the encoder.
bool accepts(std::int64_t samples, std::int64_t sampleRate);

} // namespace marlet::ParakeetEncoderLimit
