#pragma once

#include "platform/audio/AudioConverter.hpp"
#include "platform/audio/AudioEngineScript.hpp"
#include "platform/audio/AudioObjects.hpp"
#include "platform/audio/CaptureScript.hpp"
#include "platform/audio/MicrophoneSource.hpp"
#include "platform/audio/ProcessTaps.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class CaptureSession;
class DispatchQueue;

// The stand-in audio system of a platform, made fresh with it: the audio objects, what each
// microphone hears, and the scripts of capture and conversion. It starts with a built-in microphone
// (default input, hearing silence) and built-in speakers (default output, 'ispk', at 0.25). Captures
// and late writes run on its device queue, paced by the platform's clock.
class Audio {
public:
    // A source playing on a microphone since uptime `start`.
    struct Playback {
        MicrophoneSource source;
        double start = 0;
    };

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The platform's audio system, made on first use.
    static Audio& current();

    AudioObjects& objects() { return objects_; }

    // The microphone `uid` hears `source` from now on (whether or not the device is plugged in). A
    // source that leaves the device list unplugs the device at that time.
    void play(std::string_view uid, MicrophoneSource source);
    // The captures of microphone `uid` running now receive nothing more; later ones do.
    void stopDelivering(std::string_view uid);
    // What microphone `uid` hears: silence (48 kHz mono) until something plays.
    std::shared_ptr<const Playback> playback(std::string_view uid) const;

    void scriptCapture(std::string_view uid, CaptureScript script);
    CaptureScript captureScript(std::string_view uid) const;
    // Converters made from now on follow `script`.
    void scriptConverters(AudioConverter::Script script);
    AudioConverter::Script converterScript() const;

    // The system's output side: process taps and the processes that play audio.
    ProcessTaps& processTaps() { return *processTaps_; }
    // Process `pid` plays `source` on the default output from now on, as 48 kHz stereo.
    void playOutput(std::int32_t pid, MicrophoneSource source);
    // Nothing plays on the default output any more.
    void stopOutput();
    // Microphone `uid` also hears what the default output plays, `gainDB` decibels from its level (none:
    // not any more), as a microphone near the speakers does.
    void setHearsOutput(std::string_view uid, std::optional<double> gainDB);
    // The linear gain at which microphone `uid` hears the default output, if it does.
    std::optional<float> outputGain(std::string_view uid) const;
    // What the default output plays.
    std::shared_ptr<const Playback> outputPlayback() const;
    // The system-audio privacy preflight's raw answer; none when it cannot be asked.
    std::optional<int> systemAudioPreflight() const;
    void setSystemAudioPreflight(std::optional<int> answer);

    // Audio engines follow `script` from now on.
    void scriptEngines(AudioEngineScript script);
    AudioEngineScript engineScript() const;

    // The device UIDs of the capture sessions running now, one entry per session.
    std::vector<std::string> runningCaptures() const;
    // The frames audio engines' taps over microphone `uid` have handed to the application so far.
    std::int64_t tappedFrames(std::string_view uid) const;
    void countTapped(std::string_view uid, std::int64_t frames);

    // The capture sessions' side.
    DispatchQueue& deviceQueue() { return *deviceQueue_; }
    void track(const std::shared_ptr<CaptureSession>& session);

private:
    void replace(std::string_view uid, std::shared_ptr<const Playback> playback);

    std::unique_ptr<DispatchQueue> deviceQueue_;
    AudioObjects objects_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Playback> silence_;
    std::map<std::string, std::shared_ptr<const Playback>, std::less<>> playbacks_;
    std::map<std::string, CaptureScript, std::less<>> captureScripts_;
    std::map<std::string, float, std::less<>> outputGains_;
    std::map<std::string, std::int64_t, std::less<>> tapped_;
    AudioConverter::Script converterScript_;
    AudioEngineScript engineScript_;
    std::optional<int> systemAudioPreflight_ = 0;
    std::optional<std::int32_t> outputPid_;
    std::unique_ptr<ProcessTaps> processTaps_;
    std::vector<std::weak_ptr<CaptureSession>> sessions_;
};

} // namespace marlet::platform
