#pragma once

#include <cstdint>

namespace marlet::ParakeetEncoderLimit {

// The Parakeet encoder takes at most 5000 frames at 12.5 frames per second (25 per 2 s of audio):
// 400 s of audio.
constexpr std::int64_t maxFrames = 5000;
constexpr std::int64_t frameRateNumerator = 25;
constexpr std::int64_t frameRateDenominator = 2;
constexpr std::int64_t maxSeconds = 400;

// Encoder frames of `samples` at `sampleRate`, rounded up: 0 when either is not positive, the
// largest integer when the count is too large to compute with.
std::int64_t frames(std::int64_t samples, std::int64_t sampleRate);
// Whether `samples` at `sampleRate` fit one pass of the encoder (nothing to encode fits).
bool accepts(std::int64_t samples, std::int64_t sampleRate);
// The samples of `maxSeconds` at `sampleRate`; 0 for a rate that is not positive.
std::int64_t maxSamples(std::int64_t sampleRate);

} // namespace marlet::ParakeetEncoderLimit
