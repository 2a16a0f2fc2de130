#pragma once

#include "dictation/ModelChoice.hpp"
#include "platform/foundation/Process.hpp"
#include "recognition/SidecarLauncher.hpp"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// The one owner of the Whisper server side process: starts it with the selected Whisper model on a
// loopback port, warms a fresh server up, brings it up on demand and waits until it answers,
// releases it when idle, after meetings and at quit, and restarts it after deaths until the sixth
// within a minute.
class ServerManager {
public:
    // What becomes of the in-process recogniser while the Whisper server is up.
    enum class RecognizerRelease { unload, park };
    // The decision of an idle release.
    enum class SidecarIdleRelease { keep, stop, park };

    ServerManager();
    static ServerManager& shared();

    static std::string binaryPath();
    static std::optional<std::string> vadModelPath();
    static bool isSilenceGateOn();
    static std::vector<std::string> silenceGateArguments(std::string_view name);
    static SidecarIdleRelease decideIdleRelease(int sidecarRequests, int meetingRuns, bool dictationRecording,
                                                const std::optional<ModelChoice>& selected);
    static std::string deathHint(int status);

    // Starts serving the model: a fresh Whisper server for a Whisper model (returns at once), the
    // in-process recogniser and no Whisper server for Parakeet.
    void start(const ModelChoice& model);
    // Starts the server when it is neither up nor being raised.
    void ensureRunning();
    // Blocks until the server answers a plain request or `seconds` pass; never on the main thread.
    bool waitUntilAnswering(double seconds);
    // Whether the selected model can serve now, answered on the main queue.
    void checkSelectedReady(std::function<void(bool)> completion);

    bool isDownloaded(const ModelChoice& model) const;
    bool isInstalled(const ModelChoice& model) const;
    static bool isUsable(const ModelChoice& model);
    std::string modelFileURL(const ModelChoice& model) const;
    std::optional<std::string> sherpaModelFolder(const ModelChoice& model) const;
    std::optional<ModelChoice> anyDownloadedModel() const;
    bool isSidecarProcessRunning() const;
    // The model the running Whisper side process serves; none while none runs.
    std::optional<std::string> servedWhisperModelID() const;

    void stopSidecar();
    // The engine idle check's release; `idleMinutes` only names the wait in the log.
    void releaseIfIdle(int idleMinutes);
    bool isParked() const;
    // Brings the server up and waits for it right before a dictation request; blocks.
    void prepareForRequest();
    void beginSidecarRequest();
    void endSidecarRequest();
    void meetingRunBegan();
    void meetingRunEnded();
    void stopAfterMeeting();
    void stopAtQuit();
    // A child's end, on the main queue.
    void handleDeath(const platform::Process& process, platform::Process::Termination termination);

    // Whether a dictation recording is under way, as the key handling knows it.
    void setDictationRecording(std::function<bool()> query);

    SidecarLauncher& launcher() { return launcher_; }
    const std::string& modelsDir() const { return modelsDir_; }
    std::optional<long long> lastWarmUpMs() const;

private:
    SidecarLauncher::ProcessPointer launch(const ModelChoice& model, int port);
    void handOver(const SidecarLauncher::ProcessPointer& process, const ModelChoice& model);
    void warmUp(pid_t pid);
    void settleRecognizer();
    bool dictationRecording() const;
    // Dictation requests and meeting runs in flight.
    std::pair<int, int> flightCounts() const;
    std::optional<ModelChoice> lastModel() const;

    SidecarLauncher launcher_;
    const std::string binary_;
    const std::string modelsDir_;

    mutable std::mutex modelLock_; // guards the models and the warm-up figure
    std::optional<std::string> activeModelID_;
    std::optional<ModelChoice> lastModel_;
    std::optional<long long> lastWarmUpMs_;
    std::deque<double> deaths_; // main queue only

    mutable std::mutex flightLock_;
    int sidecarRequests_ = 0;
    int meetingRuns_ = 0;

    mutable std::mutex parkLock_;
    bool sidecarParkedFlag_ = false;
    bool sidecarAnsweredFlag_ = false;

    std::mutex reviveLock_;
    mutable std::mutex queryLock_;
    std::function<bool()> dictationRecording_;
};

} // namespace marlet
