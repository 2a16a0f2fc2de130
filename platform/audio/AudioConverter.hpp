#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioFormat.hpp"
#include "platform/audio/PCMBuffer.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct SRC_STATE_tag;

namespace marlet::platform {

// Converts PCM audio from one format to another: sample type and layout, channel count (a mix to
// mono, a copy of mono, or the same count) and sample rate (libsamplerate). The converter asks an
// input block for audio as it needs it and keeps its resampling state from call to call; the
// output is aligned in time with the input, so audio the resampler still holds comes out only when
// the input block reports the end of the stream and the converter is drained.
class AudioConverter {
public:
    enum class InputStatus { haveData, noDataNow, endOfStream };
    enum class OutputStatus {
        haveData,    // the output buffer is full
        inputRanDry, // the input block had no data now; the output holds what could be converted
        endOfStream, // the input ended and everything was drained into the output
        error,
    };
    // Asked for input: sets `status` and, with `haveData`, returns a buffer of the input format that
    // stays valid until the block is asked again or the conversion returns.
    using InputBlock = std::function<const PCMBuffer*(std::uint32_t packetCount, InputStatus& status)>;

    // Codes of the converter's own errors.
    enum class Failure : std::int64_t { inputFormat = 1, outputFormat = 2, resampler = 3 };

    // How converters made from now on misbehave, as a test scripts it (`Audio::scriptConverters`).
    struct Script {
        enum class Drain {
            ends,      // draining reaches the end of the stream
            neverEnds, // every draining pass gives a frame and never the end of the stream
            stalls,    // every draining pass gives nothing and never the end of the stream
        };
        bool refuse = false;             // no converter is made
        std::optional<AudioError> error; // every conversion fails with this error
        bool errorStatus = false;        // every conversion answers the error status alone
        Drain drain = Drain::ends;

        static Script refusing() { return {true, std::nullopt, false, Drain::ends}; }
        static Script failing(AudioError error) { return {false, std::move(error), false, Drain::ends}; }
        static Script answeringErrorStatus() { return {false, std::nullopt, true, Drain::ends}; }
        static Script draining(Drain drain) { return {false, std::nullopt, false, drain}; }
    };

    // None when no converter can be made between the two formats (or a script refuses it).
    static std::unique_ptr<AudioConverter> make(const AudioFormat& from, const AudioFormat& to);
    // The same, whatever a test scripted: for the stand-in's own conversions of what microphones hear.
    static std::unique_ptr<AudioConverter> makeUnscripted(const AudioFormat& from, const AudioFormat& to);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    const AudioFormat& inputFormat() const { return from_; }
    const AudioFormat& outputFormat() const { return to_; }

    // Fills `output` (from its first frame; its frame length tells how much) with converted audio.
    std::expected<OutputStatus, AudioError> convert(PCMBuffer& output, const InputBlock& input);

private:
    static std::unique_ptr<AudioConverter> make(const AudioFormat& from, const AudioFormat& to,
                                                const Script& script);
    AudioConverter(const AudioFormat& from, const AudioFormat& to, const Script& script,
                   SRC_STATE_tag* resampler);

    std::uint32_t pendingFrames() const;
    // Takes a buffer of the input format into the pending audio, mixed to the output's channels.
    void append(const PCMBuffer& buffer);
    // Resamples pending audio into `out`; the frames made.
    std::expected<long, AudioError> process(float* out, std::uint32_t room);
    // Takes what the input block gives into the pending audio; false when it has nothing now.
    std::expected<bool, AudioError> take(const InputBlock& input, std::uint32_t packets);
    // A draining pass as a drain script has it: one silent frame, or none.
    OutputStatus drainAsScripted(PCMBuffer& output);

    AudioFormat from_;
    AudioFormat to_;
    Script script_;
    SRC_STATE_tag* resampler_;     // null when the rates are equal
    std::vector<float> pending_;   // interleaved, output channels, input rate
    std::size_t pendingStart_ = 0; // frames of `pending_` already used
    std::vector<float> scratch_;   // interleaved output
    bool endOfInput_ = false;
    bool finished_ = false;
};

} // namespace marlet::platform
