#pragma once

#include "audio/CaptureEffects.hpp"
#include "audio/DictationMicrophone.hpp"
#include "audio/EarlyCapture.hpp"
#include "audio/RecorderDevice.hpp"
#include "platform/audio/AudioError.hpp"
#include "platform/audio/AudioSettings.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

namespace platform {
class WorkItem;
}

// Records one dictation at a time from the chosen microphone into a capture file: keeps a device
// prepared before the press, starts or takes over the capture at the press, watches the route while
// it records (rebuilding a dead one once), and hands the finished file over at the release. Main
// thread.
class Recorder : public std::enable_shared_from_this<Recorder> {
public:
    using Path = std::filesystem::path;
    using MakeRecorder = std::function<std::expected<std::shared_ptr<RecorderDevice>, platform::AudioError>(
        const Path& url, const platform::AudioSettings& settings)>;
    using ScheduleWatchdog = std::function<void(const std::shared_ptr<platform::WorkItem>& tick)>;
    using Callback = std::function<void()>;

    // A finished recording: its length in seconds and its file.
    struct HandOver {
        double duration = 0;
        Path url;
    };

    static constexpr double watchdogInterval = 0.5;
    // A level at or below this, or not a number, is digital silence.
    static constexpr float digitalZero = -159;
    // A claim this long after the device started is logged.
    static constexpr double lateClaim = 0.3;
    static constexpr double finishedFilePoll = 0.01;
    static constexpr double finishedFileCeiling = 0.3;
    // Names tried for one capture file before its making fails.
    static constexpr int captureNameTries = 16;
    static constexpr double oldRecordingAge = 86400;

    // The app's recorder: no device factory, ticks on the main queue, the live effects.
    static Recorder& shared();
    Recorder();
    Recorder(MakeRecorder makeRecorder, ScheduleWatchdog scheduleWatchdog, CaptureEffects effects);
    // Runs a tick on the main queue half a second later.
    static ScheduleWatchdog mainQueueWatchdog();

    // The capture file: 16 kHz mono 16-bit PCM WAVE in the capture folder, named
    // "marlet_rec_<ms since 1970>_<n>.wav".
    static const platform::AudioSettings& captureSettings();
    static Path captureFolder();
    // Makes the next capture file of the process's counter, empty and private; a name taken by
    // anything (a link too) passes to the next number.
    static std::expected<Path, platform::AudioError> makeCaptureURL();
    // The same with numbers from `nextNumber`, one per name tried.
    static std::expected<Path, platform::AudioError>
    makeCaptureFile(const std::function<std::uint64_t()>& nextNumber);
    static bool microphoneGranted();
    // The header of a finished file is complete: its "data" size is non-zero and counts the bytes
    // after it. Reads at most the first 16384 bytes.
    static bool isCaptureFileComplete(const Path& url);
    // Deletes this user's day-old capture files and makes the others private.
    static void lockOldRecordings();

    void warmUp();
    void prime();
    void discardPrimed();
    void rearm();
    bool isRecording() const;
    bool start(Callback onRouteLost, Callback onStorageReserve, EarlyCapture* earlyCapture);
    bool claimEarlyCapture(const EarlyCapture::Started& started, Callback onRouteLost,
                           Callback onStorageReserve);
    std::optional<HandOver> finishAndHandOver();
    // Runs `then` on the main queue once the file is complete, or 0.3 s after this call.
    void awaitFinishedFile(const Path& url, std::function<void()> then);
    // 0...1 from the level of channel 0.
    float inputLevel();

    const std::optional<Path>& activeURL() const { return activeURL_; }
    const std::optional<platform::Date>& startTime() const { return startTime_; }
    const std::optional<platform::Date>& claimedAt() const { return claimedAt_; }
    const std::optional<platform::Date>& tapPressAt() const { return tapPressAt_; }
    bool hasTapPress() const { return tapPressAt_.has_value(); }
    const std::optional<DictationMicrophone>& lastStartedInput() const { return lastStartedInput_; }
    const std::vector<Path>& recoveredURLs() const { return recoveredURLs_; }
    // The files the last aborted capture left on disk, for an owner that must not keep them.
    const std::vector<Path>& retainedURLs() const { return retainedURLs_; }
    std::int64_t captureGeneration() const { return captureGeneration_; }

    // The route watchdog.
    void scheduleRouteWatchdog(std::int64_t generation, Callback onRouteLost);
    static void watchRoute(const std::weak_ptr<Recorder>& recorder, std::int64_t generation,
                           Callback onRouteLost);
    void abortCapture(const std::shared_ptr<RecorderDevice>& device, const std::string& message,
                      const Callback& onRouteLost);

private:
    std::expected<std::shared_ptr<RecorderDevice>, platform::AudioError> makeDevice(const Path& url);
    bool retryStart();
    void startSucceeded(const Callback& onRouteLost, const Callback& onStorageReserve);
    std::optional<HandOver> handOverPieces(const Path& url, double duration);
    void tick(std::int64_t generation, const Callback& onRouteLost);
    void stopBelowReserve(const Callback& onRouteLost);
    void rebuildDeadRoute(float level, std::int64_t generation, const Callback& onRouteLost);
    void forgetDevice();
    void pollFinishedFile(const Path& url, double startedAt, std::function<void()> then);

    std::shared_ptr<RecorderDevice> rec_;
    std::vector<Path> recoveredURLs_;
    std::vector<Path> retainedURLs_;
    MakeRecorder makeRecorder_;
    ScheduleWatchdog scheduleWatchdog_;
    CaptureEffects effects_;
    std::optional<platform::Date> startTime_;
    std::optional<platform::Date> tapPressAt_;
    std::optional<platform::Date> claimedAt_;
    std::optional<Path> primedURL_;
    std::optional<std::string> primedInputUID_;
    std::optional<std::string> capturedInputUID_;
    std::optional<DictationMicrophone> lastStartedInput_;
    std::optional<Path> activeURL_;
    std::int64_t captureGeneration_ = 0;
    Callback storageReserveCrossed_;
    bool deadRouteRetried_ = false;
    std::shared_ptr<platform::WorkItem> routeWatchdog_;
};

} // namespace marlet
