#pragma once

#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioConverter.hpp"
#include "platform/audio/SampleBuffer.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet::platform {

// What one running capture receives: the microphone's playback cut into buffers of `bufferFrames`
// frames in the device's current format, each made once the clock has passed its last frame, with
// the playback's events at their times. A format change or a new playback ends the buffer in
// progress early; the device dying, leaving or being unplugged ends the feed.
class CaptureFeed {
public:
    static constexpr std::uint32_t bufferFrames = 1024;
    using Deliver = std::function<void(const SampleBuffer&)>;

    // A capture of the device `uid` (audio object `object`) that starts at uptime `start`.
    CaptureFeed(Audio& audio, std::string uid, AudioObjectID object, double start);

    // Delivers what is due by uptime `now`. Returns when the next buffer or event falls due, or none
    // when the feed has ended.
    std::optional<double> run(double now, const Deliver& deliver);

private:
    struct Segment {
        AudioFormat format;
        double start = 0;
        std::int64_t frames = 0;                   // delivered so far
        std::int64_t nativeFrame = 0;              // the playback's frame at `start`
        std::unique_ptr<AudioConverter> converter; // when the format's rate or channels differ
        std::int64_t nativeNext = 0;               // the next playback frame the converter takes
    };

    void beginPlayback(std::shared_ptr<const Audio::Playback> playback, double at);
    void beginSegment(const AudioFormat& format, double at);
    double segmentTime(std::int64_t frames) const;
    // Delivers the segment's frames up to uptime `until`, if any.
    void deliverUntil(double until, const Deliver& deliver);
    std::shared_ptr<PCMBuffer> render(std::uint32_t frames);
    void renderConverted(std::uint32_t frames, float* interleaved);
    // Adds what the default output plays over the same time, when the device hears it.
    void addHeardOutput(std::uint32_t frames, float* interleaved) const;
    // Handles the next event; false when it ends the feed.
    bool handle(const MicrophoneSource::Event& event, const Deliver& deliver);

    Audio& audio_;
    std::string uid_;
    AudioObjectID object_;
    std::shared_ptr<const Audio::Playback> playback_;
    std::size_t nextEvent_ = 0;
    Segment segment_;
    bool ended_ = false;
};

} // namespace marlet::platform
