/*
 * Pulls audio from an input block, mixes it to the output's channel count, resamples it when the
 * rates differ and writes it in the output's format. In convert, take fetches a buffer and append
 * queues it as interleaved floats, then process moves frames from that queue to a scratch buffer
 * that is copied to the output at the end. The queue, the resampler state and the end flags last
 * from call to call, so one converter serves one stream. Nothing here locks, so calls on the same
 * converter must not overlap.
 */
#include "platform/audio/AudioConverter.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <samplerate.h>

namespace marlet::platform {
namespace {

AudioError converterError(AudioConverter::Failure failure, std::string message) {
    return {std::string(AudioError::converterDomain), static_cast<std::int64_t>(failure), std::move(message)};
}

// Without a platform there is no audio system to ask, so converters then behave normally.
AudioConverter::Script activeScript() {
    return Platform::exists() ? Audio::current().converterScript() : AudioConverter::Script{};
}

} // namespace

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioFormat& from, const AudioFormat& to) {
    return make(from, to, activeScript());
}

std::unique_ptr<AudioConverter> AudioConverter::makeUnscripted(const AudioFormat& from,
                                                               const AudioFormat& to) {
    return make(from, to, Script{});
}

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioFormat& from, const AudioFormat& to,
                                                     const Script& script) {
    // Channel counts must match or one side must be mono: 6 to 1 and 1 to 2 pass, 2 to 6 does not.
    // The append method relies on this.
    const bool mixable =
        from.channelCount == to.channelCount || from.channelCount == 1 || to.channelCount == 1;
    const double ratio = to.sampleRate / from.sampleRate;
    if (script.refuse || !from.isValid() || !to.isValid() || !mixable || !src_is_valid_ratio(ratio)) {
        return nullptr;
    }
    SRC_STATE* resampler = nullptr;
    if (ratio != 1.0) {
        int error = 0;
        // The resampler works on the output's channel count because append has already mixed the
        // audio. Equal rates leave it null, and process then just copies. The converter owns it
        // and deletes it in its destructor.
        resampler = src_new(SRC_SINC_FASTEST, static_cast<int>(to.channelCount), &error);
        if (!resampler) {
            return nullptr;
        }
    }
    return std::unique_ptr<AudioConverter>(new AudioConverter(from, to, script, resampler));
}

AudioConverter::AudioConverter(const AudioFormat& from, const AudioFormat& to, const Script& script,
                               SRC_STATE_tag* resampler)
    : from_(from), to_(to), script_(script), resampler_(resampler) {}

AudioConverter::~AudioConverter() {
    if (resampler_) {
        src_delete(resampler_);
    }
}

std::uint32_t AudioConverter::pendingFrames() const {
    // Samples are counted in floats but the start in frames: 960 stereo floats with 100 frames
    // used leave 480 - 100 = 380.
    return static_cast<std::uint32_t>(pending_.size() / to_.channelCount - pendingStart_);
}

void AudioConverter::append(const PCMBuffer& buffer) {
    // Used frames are dropped here, when new input arrives, and not after each process call, which
    // saves moving the remainder every time.
    if (pendingStart_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + pendingStart_ * to_.channelCount);
        pendingStart_ = 0;
    }
    const std::uint32_t in = from_.channelCount;
    const std::uint32_t out = to_.channelCount;
    for (std::uint32_t f = 0; f < buffer.frameLength(); ++f) {
        if (in == out || in == 1) {
            for (std::uint32_t c = 0; c < out; ++c) {
                pending_.push_back(buffer.sample(in == 1 ? 0 : c, f));
            }
        } else {
            // Here the output is mono, as make allows no other mix. The average keeps the level in
            // range: 0.5 and -0.1 give 0.2.
            float sum = 0;
            for (std::uint32_t c = 0; c < in; ++c) {
                sum += buffer.sample(c, f);
            }
            pending_.push_back(sum / static_cast<float>(in));
        }
    }
}

