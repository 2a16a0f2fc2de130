#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioFormat.hpp"
#include "tone/ToneSpeech.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace marlet::platform {

// What a microphone hears, from the moment it starts playing: a signal in its own format (a WAV
// file, tone speech, silence or seeded noise; silence after a file or speech ends) and a timeline of
// what befalls the device, in seconds after the start. Captures receive it as 32-bit float,
// non-interleaved audio at the signal's rate and channel count until a format change says otherwise.
class MicrophoneSource {
public:
    struct Event {
        enum class Kind {
            dies,             // the captures running at that moment receive nothing more
            leavesDeviceList, // the device is unplugged; its captures receive nothing more
            changesFormat,    // captures receive `format` from then on (the same signal, converted)
            extraBuffer,      // one more buffer of `frames` frames of silence (0: an empty buffer)
            unreadableBuffer, // one more buffer whose samples cannot be copied
        };
        double at = 0;
        Kind kind = Kind::dies;
        AudioFormat format;
        std::uint32_t frames = 0;
    };

    // Codes of the source's own errors ("MicrophoneSource" domain).
    enum class Failure : std::int64_t { toneText = 1, toneRate = 2 };

    // The audio of a WAV file; a file that is not readable PCM WAVE is refused with its file error.
    static std::expected<MicrophoneSource, AudioError> wav(const std::filesystem::path& path);
    // `text` as tone speech at `sampleRate` (resampled from 16 kHz when the rate is not a multiple of
    // it), the same in each of `channels` channels.
    static std::expected<MicrophoneSource, AudioError> toneSpeech(std::string_view text,
                                                                  double sampleRate = 16000,
                                                                  std::uint32_t channels = 1,
                                                                  tone::ToneSpeech::Options options = {});
    static MicrophoneSource silence(double sampleRate = 48000, std::uint32_t channels = 1);
    // Uniform noise of peak `level`; the same seed gives the same samples.
    static MicrophoneSource noise(std::uint64_t seed, float level, double sampleRate = 48000,
                                  std::uint32_t channels = 1);

    MicrophoneSource& dies(double at);
    MicrophoneSource& leavesDeviceList(double at);
    MicrophoneSource& changesFormat(double at, const AudioFormat& format);
    MicrophoneSource& sendsEmptyBuffer(double at);
    MicrophoneSource& sendsOversizeBuffer(double at, std::uint32_t frames = 131073);
    MicrophoneSource& sendsUnreadableBuffer(double at);
    MicrophoneSource& add(Event event);

    // The format captures receive from the start.
    AudioFormat format() const;
    // Frames of the signal before the silence after it; none for silence and noise.
    std::optional<std::int64_t> frames() const;
    // `count` interleaved frames of the signal from `frame` on; silence outside it.
    void render(std::int64_t frame, std::uint32_t count, float* interleaved) const;
    // The timeline, in order of time.
    const std::vector<Event>& events() const { return events_; }

private:
    MicrophoneSource(double sampleRate, std::uint32_t channels) : rate_(sampleRate), channels_(channels) {}

    double rate_;
    std::uint32_t channels_;
    std::shared_ptr<const std::vector<float>> samples_; // interleaved
    std::optional<std::uint64_t> noiseSeed_;
    float noiseLevel_ = 0;
    std::vector<Event> events_;
};

} // namespace marlet::platform
