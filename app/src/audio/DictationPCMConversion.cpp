/*
 * Turns captured audio into a target format buffer by buffer, then drains what the converter still
 * holds. Neither function keeps state: the caller owns the converter slot and passes the same one
 * to convert for successive buffers and at last to flush, so the converter's history carries over
 * from one buffer to the next. Failures come back as error values. A conversion that fails midway
 * leaves the slot filled, while flush empties it.
 */
#include "audio/DictationPCMConversion.hpp"

#include "audio/CaptureErrors.hpp"

#include <cmath>

namespace marlet {

using platform::AudioConverter;
using platform::PCMBuffer;
using Conversion = CaptureErrors::Conversion;

std::expected<DictationPCMConversion::Buffer, platform::AudioError>
DictationPCMConversion::convert(const Buffer& buffer, const platform::AudioFormat& target,
                                std::unique_ptr<AudioConverter>& converter,
                                std::optional<platform::AudioFormat>& sourceFormat) {
    const auto& format = buffer->format();
    if (format == target) {
        return buffer;
    }
    // The converter is rebuilt when the source format changes. The target is not compared, so one
    // pair of slots must serve a single target format.
    if (!(sourceFormat && *sourceFormat == format && converter)) {
        converter = AudioConverter::make(format, target);
        sourceFormat = format;
        if (!converter) {
            sourceFormat.reset();
            return std::unexpected(CaptureErrors::conversion(Conversion::noConverter));
        }
    }
    // Room for the resampled length plus a margin: 4800 frames from 48000 Hz to 16000 Hz give 1600
    // + 32 = 1632.
    const double capacity =
        std::ceil(target.sampleRate * buffer->frameLength() / format.sampleRate) + extraFrames;
    // Casting a double outside the 32-bit range is undefined, so the range is tested first. A NaN
    // from zero frames at rate zero fails the test too.
    auto output = capacity <= 4294967295.0 ? PCMBuffer::make(target, static_cast<std::uint32_t>(capacity))
                                           : std::nullopt;
    if (!output) {
        return std::unexpected(CaptureErrors::conversion(Conversion::noOutputBuffer));
    }
    bool handedOver = false;
    // The buffer is offered once; a further request gets noDataNow rather than endOfStream, which
    // keeps the stream open for the next buffer.
    auto status = converter->convert(*output, [&](std::uint32_t, AudioConverter::InputStatus& inputStatus) {
        inputStatus =
            handedOver ? AudioConverter::InputStatus::noDataNow : AudioConverter::InputStatus::haveData;
        const PCMBuffer* given = handedOver ? nullptr : buffer.get();
        handedOver = true;
        return given;
    });
    if (!status) {
        return std::unexpected(status.error());
    }
    if (*status == AudioConverter::OutputStatus::error) {
        return std::unexpected(CaptureErrors::conversion(Conversion::converterError));
    }
    return std::make_shared<const PCMBuffer>(std::move(*output));
}

std::expected<std::vector<DictationPCMConversion::Buffer>, platform::AudioError>
DictationPCMConversion::flush(std::unique_ptr<AudioConverter>& converter,
                              const platform::AudioFormat& target) {
    std::vector<Buffer> drained;
    if (!converter) {
        return drained;
    }
    auto fail = [&converter](platform::AudioError error) {
        converter.reset();
        return std::unexpected(std::move(error));
    };
    // Bounds the drain at 32 × 8192 = 262144 frames, so a converter that never reports its end
    // cannot hold the caller forever.
    for (int pass = 0; pass < maxDrainPasses; ++pass) {
        auto output = PCMBuffer::make(target, drainFrames);
        if (!output) {
            return fail(CaptureErrors::conversion(Conversion::noDrainBuffer));
        }
        auto status =
            converter->convert(*output, [](std::uint32_t, AudioConverter::InputStatus& inputStatus) {
                inputStatus = AudioConverter::InputStatus::endOfStream;
                return static_cast<const PCMBuffer*>(nullptr);
            });
        if (!status) {
            return fail(status.error());
        }
        if (*status == AudioConverter::OutputStatus::error) {
            return fail(CaptureErrors::conversion(Conversion::drainError));
        }
        // Read before the move below, since the length is needed again afterwards.
        const bool made = output->frameLength() > 0;
        if (made) {
            drained.push_back(std::make_shared<const PCMBuffer>(std::move(*output)));
        }
        if (*status == AudioConverter::OutputStatus::endOfStream) {
            converter.reset();
            return drained;
        }
        // No frames and no end of stream: another pass would make no progress.
        if (!made) {
            return fail(CaptureErrors::conversion(Conversion::drainStalled));
        }
    }
    return fail(CaptureErrors::conversion(Conversion::drainEndless));
}

} // namespace marlet