std::expected<long, AudioError> AudioConverter::process(float* out, std::uint32_t room) {
    const float* in = pending_.data() + pendingStart_ * to_.channelCount;
    if (!resampler_) {
        const std::uint32_t frames = std::min(room, pendingFrames());
        std::copy(in, in + std::size_t{frames} * to_.channelCount, out);
        pendingStart_ += frames;
        return frames;
    }
    SRC_DATA data{};
    data.data_in = in;
    data.input_frames = pendingFrames();
    data.data_out = out;
    data.output_frames = room;
    // This flag makes the resampler release the tail it still holds.
    data.end_of_input = endOfInput_ ? 1 : 0;
    data.src_ratio = to_.sampleRate / from_.sampleRate;
    if (const int error = src_process(resampler_, &data)) {
        return std::unexpected(converterError(Failure::resampler, src_strerror(error)));
    }
    // The resampler may use fewer frames than offered; the rest stays queued for the next pass.
    pendingStart_ += static_cast<std::size_t>(data.input_frames_used);
    // Before the end of input, a pass that neither reads nor writes would make the loop in convert
    // spin forever, so it becomes an error.
    if (data.output_frames_gen == 0 && data.input_frames_used == 0 && !endOfInput_) {
        return std::unexpected(converterError(Failure::resampler, "the resampler made no progress"));
    }
    return data.output_frames_gen;
}

// The scratch buffer was zeroed by convert and nothing has been produced yet, so the one frame is
// silent.
AudioConverter::OutputStatus AudioConverter::drainAsScripted(PCMBuffer& output) {
    const std::uint32_t frames = script_.drain == Script::Drain::neverEnds ? 1 : 0;
    output.assign(scratch_.data(), frames);
    return frames ? OutputStatus::haveData : OutputStatus::inputRanDry;
}

// True means that the loop can go on, with new audio or with the end noted. A null or empty buffer
// counts as no data now, even when the status claims otherwise.
std::expected<bool, AudioError> AudioConverter::take(const InputBlock& input, std::uint32_t packets) {
    InputStatus given = InputStatus::noDataNow;
    const PCMBuffer* buffer = input(packets, given);
    if (given == InputStatus::endOfStream) {
        endOfInput_ = true;
        return true;
    }
    if (given != InputStatus::haveData || !buffer || buffer->frameLength() == 0) {
        return false;
    }
    if (!(buffer->format() == from_)) {
        return std::unexpected(converterError(Failure::inputFormat, "the input buffer has another format"));
    }
    append(*buffer);
    return true;
}

std::expected<AudioConverter::OutputStatus, AudioError> AudioConverter::convert(PCMBuffer& output,
                                                                                const InputBlock& input) {
    if (!(output.format() == to_)) {
        return std::unexpected(converterError(Failure::outputFormat, "the output buffer has another format"));
    }
    // Scripted failures return before the output is touched, so it keeps its old frame length.
    // Failures further down leave it empty.
    if (script_.error) {
        return std::unexpected(*script_.error);
    }
    if (script_.errorStatus) {
        return OutputStatus::error;
    }
    output.setFrameLength(0);
    // Once drained, the converter repeats the end of the stream without asking the input block
    // again.
    if (finished_) {
        return OutputStatus::endOfStream;
    }
    const std::uint32_t capacity = output.frameCapacity();
    scratch_.assign(std::size_t{capacity} * to_.channelCount, 0.0f);
    const bool scriptedDrain = script_.drain != Script::Drain::ends;
    std::uint32_t produced = 0;
    OutputStatus status = OutputStatus::haveData;
    // A scripted drain leaves the loop as soon as the input ends, so the resampler's real tail is
    // never fetched.
    while (produced < capacity && !(endOfInput_ && scriptedDrain)) {
        // Input is requested just when the queue is empty, so no queued audio is left behind when
        // the end is reported.
        if (pendingFrames() == 0 && !endOfInput_) {
            auto taken = take(input, capacity - produced);
            if (!taken) {
                return std::unexpected(taken.error());
            }
            if (!*taken) {
                status = OutputStatus::inputRanDry;
                break;
            }
            continue;
        }
        auto made = process(scratch_.data() + std::size_t{produced} * to_.channelCount, capacity - produced);
        if (!made) {
            return std::unexpected(made.error());
        }
        produced += static_cast<std::uint32_t>(*made);
        // The end needs a pass that makes nothing. If 480 frames exactly fill the output at equal
        // rates, that call answers haveData and a later one reports the end with no frames.
        if (*made == 0 && endOfInput_ && pendingFrames() == 0) {
            finished_ = true;
            status = OutputStatus::endOfStream;
            break;
        }
    }
    // Frames made before the end was noticed are delivered first; the scripted drain starts with
    // the next call.
    if (endOfInput_ && scriptedDrain && produced == 0) {
        return drainAsScripted(output);
    }
    output.assign(scratch_.data(), produced);
    return status;
}

} // namespace marlet::platform
