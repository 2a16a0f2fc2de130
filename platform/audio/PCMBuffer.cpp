/*
 * Stores PCM audio as float or 16-bit samples, interleaved or one buffer per channel, and hides
 * the difference behind channel pointers and a stride. Construction fills just one of `floats_`
 * and `ints_`, and the one left empty tells later calls the sample type. A frame is found at the
 * channel pointer plus frame times stride, so the same loops serve both layouts.
 */
#include "platform/audio/PCMBuffer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace marlet::platform {

std::optional<PCMBuffer> PCMBuffer::make(const AudioFormat& format, std::uint32_t frameCapacity) {
    // The product is taken in 64 bits so that a large capacity cannot wrap below the limit.
    // Exactly `maxSamples` still passes: 2^27 frames of stereo.
    if (!format.isValid() || frameCapacity == 0 ||
        std::uint64_t{frameCapacity} * format.channelCount > maxSamples) {
        return std::nullopt;
    }
    return PCMBuffer(format, frameCapacity);
}

PCMBuffer::PCMBuffer(const AudioFormat& format, std::uint32_t capacity)
    : format_(format), capacity_(capacity) {
    const std::uint32_t buffers = format.interleaved ? 1 : format.channelCount;
    // Stereo with room for 512 frames gets one buffer of 1024 samples when interleaved, otherwise
    // two of 512, all zero at first.
    const std::size_t samples = std::size_t{capacity} * (format.interleaved ? format.channelCount : 1);
    if (format.sample == AudioFormat::Sample::float32) {
        floats_.assign(buffers, std::vector<float>(samples));
    } else {
        ints_.assign(buffers, std::vector<std::int16_t>(samples));
    }
}

void PCMBuffer::setFrameLength(std::uint32_t frames) {
    length_ = std::min(frames, capacity_);
}

const float* PCMBuffer::floatChannelData(std::uint32_t channel) const {
    if (floats_.empty() || channel >= format_.channelCount) {
        return nullptr;
    }
    // Interleaved channels start one sample apart: frame 3 of channel 1 in stereo is at 1 + 3 * 2
    // = 7.
    return format_.interleaved ? floats_[0].data() + channel : floats_[channel].data();
}

float* PCMBuffer::floatChannelData(std::uint32_t channel) {
    // `std::as_const` selects the const overload; without it this function would call itself
    // without end.
    return const_cast<float*>(std::as_const(*this).floatChannelData(channel));
}

const std::int16_t* PCMBuffer::int16ChannelData(std::uint32_t channel) const {
    if (ints_.empty() || channel >= format_.channelCount) {
        return nullptr;
    }
    return format_.interleaved ? ints_[0].data() + channel : ints_[channel].data();
}

std::int16_t* PCMBuffer::int16ChannelData(std::uint32_t channel) {
    return const_cast<std::int16_t*>(std::as_const(*this).int16ChannelData(channel));
}

// Halves round away from zero: 0.5 scales to 16383.5 and gives 16384, while -1 gives -32767.
std::int16_t PCMBuffer::int16Sample(float sample) {
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// The channel must exist and the frame lie within the capacity; neither is checked here.
float PCMBuffer::sample(std::uint32_t channel, std::uint32_t frame) const {
    const std::size_t at = std::size_t{frame} * stride();
    if (const float* f = floatChannelData(channel)) {
        return f[at];
    }
    return floatSample(int16ChannelData(channel)[at]);
}

void PCMBuffer::assign(const float* interleaved, std::uint32_t frames) {
    frames = std::min(frames, capacity_);
    const std::uint32_t channels = format_.channelCount;
    for (std::uint32_t c = 0; c < channels; ++c) {
        float* f = floatChannelData(c);
        std::int16_t* i = int16ChannelData(c);
        for (std::uint32_t n = 0; n < frames; ++n) {
            // The source is interleaved whatever this buffer's layout is, so it steps by the
            // channel count and the destination by `stride()`.
            const float value = interleaved[std::size_t{n} * channels + c];
            const std::size_t at = std::size_t{n} * stride();
            if (f) {
                f[at] = value;
            } else {
                i[at] = int16Sample(value);
            }
        }
    }
    length_ = frames;
}

std::uint32_t PCMBuffer::bufferCount() const {
    return static_cast<std::uint32_t>(floats_.empty() ? ints_.size() : floats_.size());
}

std::span<const std::byte> PCMBuffer::bufferBytes(std::uint32_t index) const {
    if (index >= bufferCount()) {
        return {};
    }
    return floats_.empty() ? std::as_bytes(std::span(ints_[index]))
                           : std::as_bytes(std::span(floats_[index]));
}

std::span<std::byte> PCMBuffer::bufferBytes(std::uint32_t index) {
    if (index >= bufferCount()) {
        return {};
    }
    return floats_.empty() ? std::as_writable_bytes(std::span(ints_[index]))
                           : std::as_writable_bytes(std::span(floats_[index]));
}

} // namespace marlet::platform
