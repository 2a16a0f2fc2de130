/*
 * Builds the one-line text form of an audio format.
 */
#include "platform/audio/AudioFormat.hpp"

#include <cstdio>

namespace marlet::platform {

std::string AudioFormat::description() const {
    char rate[32];
    // %g drops trailing zeros, so 44100.0 prints as 44100 rather than 44100.000000.
    std::snprintf(rate, sizeof rate, "%g", sampleRate);
    return std::string(rate) + " Hz, " + std::to_string(channelCount) + " ch, " +
           (sample == Sample::float32 ? "float32" : "int16") +
           (interleaved ? ", interleaved" : ", non-interleaved");
}

} // namespace marlet::platform
