/*
 * Turns a microphone's playback into timed sample buffers. Each run compares the end of the next
 * buffer with the next event, the device's removal and the clock, handles whichever comes first,
 * and repeats until nothing more is due. Position is counted in frames within a segment, and a new
 * segment begins whenever the format or the playback changes. The feed takes no lock itself; the
 * session calls it while holding its own mutex.
 */
#include "platform/audio/CaptureFeed.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace marlet::platform {
namespace {

// Clock readings and frame times meet within this.
constexpr double slack = 1e-9;
// Stands for an event or removal that does not exist, so that the comparisons in run need no
// special case.
constexpr double never = std::numeric_limits<double>::infinity();

// Interleaving puts all channels in one block, so channel pointer 0 reaches every sample on both
// sides of the converter.
AudioFormat interleavedFloat(const AudioFormat& format) {
    return {format.sampleRate, format.channelCount, AudioFormat::Sample::float32, true};
}

} // namespace

CaptureFeed::CaptureFeed(Audio& audio, std::string uid, AudioObjectID object, double start)
    : audio_(audio), uid_(std::move(uid)), object_(object) {
    beginPlayback(audio_.playback(uid_), start);
}

void CaptureFeed::beginPlayback(std::shared_ptr<const Audio::Playback> playback, double at) {
    playback_ = std::move(playback);
    AudioFormat format = playback_->source.format();
    const auto& events = playback_->source.events();
    // Events before the starting moment are skipped, and only their format changes count. A
    // capture that begins 3 s into a playback whose format changed at 2 s starts in the new
    // format. An event exactly at the start is left for run to handle.
    for (nextEvent_ = 0; nextEvent_ < events.size() && playback_->start + events[nextEvent_].at < at;
         ++nextEvent_) {
        if (events[nextEvent_].kind == MicrophoneSource::Event::Kind::changesFormat &&
            events[nextEvent_].format.isValid()) {
            format = events[nextEvent_].format;
        }
    }
    beginSegment(format, at);
}

void CaptureFeed::beginSegment(const AudioFormat& format, double at) {
    const AudioFormat native = playback_->source.format();
    // The position in the playback is fixed once per segment in the source's own rate. With a
    // playback started at 10 s, a segment at 10.5 s and a 48000 Hz source, it is frame 24000.
    segment_ = Segment{format, at, 0, std::llround((at - playback_->start) * native.sampleRate), nullptr, 0};
    segment_.nativeNext = segment_.nativeFrame;
    if (format.sampleRate != native.sampleRate || format.channelCount != native.channelCount) {
        segment_.converter =
            AudioConverter::makeUnscripted(interleavedFloat(native), interleavedFloat(format));
    }
}

double CaptureFeed::segmentTime(std::int64_t frames) const {
    // Computing from the total frame count, rather than adding up buffer lengths, keeps rounding
    // errors from building up over a long capture.
    return segment_.start + static_cast<double>(frames) / segment_.format.sampleRate;
}

void CaptureFeed::renderConverted(std::uint32_t frames, float* interleaved) {
    const AudioFormat native = interleavedFloat(playback_->source.format());
    auto input = PCMBuffer::make(native, bufferFrames);
    auto output = PCMBuffer::make(segment_.converter->outputFormat(), frames);
    const auto converted =
        segment_.converter->convert(*output, [&](std::uint32_t, AudioConverter::InputStatus& status) {
            // Input is taken in whole blocks whenever the converter asks, so this position moves
            // independently of the number of frames delivered.
            playback_->source.render(segment_.nativeNext, bufferFrames, input->floatChannelData(0));
            input->setFrameLength(bufferFrames);
            segment_.nativeNext += bufferFrames;
            status = AudioConverter::InputStatus::haveData;
            return &*input;
        });
    // When conversion fails or comes up short, the rest of the caller's block keeps the zeros that
    // render filled it with.
    if (converted) {
        const float* made = output->floatChannelData(0);
        std::copy(made, made + std::size_t{output->frameLength()} * output->format().channelCount,
                  interleaved);
    }
}

void CaptureFeed::addHeardOutput(std::uint32_t frames, float* interleaved) const {
    const auto gain = audio_.outputGain(uid_);
    // Without a gain there is nothing to add. The zero check also protects the unsigned frames - 1
    // below from wrapping.
    if (!gain || frames == 0) {
        return;
    }
    const auto output = audio_.outputPlayback();
    const AudioFormat heard = output->source.format();
    const std::uint32_t channels = segment_.format.channelCount;
    // The output's frame at each of ours, nearest first: the same moment, at its own rate.
    const auto outputFrame = [&](std::uint32_t f) {
        return std::llround((segmentTime(segment_.frames + f) - output->start) * heard.sampleRate);
    };
    const std::int64_t first = outputFrame(0);
    // The span covers the first to the last output frame needed. For 1024 frames at 24000 Hz
    // against an output at 48000 Hz, the last lies 2046 frames after the first, so 2047 are
    // rendered and every second one is used.
    const auto count = static_cast<std::uint32_t>(outputFrame(frames - 1) - first + 1);
    std::vector<float> played(std::size_t{count} * heard.channelCount);
    output->source.render(first, count, played.data());
    for (std::uint32_t f = 0; f < frames; ++f) {
        const auto at = static_cast<std::size_t>(outputFrame(f) - first) * heard.channelCount;
        for (std::uint32_t c = 0; c < channels; ++c) {
            // Channels beyond the output's last one repeat that last one, so a mono output is
            // added to all of them.
            interleaved[std::size_t{f} * channels + c] += *gain * played[at + std::min(c, heard.channelCount - 1)];
        }
    }
}

