#pragma once

#include <span>
#include <vector>

namespace marlet::tone {

// Brings audio of any sample rate to the codec's 16 kHz with a windowed-sinc filter, so that the
// tones keep their frequencies and levels whatever rate a recorder or converter used.
class ToneResampler {
public:
    // `rate` must be positive; 16 kHz audio comes back unchanged.
    static std::vector<float> to16k(std::span<const float> samples, int rate);
};

} // namespace marlet::tone
