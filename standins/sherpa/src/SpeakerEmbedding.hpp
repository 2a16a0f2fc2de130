#pragma once

#include <span>
#include <vector>

namespace marlet::standins::sherpa {

// The stand-in speaker embedding: the energy of each tone-voice band (ToneVoice) over the whole
// audio, measured frame by frame on the tone-speech frame grid, as one value per band. The same
// voice gives nearly the same direction; voices without a common band are nearly orthogonal.
struct SpeakerEmbedding {
    static constexpr int dimension = 8;
    // Empty for a sample rate that is not a multiple of 16 kHz or audio shorter than one frame.
    static std::vector<float> of(std::span<const float> samples, int sampleRate);
};

} // namespace marlet::standins::sherpa
