#pragma once

#include "NativePilotEngine.hpp"
#include "delivery/NativeLiveTypingDictationServices.hpp"
#include "delivery/NativeLiveTypingHandoff.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "dictation/DictationLiveTypingAbsence.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/FileHandle.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/AwaitedAnswer.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/NativePilotSession.hpp"
#include "recognition/NativePilotStretch.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace marlet {

// The app's one owner of the recognition worker `MarletNativeASRWorker`: starts, feeds and stops it,
// streams dictations to it from the key press to a verified final, asks it for whole-file passes,
// stretch decodes and drafts, and repairs the work a dying worker leaves behind. Its state belongs
// to the main thread; writes to the worker go through a serial queue and its output is read on a
// queue of its own, both holding only the process they were started for.
class NativePilot : public std::enable_shared_from_this<NativePilot> {
public:
    using Path = std::filesystem::path;
    using Json = platform::Json;
    using Session = NativePilotSession;
    using Stretch = NativePilotStretch;
    using Completion = std::function<void(NativePilotCompletion)>;
    using StretchCompletion = std::function<void(NativePilotStretchOutcome)>;

    // What the client asks of the areas above it.
    struct Effects {
        // The chosen recognition language; none for automatic.
        std::function<std::optional<std::string>()> recognitionLanguage;
        // The file the recorder writes now.
        std::function<std::optional<Path>()> activeRecording;

        // The live operations, wired in shell/NativePilotEffects.cpp.
        static Effects live();
    };

    // How a dictation's session starts: its live-typing target (the focused field and its
    // application, or one still being prepared), when it started and whether it is the practice
    // dictation.
    struct SessionStart {
        // A field of the app's own that live typing types into (the practice dictation's); none
        // captures the focused field.
        std::shared_ptr<NativeLiveTypingTargeting> target = nullptr;
        bool deferredTarget = false;
        // The key press, in seconds of uptime; the start is now when `useNow` holds.
        double startUptime = 0;
        bool useNow = true;
        bool demonstration = false;
    };

    static constexpr std::string_view enabledKey = "nativePilotEnabled";
    static constexpr std::string_view liveTypingKey = "nativePilotLiveTypingEnabled";
    static constexpr std::string_view mappedWeightsKey = "nativePilotMappedWeights";
    static constexpr std::string_view engineKey = "nativePilotEngine";
    static constexpr std::string_view writerLabel = "com.marlet.native-pilot.writer";
    static constexpr std::string_view helperName = "MarletNativeASRWorker";
    static constexpr std::string_view logFileName = "native-pilot.log";
    static constexpr double startupTimeoutSeconds = 30;
    static constexpr double killGraceSeconds = 2;
    static constexpr double sessionWatchdogSeconds = 625;
    static constexpr double unfinishedCheckSeconds = 5;

    static NativePilot& shared();
    NativePilot();
    explicit NativePilot(Effects effects);
    ~NativePilot();
    NativePilot(const NativePilot&) = delete;
    NativePilot& operator=(const NativePilot&) = delete;

    // Settings and availability, read at every call. Any thread.
    // A new installation streams: true unless a choice is stored.
    static void enableByDefault(platform::Defaults& defaults);
    static bool isEnabledSetting();
    static bool liveTypingSetting();
    // Streaming is allowed and its assets are ready.
    static bool canRun();
    // `canRun`, and the selected model runs on Parakeet.
    static bool liveTypingPossible();
    static bool finalRouteIsBridge();

    // The worker process. Main thread, as everything below.
    void launchWorker();
    // `failed`: the worker failed or must be replaced, and its open work is repaired or failed;
    // otherwise a requested stop (quit, a meeting's release).
    void shutDownWorker(bool failed);
    void setHeldForMeeting(bool held);
    bool heldForMeeting() const { return heldForMeeting_; }
    void releaseAfterMeeting();
    void writeRequest(const Json& request);
    void handleReply(const Json& event);
    bool hasWorker() const { return process_ != nullptr; }
    bool ready() const { return ready_; }
    const std::optional<Session>& session() const { return session_; }

