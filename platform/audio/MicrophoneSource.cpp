/*
 * Produces the samples a simulated microphone hears, from a file, encoded text, silence or seeded
 * noise, along with a time-ordered list of events. The factories fill either shared samples or a
 * noise seed, or neither for silence, and render picks its path from what is set. Rendering
 * changes no state, so any stretch can be requested in any order and repeated with the same
 * result.
 */
#include "platform/audio/MicrophoneSource.hpp"

#include "platform/audio/AudioConverter.hpp"
#include "platform/audio/AudioFile.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::platform {
namespace {

AudioError sourceError(MicrophoneSource::Failure failure, std::string message) {
    return {std::string(AudioError::sourceDomain), static_cast<std::int64_t>(failure), std::move(message)};
}

// A fixed bit mixer: equal inputs give equal outputs, and the unsigned arithmetic wraps by
// definition. Noise depends on this to be repeatable.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::expected<std::vector<float>, AudioError> readInterleaved(AudioFile& file) {
    const std::uint32_t channels = file.processingFormat().channelCount;
    auto buffer = PCMBuffer::make(file.processingFormat(), 4096);
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(file.length()) * channels);
    while (file.framePosition() < file.length()) {
        if (auto read = file.read(*buffer); !read) {
            return std::unexpected(read.error());
        }
        // A read that succeeds without giving frames would otherwise repeat forever, because the
        // position would not reach the length.
        if (buffer->frameLength() == 0) {
            break;
        }
        for (std::uint32_t f = 0; f < buffer->frameLength(); ++f) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                // The buffer is read through one pointer per channel, while samples are stored
                // frame by frame: left 0, right 0, left 1, right 1 for stereo.
                samples.push_back(buffer->floatChannelData(c)[f]);
            }
        }
    }
    return samples;
}

// Mono audio at another rate, through the whole conversion and its drain.
std::vector<float> resampled(const std::vector<float>& mono, double from, double to) {
    auto converter =
        AudioConverter::makeUnscripted(AudioFormat::standard(from, 1), AudioFormat::standard(to, 1));
    auto input = PCMBuffer::make(AudioFormat::standard(from, 1), static_cast<std::uint32_t>(mono.size()));
    std::copy(mono.begin(), mono.end(), input->floatChannelData(0));
    input->setFrameLength(static_cast<std::uint32_t>(mono.size()));
    auto output = PCMBuffer::make(AudioFormat::standard(to, 1), 8192);
    bool given = false;
    std::vector<float> out;
    for (;;) {
        auto status = converter->convert(*output, [&](std::uint32_t, AudioConverter::InputStatus& s) {
            // The whole signal is given at the first request and the end of the stream at the
            // next, which lets the converter release what it still holds.
            s = given ? AudioConverter::InputStatus::endOfStream : AudioConverter::InputStatus::haveData;
            given = true;
            return &*input;
        });
        // Output is appended before the status is examined, so frames that arrive together with
        // the end of the stream are kept. A failure also ends the loop, with the audio made so
        // far.
        out.insert(out.end(), output->floatChannelData(0),
                   output->floatChannelData(0) + output->frameLength());
        if (!status || *status == AudioConverter::OutputStatus::endOfStream) {
            return out;
        }
    }
}

} // namespace

std::expected<MicrophoneSource, AudioError> MicrophoneSource::wav(const std::filesystem::path& path) {
    auto file = AudioFile::forReading(path);
    if (!file) {
        return std::unexpected(file.error());
    }
    auto samples = readInterleaved(*file);
    if (!samples) {
        return std::unexpected(samples.error());
    }
    MicrophoneSource source(file->fileFormat().sampleRate, file->fileFormat().channelCount);
    source.samples_ = std::make_shared<const std::vector<float>>(std::move(*samples));
    return source;
}

std::expected<MicrophoneSource, AudioError> MicrophoneSource::toneSpeech(std::string_view text,
                                                                         double sampleRate,
                                                                         std::uint32_t channels,
                                                                         tone::ToneSpeech::Options options) {
    // A rate that is a whole multiple of the tone encoder's own is encoded directly. Any other is
    // encoded at the encoder's rate and then resampled.
    const bool direct = std::fmod(sampleRate, tone::ToneSpeech::sampleRate) == 0;
    // A channel count outside the limits gives the same failure as a rate outside them.
    if (sampleRate < 8000 || sampleRate > 384000 || channels < 1 || channels > AudioFormat::maxChannels) {
        return std::unexpected(sourceError(Failure::toneRate, "tone speech needs a rate of 8 to 384 kHz"));
    }
    options.sampleRate = direct ? static_cast<int>(sampleRate) : tone::ToneSpeech::sampleRate;
    auto mono = tone::ToneSpeech::encode(text, options);
    if (!mono) {
        return std::unexpected(sourceError(Failure::toneText, mono.error()));
    }
    const std::vector<float> signal =
        direct ? std::move(*mono) : resampled(*mono, options.sampleRate, sampleRate);
    std::vector<float> samples;
    samples.reserve(signal.size() * channels);
    for (float sample : signal) {
        // Each mono sample is repeated once per channel, which is already interleaved order: a, b
        // in stereo becomes a, a, b, b.
        samples.insert(samples.end(), channels, sample);
    }
    MicrophoneSource source(sampleRate, channels);
    source.samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return source;
}

