#include "ParakeetEncoderLimit.hpp"

#include <limits>

namespace marlet::ParakeetEncoderLimit {

bool accepts(std::int64_t samples, std::int64_t sampleRate) {
    if (samples <= 0 || sampleRate <= 0) {
        return true;
    }
    if (samples > std::numeric_limits<std::int64_t>::max() / frameRateNumerator) {
        return false;
    }
    // Wide enough that no rate overflows the rounding up.
    const __int128 divisor = static_cast<__int128>(frameRateDenominator) * sampleRate;
    const __int128 frames = (frameRateNumerator * static_cast<__int128>(samples) + divisor - 1) / divisor;
    return frames <= maximumFrames;
}

} // namespace marlet::ParakeetEncoderLimit