    // Streaming dictation sessions.
    bool beginSession(const Path& file, const SessionStart& start);
    bool beginSession(const Path& file) { return beginSession(file, SessionStart{}); }
    void attachDeferredTarget(const std::shared_ptr<NativeLiveTypingTargeting>& target, const Path& file);
    void keyReleased(const Path& file);
    void escapeCancelled(const Path& file);
    // Logs why the recording had no live typing; `targetState` is the deferred target's state
    // ("pending" while it is prepared).
    void reportLiveAbsence(const std::optional<Path>& file, const std::optional<std::string>& targetState);
    // False: no worker final will come for this recording and `completion` is never called.
    bool finishSession(const Path& file, const std::string& wav, const std::optional<std::string>& language,
                       Completion completion);
    void cancelSession(const Path& file);
    // After the recorder handed the file over: the session is cancelled 5 s later unless a finish came.
    void scheduleUnfinishedCheck(const Path& file);
    std::shared_ptr<NativeLiveTypingReceipt> takeLiveHandoff(const Path& file);
    // The text live typing has verified in the field for that capture file.
    std::optional<std::string> livePrefix(const std::optional<Path>& captureFile) const;
    // How long a final is awaited after `finish`.
    static double finalWaitSeconds(bool ready, std::int64_t bytes);

    // Whole-file passes over saved recordings. False: nothing was asked and `completion` is never
    // called.
    bool askBridge(const Path& file, const std::string& wav, const std::optional<std::string>& language,
                   bool secondOpinion, Completion completion);
    void runWholeFilePass();
    static double wholeFilePassSeconds(bool secondOpinion, std::int64_t bytes);

    // Stretch decode and draft jobs.
    void enqueueStretch(const std::string& path, std::int64_t offset, std::int64_t bytes,
                        const std::string& sha256, std::function<void()> sent, StretchCompletion completion);
    void sendDecode();
    // The draft's id; none without a ready worker.
    std::optional<std::string> sendDraft(const std::string& path, std::int64_t offset,
                                         std::function<void(const std::string& text)> onText,
                                         std::function<void(const std::string& reason)> onEnd);
    void sendUndraft(const std::string& id);
    static double stretchWaitSeconds(std::int64_t bytes);

private:
    struct Draft {
        std::function<void(const std::string&)> onText;
        std::function<void(const std::string&)> onEnd;
    };
    struct LiveAbsence {
        Path file;
        DictationLiveTypingAbsence::Reason reason;
    };

    // The worker process.
    bool nothingNeedsWorker() const;
    bool runsParakeet() const;
    void startWorker(const Path& executable, const Path& library, const Path& model);
    static void readWorkerOutput(const std::weak_ptr<NativePilot>& pilot,
                                 const std::weak_ptr<platform::Process>& process,
                                 const std::shared_ptr<platform::FileHandle>& output);
    // Runs `then` on the main queue while the client lives and `process` is still its worker.
    static void onMainForWorker(const std::weak_ptr<NativePilot>& pilot,
                                const std::weak_ptr<platform::Process>& process,
                                std::function<void(NativePilot&)> then);
    bool isWorker(const std::weak_ptr<platform::Process>& process) const;
    void workerEnded(const platform::Process& process);
    void markReady();
    void after(double seconds, std::function<void(NativePilot&)> then);

    // Sessions.
    void sendStart(const Path& file, const std::optional<std::string>& language, const SessionStart& start,
                   ASREngine engine);
    void handleHypothesis(const Json& event, bool phraseBoundary);
    void closeSession(const Json& event);
    void complete(Session& session, std::optional<std::string> text);
    void scheduleFinalTimeout(const std::string& id, double seconds);
    void scheduleSessionWatchdog(const std::string& id);
    bool hasSessionFor(const Path& file) const { return session_ && session_->url == file; }
    bool handleWorkerDeath(Session& session);

    // Jobs.
    void answerStretch(const Json& event);
    void handleStretchFailure(bool stopped);
    void failAllStretches(const std::string& reason);
    void relaunchForQueue();
    void handleDraftEvent(const Json& event);

    Effects effects_;
    platform::DispatchQueue writer_;
    std::shared_ptr<platform::Process> process_;
    std::shared_ptr<platform::FileHandle> input_;
    bool ready_ = false;
    // Held from the worker's start until it says it is ready or is shut down.
    std::optional<platform::AwaitedAnswer> readinessAwaited_;
    std::optional<NativePilotEngine> runningEngine_;
    std::optional<Session> session_;
    std::optional<LiveAbsence> liveAbsence_;
    bool demonstrationWanted_ = false;
    NativeLiveTypingHandoff<NativeLiveTypingReceipt> liveHandoff_;
    // The dictation's rules every live-typing receipt is handed.
    std::shared_ptr<const NativeLiveTypingDictationServices> liveTypingServices_ =
        std::make_shared<const NativeLiveTypingDictationServices>(NativeLiveTypingDictationServices::live());
    std::deque<Stretch> stretchQueue_;
    std::optional<Stretch> stretchInFlight_;
    std::map<std::string, Draft> drafts_;
    bool heldForMeeting_ = false;
};

} // namespace marlet
