#pragma once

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

namespace marlet {

class MeetingChannel;
class MeetingLive;
class SystemAudioTap;
namespace platform {
class AudioEngine;
class PCMBuffer;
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
    // The disk or a write refused: stops the recording of `folder` if it still runs.
    void stopForDisk(const std::filesystem::path& folder, const std::string& reason);
    void noteAnnounced();
    static std::filesystem::path meetingsRootPath();

    // The microphone feed, on the engine's tap thread.
    void feedMicrophone(const platform::PCMBuffer& buffer, const platform::AudioTime& when);

private:
    void teardownEngine();
    std::function<void()> writeRefused(const std::filesystem::path& folder);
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
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace marlet
