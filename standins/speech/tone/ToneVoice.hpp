#pragma once

#include <array>
#include <span>

namespace marlet::tone {

// A speaker's "voice" under tone speech: a quiet chord of three of eight low bands, below every
// character tone, mixed unfaded under each character frame. Each band makes a whole number of
// cycles in a frame, so the bands, and the bands and the character tones, do not leak into each
// other; silent frames stay silent.
struct ToneVoice {
    static constexpr std::array<double, 8> bands{50, 75, 100, 125, 150, 175, 200, 225}; // Hz
    static constexpr int voiceCount = 4;
    static constexpr double level = 0.04; // the peak of each band's tone

    // The band indexes of voice 1 to 4; voices 1 and 2 share none.
    static std::span<const int> chord(int voice);
    // The chord's value at `seconds` into a frame; 0 for voice 0 (none).
    static double value(int voice, double seconds);
};

} // namespace marlet::tone
