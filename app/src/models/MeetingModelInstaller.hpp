#pragma once

#include "common/InterfaceText.hpp"
#include "models/Downloader.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// A catalogue entry as the meeting model decision reads it.
struct MeetingModelEntry {
    std::string id;
    std::string filename;
    std::string url;
    std::string sha256;
    bool whisper = true; // otherwise a Parakeet model, which meetings do not use

    bool operator==(const MeetingModelEntry&) const = default;
};

// Whether meetings can be transcribed now, and with which model or which download.
struct MeetingModelNeed {
    enum class Kind { ready, fetch, unavailable };

    Kind kind = Kind::unavailable;
    std::string modelID; // empty for `unavailable`

    static MeetingModelNeed ready(std::string id) { return {Kind::ready, std::move(id)}; }
    static MeetingModelNeed fetch(std::string id) { return {Kind::fetch, std::move(id)}; }
    static MeetingModelNeed unavailable() { return {}; }
    bool operator==(const MeetingModelNeed&) const = default;
};

namespace MeetingModelPolicy {

// The model the meeting bridge route transcribes with.
inline constexpr std::string_view bridgeModelID = "parakeet-q8";

std::optional<MeetingModelEntry> meetingChoice(const std::vector<MeetingModelEntry>& catalogue);
MeetingModelNeed need(const std::vector<MeetingModelEntry>& catalogue,
                      const std::function<bool(const MeetingModelEntry&)>& isDownloaded, bool bridgeUsable);

} // namespace MeetingModelPolicy

namespace MeetingModelGate {

// The need over the catalogue and the services as they stand now.
MeetingModelNeed currentNeed();

} // namespace MeetingModelGate

// Downloads the meeting model into the Whisper models folder, reporting its phases, and keeps the
// meetings recorded while no model was there until they can be transcribed. Install, cancel and the
// phase callbacks belong to the main thread; the waiting list may be touched from any thread.
class MeetingModelInstaller : public std::enable_shared_from_this<MeetingModelInstaller> {
public:
    static constexpr std::string_view modelID = "q5";
    static constexpr std::int64_t downloadBytes = 574041195;
    static constexpr double answerWaitSeconds = 60;

    struct Phase {
        enum class Kind { downloading, failed, idle, verifying, ready, cancelled };

        Kind kind = Kind::idle;
        double fraction = 0;
        std::int64_t received = 0;
        std::int64_t expected = 0; // 0 or less when the server announced no length
        InterfaceText reason;      // of `failed`: what happened and what the person can do

        static Phase downloading(double fraction, std::int64_t received, std::int64_t expected) {
            return {Kind::downloading, fraction, received, expected, {}};
        }
        static Phase failed(InterfaceText reason) { return {Kind::failed, 0, 0, 0, std::move(reason)}; }
        static Phase of(Kind kind) { return {kind, 0, 0, 0, {}}; }
        bool operator==(const Phase&) const = default;
    };

    enum class Purpose { meetings, dictation };

    // What the installer uses of the services above it; the shell wires the live ones, a test its
    // own. A meeting is named by its stored folder.
    struct Sources {
        std::function<std::vector<MeetingModelEntry>()> catalogue;
        std::function<bool(const MeetingModelEntry&)> isDownloaded;
        std::function<bool()> bridgeUsable;
        std::function<std::filesystem::path()> modelsDir;
        std::function<void()> ensureSidecarRunning;
        std::function<bool(double seconds)> waitUntilAnswering;
        std::function<bool()> meetingRecording;
        std::function<bool()> firstRunModelPending;
        std::function<bool(const std::filesystem::path&)> hasAudio;
        std::function<bool(const std::filesystem::path&)> hasTranscript;
        // The recording's length from its metadata; none when that is missing or unreadable.
        std::function<std::optional<double>(const std::filesystem::path&)> metaSeconds;
        // The length of the folder's microphone recording, from its size.
        std::function<double(const std::filesystem::path&)> micSeconds;
        // Rebuilds the meeting's session and transcribes it; whether a transcript came back. Blocks.
        std::function<bool(const std::filesystem::path&)> transcribe;
        // The least a model file may weigh.
        std::int64_t minimumBytes = Downloader::defaultMinimumBytes;

        static Sources live();
    };

    MeetingModelInstaller();
    explicit MeetingModelInstaller(Sources sources);

    static MeetingModelInstaller& shared();
    static std::string downloadSizeText();

    Phase phase() const;
    bool isBusy() const;
    bool needsDownload() const;
    MeetingModelNeed currentNeed() const;

    // Main thread. Every outcome is reported through the phase and the log.
    void install(Purpose purpose = Purpose::meetings);
    void cancel();

    void noteRecordedMeeting(const std::filesystem::path& folder, const MeetingModelNeed& need);
    std::size_t waitingCount() const;
    // Blocks while it transcribes; never on the main thread.
    void transcribeWaitingMeetings();

    // Set by the meeting model window; called on the main thread.
    std::function<void(const Phase&)> onPhase;

private:
    void setPhase(Phase phase);
    void finished(bool ok, const std::optional<DownloadFailure>& failure, const MeetingModelEntry& entry,
                  const std::filesystem::path& dest, Purpose purpose);
    void transcribeWaitingInBackground(bool startSidecar);

    const Sources sources_;
    mutable std::mutex phaseLock_;
    Phase phase_;
    std::shared_ptr<Downloader> downloader_; // main thread

    mutable std::mutex waitingLock_; // held only to read, take or append
    std::vector<std::filesystem::path> waiting_;
};

} // namespace marlet
