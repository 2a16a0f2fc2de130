#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/CaptureAudioDataOutput.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace marlet {

namespace platform {
class CaptureSession;
class DispatchQueue;
} // namespace platform

// The settings meter's private capture of one microphone: it turns every delivered buffer into a
// level on its own queue and posts each level to the main queue. Nothing is recorded. Going away, it
// detaches from its output and stops its session.
class V4MicrophoneMeterInput final : public platform::CaptureAudioDataOutput::Delegate,
                                     public std::enable_shared_from_this<V4MicrophoneMeterInput> {
public:
    using Receive = std::function<void(float level)>;
    using Close = std::function<void()>;

    static constexpr std::string_view errorDomain = "Marlet.MicrophoneMeter";
    enum class Failure : std::int64_t { noMicrophone = 1, noDevice = 2, sessionRefused = 3, notRunning = 4 };
    static constexpr std::string_view queueLabel = "com.marlet.settings.microphone-level";

    // The capture of the microphone dictation would record from, running; the close operation owns
    // it. Main thread.
    static std::expected<Close, platform::AudioError> open(Receive receive);
    // Builds the capture of one device without starting it.
    static std::expected<std::shared_ptr<V4MicrophoneMeterInput>, platform::AudioError>
    make(const std::string& deviceUID, Receive receive);
    ~V4MicrophoneMeterInput() override;

    // The meter level (0 to 1) of a buffer whose first channel has this root mean square: 0 at or
    // below -50 dBFS, then ((dB + 50) / 50)^1.4, so that quiet speech still moves the meter.
    static float level(float rms);

    // The sample queue.
    void didOutput(const platform::SampleBuffer& buffer) override;

    explicit V4MicrophoneMeterInput(Receive receive); // use make()

private:
    void detach();

    std::shared_ptr<platform::CaptureSession> session_;
    std::shared_ptr<platform::CaptureAudioDataOutput> output_;
    std::unique_ptr<platform::DispatchQueue> samplesQueue_;
    Receive receive_;
    bool receivedFirstBuffer_ = false; // the sample queue's
};

} // namespace marlet
