/*
 * Converts a linear amplitude to decibels and bends it with a power curve.
 */
#include "settings/V4MicrophoneMeterInput.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::V4MicrophoneMeterInput {

float level(float rms) {
    // The negated comparison also catches NaN.
    if (!(rms > 0.0f) || !std::isfinite(rms)) {
        return 0.0f;
    }
    float decibels = 20.0f * std::log10(rms);
    if (decibels <= -50.0f) {
        return 0.0f;
    }
    // An rms of 0.1 is -20 dB, giving 0.6^1.4, about 0.49; an rms above 1 is held at 1.
    return std::clamp(std::pow((decibels + 50.0f) / 50.0f, 1.4f), 0.0f, 1.0f);
}

} // namespace marlet::V4MicrophoneMeterInput
