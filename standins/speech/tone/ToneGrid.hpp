#pragma once

#include <span>

namespace marlet::tone {

// The frame grid of 16 kHz tone speech whose first sample may lie anywhere on or off it, as cuts of
// a longer recording do. The phase is found from the dips of the character envelopes, exactly once
// the audio holds about five frames; a shorter cut may be read off the grid. One phase holds for
// all of the audio given.
class ToneGrid {
public:
    // Where in 0 .. frameLength - 1 the grid lies.
    static long phase(std::span<const float> audio);
    // The features of the frame that starts at `start`, zeros standing in where it lies outside the
    // audio; false, the features untouched, when less than half of it lies in the audio.
    static bool frameFeatures(std::span<const float> audio, long start, float* features);
};

} // namespace marlet::tone
