#pragma once

#include <span>
#include <string>
#include <vector>

namespace marlet::standins::voicesplitter {

// One stretch of speech of one voice, as the tool reports it.
struct VoiceRegion {
    double start = 0; // seconds
    double end = 0;
    std::string speaker;
    std::vector<double> embedding; // unit length, one value per tone-voice band
};

// Finds the speech of a recording on the tone-speech frame grid, measures each stretch's voice from
// the chord of tone-voice bands under its characters, and gives stretches whose voices are at least
// `threshold` alike (cosine) one speaker. Speakers are named in order of first appearance. Empty for
// a sample rate that is not a multiple of 16 kHz.
std::vector<VoiceRegion> splitVoices(std::span<const float> samples, int sampleRate, double threshold);

} // namespace marlet::standins::voicesplitter
