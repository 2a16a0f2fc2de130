#pragma once

#include "platform/audio/AudioFormat.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace marlet::platform {

// A buffer of PCM audio in one format: room for `frameCapacity` frames, of which the first
// `frameLength` hold audio. Channel data of an interleaved buffer is the one shared buffer, whose
// channels are `stride` samples apart.
class PCMBuffer {
public:
    // No buffer for an invalid format, no room, or more than `maxSamples` samples.
    static std::optional<PCMBuffer> make(const AudioFormat& format, std::uint32_t frameCapacity);
    static constexpr std::uint64_t maxSamples = std::uint64_t{1} << 28;

    const AudioFormat& format() const { return format_; }
    std::uint32_t frameCapacity() const { return capacity_; }
    std::uint32_t frameLength() const { return length_; }
    // Lengths beyond the capacity are cut to it.
    void setFrameLength(std::uint32_t frames);
    std::uint32_t stride() const { return format_.interleaved ? format_.channelCount : 1; }

    // Null for a channel the buffer does not have, or samples of the other type.
    float* floatChannelData(std::uint32_t channel);
    const float* floatChannelData(std::uint32_t channel) const;
    std::int16_t* int16ChannelData(std::uint32_t channel);
    const std::int16_t* int16ChannelData(std::uint32_t channel) const;

    // A channel's sample at a frame as a float; 16-bit samples are scaled to -1...1.
    float sample(std::uint32_t channel, std::uint32_t frame) const;
    // Fills the buffer from `frames` interleaved float frames (cut to the capacity), in its own sample
    // type and layout; the frame length becomes the frames filled.
    void assign(const float* interleaved, std::uint32_t frames);
    // The one conversion between float and 16-bit samples: clipped to -1...1, rounded.
    static std::int16_t int16Sample(float sample);
    static float floatSample(std::int16_t sample) { return static_cast<float>(sample) / 32768.0f; }

    // The buffer list: one buffer per channel when non-interleaved, one buffer otherwise, each the
    // bytes of the whole capacity.
    std::uint32_t bufferCount() const;
    std::span<std::byte> bufferBytes(std::uint32_t index);
    std::span<const std::byte> bufferBytes(std::uint32_t index) const;

private:
    PCMBuffer(const AudioFormat& format, std::uint32_t capacity);

    AudioFormat format_;
    std::uint32_t capacity_;
    std::uint32_t length_ = 0;
    std::vector<std::vector<float>> floats_;
    std::vector<std::vector<std::int16_t>> ints_;
};

} // namespace marlet::platform
