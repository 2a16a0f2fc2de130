#pragma once

#include <cstdint>
#include <string>

namespace marlet::platform {

// A PCM audio format: rate, channel count, sample type and layout. Non-interleaved audio keeps one
// buffer per channel; interleaved audio one buffer with the channels' samples side by side.
struct AudioFormat {
    enum class Sample { float32, int16 };

    double sampleRate = 0;
    std::uint32_t channelCount = 0;
    Sample sample = Sample::float32;
    bool interleaved = false;

    // 32-bit float, non-interleaved: the processing format of files and the converter's usual output.
    static AudioFormat standard(double sampleRate, std::uint32_t channelCount) {
        return {sampleRate, channelCount, Sample::float32, false};
    }

    bool isValid() const { return sampleRate > 0 && channelCount >= 1 && channelCount <= maxChannels; }
    std::uint32_t bytesPerSample() const { return sample == Sample::float32 ? 4 : 2; }
    // The layout of one channel is the same either way.
    bool operator==(const AudioFormat& other) const {
        return sampleRate == other.sampleRate && channelCount == other.channelCount &&
               sample == other.sample && (interleaved == other.interleaved || channelCount == 1);
    }
    // "48000 Hz, 2 ch, float32, interleaved"
    std::string description() const;

    static constexpr std::uint32_t maxChannels = 64;
};

} // namespace marlet::platform
