#pragma once

#include "audio/DictationMicrophone.hpp"
#include "audio/RecorderDevice.hpp"
#include "audio/SelectedMicrophoneCaptureSession.hpp"
#include "platform/audio/AudioConverter.hpp"
#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioFile.hpp"
#include "platform/audio/AudioSettings.hpp"
#include "platform/audio/CaptureAudioDataOutput.hpp"
#include "platform/runtime/Date.hpp"

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace marlet {

namespace platform {
class DispatchQueue;
}

// Records one chosen microphone, by its unique ID, into one capture file through a capture session:
// every delivered buffer is converted to the file's format, written, and measured. One instance
// records one file once.
class SelectedMicrophoneRecorder final : public RecorderDevice,
                                         public platform::CaptureAudioDataOutput::Delegate,
                                         public std::enable_shared_from_this<SelectedMicrophoneRecorder> {
public:
    using SessionFactory = std::function<
        std::expected<std::shared_ptr<SelectedMicrophoneCaptureSession>, platform::AudioError>()>;
    using TimingMark = std::function<void(std::string_view mark, platform::Date at)>;

    static constexpr std::string_view queueLabel = "com.marlet.dictation.audio-samples";
    // The level reads -160 dB when no buffer came for this long; input counts as live this long.
    static constexpr double levelHold = 0.4;
    static constexpr double liveInputHold = 0.8;
    static constexpr float silence = -160;
    static constexpr float voiceLevel = -50;

    // The capture file must have been made (empty and private) with its name.
    static std::shared_ptr<SelectedMicrophoneRecorder> make(std::filesystem::path url,
                                                            platform::AudioSettings settings,
                                                            DictationMicrophone input, TimingMark mark,
                                                            SessionFactory makeSession = nullptr);
    ~SelectedMicrophoneRecorder() override;
    // What the session's output is asked for: 16 kHz mono 32-bit float, non-interleaved.
    static const platform::AudioSettings& captureOutputSettings();

    bool isMeteringEnabled() const override { return metering_; }
    void setMeteringEnabled(bool enabled) override { metering_ = enabled; }
    bool isRecording() const override;
    std::optional<bool> hasLiveInput() const override;
    bool finalizedCleanly() const override;
    bool prepareToRecord() override;
    bool record() override;
    void stop() override;
    void updateMeters() override {}
    float averagePower(int channel) const override;

    // The sample queue.
    void didOutput(const platform::SampleBuffer& buffer) override;

    SelectedMicrophoneRecorder(std::filesystem::path url, platform::AudioSettings settings,
                               DictationMicrophone input, TimingMark mark, SessionFactory makeSession);

private:
    std::expected<void, platform::AudioError> makeWriter();
    std::expected<std::shared_ptr<SelectedMicrophoneCaptureSession>, platform::AudioError>
    makePlatformSession();
    void finalizeWriter();
    std::expected<void, platform::AudioError> flushConverter();
    void handleSampleBuffer(const platform::SampleBuffer& buffer);
    std::expected<std::shared_ptr<const platform::PCMBuffer>, platform::AudioError>
    convertAndWrite(const std::shared_ptr<const platform::PCMBuffer>& buffer);
    void measure(const platform::PCMBuffer& converted);
    platform::AudioFormat processingFormat() const;

    std::atomic<bool> metering_ = true;
    std::shared_ptr<SelectedMicrophoneCaptureSession> session_;
    SessionFactory makeSession_;
    std::unique_ptr<platform::DispatchQueue> queue_;
    mutable std::mutex lock_;
    std::filesystem::path url_;
    platform::AudioSettings settings_;
    DictationMicrophone input_;
    TimingMark mark_;
    std::optional<platform::AudioFile> writer_;
    // Under the lock.
    bool capturing_ = false;
    float db_ = silence;
    double latestSampleAt_;
    bool writeFailed_ = false;
    bool finalizationFailed_ = false;
    // The sample queue's, once capturing.
    std::shared_ptr<platform::CaptureAudioDataOutput> output_;
    std::unique_ptr<platform::AudioConverter> converter_;
    std::optional<platform::AudioFormat> conversionFormat_;
};

} // namespace marlet
