#pragma once

#include "meetings/capture/MeetingCaptureRestart.hpp"
#include "meetings/capture/MeetingDiskReserve.hpp"
#include "meetings/transcription/MeetingEngineRoute.hpp"
#include "platform/runtime/Date.hpp"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

class MeetingChannel;
class MeetingLive;
class SystemAudioTap;
namespace platform {
class AudioEngine;
class PCMBuffer;
class Timer;
class WorkItem;
struct AudioFormat;
struct AudioTime;
} // namespace platform

// The one recorder of meetings: the microphone through the audio engine into mic.wav and what the
// Mac plays through the system tap into system.wav, each through its own channel, in a meeting
// folder of its own. Without the tap the microphone is recorded alone. Main thread, except the two
// feeds, which run on the audio threads and touch only their channel.
class MeetingCapture {
public:
    // One recording, running or finished.
    struct Session {
        platform::Date started;
        std::filesystem::path micURL;
        std::optional<std::filesystem::path> systemURL;
        double seconds = 0;
        double micPeak = 0;
        double systemPeak = 0;
        std::optional<MeetingEngineRoute::Destination> engine;
        std::optional<std::string> language;
        bool collectedDuringCall = false;

        std::filesystem::path folder() const { return micURL.parent_path(); }
        bool isMicOnly() const { return !systemURL; }
    };

    // Why a start failed: the recorder's own errors (domain "MeetingCapture"), the store's, the
    // channel's, the platform's; `declined` when the person refused on the consent question.
    struct Error {
        std::string domain;
        std::int64_t code = 0;
        std::string description;
        bool declined = false;
    };

    // Why a recording is stopped for the disk.
    enum class DiskStop { reserve, refused };

    // What the recorder asks of the areas above it; the shell gives the live ones.
    struct Effects {
        std::function<void()> yieldMicrophoneTest;
        static Effects live();
    };

    static constexpr std::uint32_t tapBufferFrames = 4096;
    static constexpr std::string_view echoCancelKey = "meetingEchoCancel";

    static MeetingCapture& shared();
    MeetingCapture();
    explicit MeetingCapture(Effects effects);
    ~MeetingCapture();

    // Readable from any thread.
    bool isRecording() const { return recording_.load(); }
    // The recording running now, if any; on the main thread.
    std::optional<Session> session() const { return session_; }
    std::expected<Session, Error> start();
    std::optional<Session> stop();
    // The disk or a write refused: stops the recording of `folder` through the start route if it
    // still runs, and tells the person. Main thread; `stopForDiskLater` may be called from any.
    static void stopForDisk(const std::filesystem::path& folder, DiskStop reason);
    static void stopForDiskLater(const std::filesystem::path& folder, DiskStop reason);
    void noteAnnounced();
    static std::filesystem::path meetingsRootPath();

    static constexpr double silenceWatchdogDelay = 20;
    static constexpr double echoCheckPeriod = 15;
    static constexpr float echoThreshold = 0.45f;
    // 30 s of 100 ms levels.
    static constexpr std::size_t shortestComparison = 300;
    // How closely the microphone's level follows the system sound; none below 30 s or when either
    // is flat.
    static std::optional<float> envelopeCorrelation(const std::vector<float>& mic,
                                                    const std::vector<float>& system);
    // The most heard call application; ties go to the first in the map's order.
    static std::optional<std::pair<std::string, int>>
    mostHeardApp(const std::map<std::string, int>& heardApps);
    // Set by the first echo hint of the process; the indicator's owner may clear it.
    bool echoWasDetected = false;

    // The microphone feed, on the engine's tap thread.
    void feedMicrophone(const platform::PCMBuffer& buffer, const platform::AudioTime& when);

    // One printf-style line of the recorder's log.
    static std::string logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

private:
    // The health watch of a running recording: file growth, microphone restarts, disk probes.
    void startStallWatch();
    void stopStallWatch();
    void startSilenceWatchdog();
    void silenceWatchdogFired();
    void startEchoCheck();
    void echoTick();
    void countHeardApps();
    void stallTick(int tick);
    void probeDisk(const std::filesystem::path& folder);
    void observeEngineConfiguration();
    void engineReconfigured();
    void scheduleRestart();
    void restartAttempt();
    std::expected<std::string, std::string> restartMicrophone(int attempt);
    // The log line of a microphone buffer in another format than the channel's source: the
    // channel followed it, or no converter takes it.
    static void tellTapFormat(const platform::AudioFormat& format, bool followed);
    double recordingSeconds() const;
    void installMicrophoneTap(const platform::AudioFormat& format);

    void teardownEngine();
    static std::function<void()> writeRefused(const std::filesystem::path& folder);
    void cleanupFailedStart(const std::filesystem::path& folder);
    void startSystemChannel(const std::filesystem::path& url, const std::filesystem::path& folder,
                            double micStart);
    void writeStopReport(const Session& session, double wall, double micSeconds, double systemSeconds);

    Effects effects_;
    std::optional<Session> session_;
    std::atomic<bool> recording_ = false;
    std::shared_ptr<MeetingChannel> micChannel_;
    std::shared_ptr<MeetingChannel> systemChannel_;
    std::shared_ptr<platform::AudioEngine> engine_;
    std::unique_ptr<SystemAudioTap> tap_;
    std::shared_ptr<MeetingLive> live_;
    std::map<std::string, int> heardApps_;
    MeetingDiskReserve::Streak reserveStreak_;
    MeetingCaptureStall micStall_;
    MeetingCaptureStall systemStall_;
    MeetingCaptureRestart restart_;
    std::shared_ptr<platform::Timer> stallTimer_;
    std::shared_ptr<platform::WorkItem> restartWork_;
    std::weak_ptr<platform::AudioEngine> observedEngine_;
    std::uint64_t engineObserver_ = 0;
    std::shared_ptr<platform::WorkItem> silenceWatchdog_;
    std::shared_ptr<platform::Timer> echoTimer_;
    bool echoHinted_ = false;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace marlet
