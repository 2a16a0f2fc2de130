/*
 * Copies a capture buffer's frames into a newly made PCM buffer, giving up with an empty result at
 * the first step that fails.
 */
#include "audio/CapturedPCM.hpp"

namespace marlet {

std::optional<platform::PCMBuffer> CapturedPCM::read(const platform::SampleBuffer& buffer) {
    const auto& format = buffer.formatDescription();
    const std::int64_t count = buffer.numSamples();
    // Checked before the casts below, so the count fits 32 bits; 131072 frames still pass, 131073
    // do not.
    if (!format || count < 1 || count > maxFrames) {
        return std::nullopt;
    }
    auto samples = platform::PCMBuffer::make(*format, static_cast<std::uint32_t>(count));
    if (!samples) {
        return std::nullopt;
    }
    samples->setFrameLength(static_cast<std::uint32_t>(count));
    if (buffer.copyPCMData(0, count, *samples) != platform::SampleBuffer::CopyStatus::noError) {
        return std::nullopt;
    }
    return samples;
}

} // namespace marlet