MicrophoneSource MicrophoneSource::silence(double sampleRate, std::uint32_t channels) {
    // With neither samples nor a seed, render gives zeros for any frame and frames() reports no
    // length.
    return MicrophoneSource(sampleRate, channels);
}

MicrophoneSource MicrophoneSource::noise(std::uint64_t seed, float level, double sampleRate,
                                         std::uint32_t channels) {
    MicrophoneSource source(sampleRate, channels);
    source.noiseSeed_ = seed;
    source.noiseLevel_ = level;
    return source;
}

MicrophoneSource& MicrophoneSource::add(Event event) {
    // The list must stay sorted, because the capture feed walks it from the front. Events with
    // equal times keep the order they were added in: adding 2 s, 1 s and 2 s gives 1 s, the first
    // 2 s, then the second.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.at,
                               [](double time, const Event& e) { return time < e.at; });
    events_.insert(at, event);
    return *this;
}

MicrophoneSource& MicrophoneSource::dies(double at) {
    return add({at, Event::Kind::dies, {}, 0});
}

MicrophoneSource& MicrophoneSource::leavesDeviceList(double at) {
    return add({at, Event::Kind::leavesDeviceList, {}, 0});
}

MicrophoneSource& MicrophoneSource::changesFormat(double at, const AudioFormat& format) {
    return add({at, Event::Kind::changesFormat, format, 0});
}

MicrophoneSource& MicrophoneSource::sendsEmptyBuffer(double at) {
    // A frame count of zero is what marks an extra buffer as empty; the feed sends any other count
    // as a buffer of that length.
    return add({at, Event::Kind::extraBuffer, {}, 0});
}

MicrophoneSource& MicrophoneSource::sendsOversizeBuffer(double at, std::uint32_t frames) {
    return add({at, Event::Kind::extraBuffer, {}, frames});
}

MicrophoneSource& MicrophoneSource::sendsUnreadableBuffer(double at) {
    return add({at, Event::Kind::unreadableBuffer, {}, 0});
}

AudioFormat MicrophoneSource::format() const {
    return AudioFormat::standard(rate_, channels_);
}

std::optional<std::int64_t> MicrophoneSource::frames() const {
    if (!samples_) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(samples_->size() / channels_);
}

void MicrophoneSource::render(std::int64_t frame, std::uint32_t count, float* interleaved) const {
    const std::size_t values = std::size_t{count} * channels_;
    if (noiseSeed_) {
        for (std::size_t i = 0; i < values; ++i) {
            // Each value depends on its absolute position, not on the block it is rendered in. In
            // stereo, the first value of frame 10 has index 20, the same as the third value of a
            // block starting at frame 9, so block boundaries do not alter the noise.
            const std::uint64_t index = static_cast<std::uint64_t>(frame) * channels_ + i;
            // The shift leaves 53 bits, which a double holds exactly, and the division by 2 to the
            // 53rd gives a number from 0 up to but not including 1. The next line stretches that
            // around zero: 0.75 at level 0.1 becomes 0.05.
            const double unit = static_cast<double>(mix(*noiseSeed_ ^ mix(index)) >> 11) / 9007199254740992.0;
            interleaved[i] = static_cast<float>((2 * unit - 1) * noiseLevel_);
        }
        return;
    }
    // Filling with silence first covers whatever part of the request lies outside the samples.
    std::fill(interleaved, interleaved + values, 0.0f);
    if (!samples_) {
        return;
    }
    const std::int64_t total = *frames();
    // Both ends are limited to the recorded range. With 100 frames, a request for 30 from frame
    // -10 copies frames 0 to 19 and puts them 10 frames into the block; one from frame 90 copies
    // 10 and leaves 20 silent. A request wholly outside gives equal ends and copies nothing.
    const std::int64_t first = std::clamp<std::int64_t>(frame, 0, total);
    const std::int64_t last = std::clamp<std::int64_t>(frame + count, 0, total);
    if (first < last) {
        std::copy(samples_->begin() + first * channels_, samples_->begin() + last * channels_,
                  interleaved + (first - frame) * channels_);
    }
}

} // namespace marlet::platform