std::shared_ptr<PCMBuffer> CaptureFeed::render(std::uint32_t frames) {
    const AudioFormat& format = segment_.format;
    std::vector<float> samples(std::size_t{frames} * format.channelCount, 0.0f);
    if (segment_.converter) {
        renderConverted(frames, samples.data());
    } else if (format.sampleRate == playback_->source.format().sampleRate &&
               format.channelCount == playback_->source.format().channelCount) {
        playback_->source.render(segment_.nativeFrame + segment_.frames, frames, samples.data());
    }
    addHeardOutput(frames, samples.data());
    auto buffer = std::make_shared<PCMBuffer>(*PCMBuffer::make(format, frames));
    buffer->assign(samples.data(), frames);
    // The count advances last, because the steps above use it as the position of the block's first
    // frame.
    segment_.frames += frames;
    return buffer;
}

void CaptureFeed::deliverUntil(double until, const Deliver& deliver) {
    // Only the part not yet delivered is made. In a 48000 Hz segment with 23552 frames delivered,
    // stopping 0.5 s after its start leaves 24000 - 23552 = 448 frames. A result of zero or less
    // delivers nothing.
    const std::int64_t frames =
        std::llround((until - segment_.start) * segment_.format.sampleRate) - segment_.frames;
    if (frames > 0) {
        deliver(SampleBuffer(render(static_cast<std::uint32_t>(frames))));
    }
}

bool CaptureFeed::handle(const MicrophoneSource::Event& event, const Deliver& deliver) {
    using Kind = MicrophoneSource::Event::Kind;
    const double at = playback_->start + event.at;
    switch (event.kind) {
    case Kind::dies:
    case Kind::leavesDeviceList:
        return false;
    case Kind::changesFormat:
        if (event.format.isValid()) {
            // The remainder must go out before the new segment begins, since that replaces the old
            // format and resets the frame count.
            deliverUntil(at, deliver);
            beginSegment(event.format, at);
        }
        return true;
    case Kind::extraBuffer:
        // Extra and unreadable buffers leave the segment's frame count alone, so the regular
        // buffers keep their times.
        if (event.frames == 0) {
            deliver(SampleBuffer::empty(segment_.format));
        } else if (auto buffer = PCMBuffer::make(segment_.format, event.frames)) {
            buffer->setFrameLength(event.frames);
            deliver(SampleBuffer(std::make_shared<PCMBuffer>(std::move(*buffer))));
        }
        return true;
    case Kind::unreadableBuffer:
        deliver(SampleBuffer::unreadable(segment_.format, bufferFrames));
        return true;
    }
    return true;
}

std::optional<double> CaptureFeed::run(double now, const Deliver& deliver) {
    ended_ = ended_ || !segment_.format.isValid();
    while (!ended_) {
        auto current = audio_.playback(uid_);
        if (current != playback_) {
            // The switch never goes back before audio already delivered, even if the new playback
            // started earlier.
            const double at = std::max(current->start, segmentTime(segment_.frames));
            deliverUntil(at, deliver);
            beginPlayback(std::move(current), at);
            ended_ = !segment_.format.isValid();
            continue;
        }
        const auto& events = playback_->source.events();
        const double eventAt = nextEvent_ < events.size() ? playback_->start + events[nextEvent_].at : never;
        const double removedAt = audio_.objects().removedAt(object_).value_or(never);
        const double bufferEnd = segmentTime(segment_.frames + bufferFrames);
        // The order of these branches settles ties: a buffer ending exactly at an event or removal
        // is still delivered, and a removal comes before an event at the same moment. The slack
        // keeps floating-point rounding from turning a tie around.
        if (bufferEnd <= std::min({eventAt, removedAt, now}) + slack) {
            deliver(SampleBuffer(render(bufferFrames)));
        } else if (removedAt <= std::min(eventAt, now) + slack) {
            ended_ = true;
        } else if (eventAt <= now + slack) {
            ended_ = !handle(events[nextEvent_++], deliver);
        } else {
            // A removal does not affect the wake-up time; the next run asks for it again.
            return std::min(bufferEnd, eventAt);
        }
    }
    return std::nullopt;
}

} // namespace marlet::platform
