/*
 * Converts sample counts to encoder frames and checks them against the limit of one pass, with
 * guards that keep the 64-bit arithmetic from overflowing.
 */
#include "ParakeetEncoderLimit.hpp"

#include <limits>

namespace marlet::ParakeetEncoderLimit {

namespace {

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

} // namespace

std::int64_t frames(std::int64_t samples, std::int64_t sampleRate) {
    if (samples <= 0 || sampleRate <= 0) {
        return 0;
    }
    if (samples > largest / frameRateNumerator) {
        return largest;
    }
    // Wide enough that no rate overflows the rounding up.
    const __int128 divisor = static_cast<__int128>(frameRateDenominator) * sampleRate;
    // Adding the divisor less one rounds up: 16000 samples at 16000 are 12.5 frames, and (400000 +
    // 31999) / 32000 gives 13.
    return static_cast<std::int64_t>((frameRateNumerator * static_cast<__int128>(samples) + divisor - 1) /
                                     divisor);
}

bool accepts(std::int64_t samples, std::int64_t sampleRate) {
    if (samples <= 0 || sampleRate <= 0) {
        return true;
    }
    return samples <= largest / frameRateNumerator && frames(samples, sampleRate) <= maxFrames;
}

// A rate above the largest integer divided by 400 also gives 0, since the product would overflow.
std::int64_t maxSamples(std::int64_t sampleRate) {
    return sampleRate > 0 && sampleRate <= largest / maxSeconds ? maxSeconds * sampleRate : 0;
}

} // namespace marlet::ParakeetEncoderLimit
