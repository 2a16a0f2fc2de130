/*
 * Carries captured frames with their format and copies ranges of them into a caller's buffer. The
 * PCM data is shared and read-only, and may be absent; the sample count then tells an unreadable
 * buffer from an empty one.
 */
#include "platform/audio/SampleBuffer.hpp"

#include <algorithm>

namespace marlet::platform {

// `data` must not be null. Members initialize in declaration order, so `data_` has to stay last:
// it moves from the pointer the others read.
SampleBuffer::SampleBuffer(std::shared_ptr<const PCMBuffer> data)
    : format_(data->format()), samples_(data->frameLength()), data_(std::move(data)) {}

SampleBuffer::SampleBuffer(std::optional<AudioFormat> format, std::int64_t samples,
                           std::shared_ptr<const PCMBuffer> data)
    : format_(std::move(format)), samples_(samples), data_(std::move(data)) {}

SampleBuffer SampleBuffer::unreadable(const AudioFormat& format, std::int64_t samples) {
    return SampleBuffer(format, samples, nullptr);
}

SampleBuffer SampleBuffer::empty(const AudioFormat& format) {
    return SampleBuffer(format, 0, nullptr);
}

SampleBuffer::CopyStatus SampleBuffer::copyPCMData(std::int64_t frameOffset, std::int64_t frameCount,
                                                   PCMBuffer& into) const {
    if (frameOffset < 0 || frameCount < 0 || frameOffset + frameCount > samples_ ||
        frameCount > into.frameCapacity()) {
        return CopyStatus::arrayTooSmall;
    }
    if (!format_ || !(into.format() == *format_)) {
        return CopyStatus::invalidMediaFormat;
    }
    // Tested before the data, so copying nothing from an empty buffer succeeds.
    if (frameCount == 0) {
        return CopyStatus::noError;
    }
    if (!data_) {
        return CopyStatus::invalidSampleData;
    }
    // Bytes of one frame within one buffer: 8 for interleaved float stereo, 4 when
    // non-interleaved.
    const auto frameBytes = static_cast<std::size_t>(into.stride()) * format_->bytesPerSample();
    for (std::uint32_t b = 0; b < into.bufferCount(); ++b) {
        auto from = data_->bufferBytes(b).subspan(frameOffset * frameBytes, frameCount * frameBytes);
        // The destination's frame length is left unchanged; the caller sets it.
        std::copy(from.begin(), from.end(), into.bufferBytes(b).begin());
    }
    return CopyStatus::noError;
}

} // namespace marlet::platform
