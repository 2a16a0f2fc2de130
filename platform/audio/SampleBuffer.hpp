#pragma once

#include "platform/audio/AudioFormat.hpp"
#include "platform/audio/PCMBuffer.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace marlet::platform {

// One buffer of captured audio as a capture output hands it over: the description of its format,
// its number of samples (frames), and a copy of its PCM data into a buffer of the same format.
class SampleBuffer {
public:
    enum class CopyStatus : std::int32_t {
        noError = 0,
        arrayTooSmall = -12737,      // the range is outside the samples or the destination is too small
        invalidMediaFormat = -12743, // the destination has another format
        invalidSampleData = -12742,  // the samples cannot be read
    };

    // Samples held in `data` (its frame length is the sample count).
    explicit SampleBuffer(std::shared_ptr<const PCMBuffer> data);
    // A buffer that claims `samples` samples of `format` and whose data cannot be read.
    static SampleBuffer unreadable(const AudioFormat& format, std::int64_t samples);
    // A buffer of no samples.
    static SampleBuffer empty(const AudioFormat& format);

    const std::optional<AudioFormat>& formatDescription() const { return format_; }
    std::int64_t numSamples() const { return samples_; }
    // Copies `frameCount` frames from `frameOffset` on into the start of `into`.
    CopyStatus copyPCMData(std::int64_t frameOffset, std::int64_t frameCount, PCMBuffer& into) const;

private:
    SampleBuffer(std::optional<AudioFormat> format, std::int64_t samples,
                 std::shared_ptr<const PCMBuffer> data);

    std::optional<AudioFormat> format_;
    std::int64_t samples_ = 0;
    std::shared_ptr<const PCMBuffer> data_;
};

} // namespace marlet::platform
