/*
 * Decides whether meetings already have a model, downloads one if they do not, and transcribes the
 * recordings that had to wait for it. install passes its checks and starts a Downloader, whose
 * callbacks move the phase along until finished settles the outcome. Success hands the waiting
 * list to a background queue. The phase and the waiting list each have their own lock, while
 * downloader_ has none and stays on the main thread. Callbacks and queued work hold the installer
 * weakly, so it must be owned by a shared_ptr.
 */
#include "models/MeetingModelInstaller.hpp"

#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <system_error>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using PhaseKind = MeetingModelInstaller::Phase::Kind;

constexpr int meetingByteStyle = 3;

constexpr TableText meetingBusyText{
    "meeting.model.busyWithVoice",
    "Сейчас устанавливается модель голосового ввода. Попробуйте, когда она встанет."};
constexpr TableText meetingNoEntryText{"meeting.model.noEntry",
                                       "В этой сборке нет модели для расшифровки встреч."};

std::string meetingFolderName(const fs::path& folder) {
    return folder.filename().string();
}

} // namespace

// Both the id and the whisper flag must match; an entry with the right id but another engine is
// not taken.
std::optional<MeetingModelEntry>
MeetingModelPolicy::meetingChoice(const std::vector<MeetingModelEntry>& catalogue) {
    auto found = std::ranges::find_if(catalogue, [](const MeetingModelEntry& entry) {
        return entry.id == MeetingModelInstaller::modelID && entry.whisper;
    });
    if (found == catalogue.end()) {
        return std::nullopt;
    }
    return *found;
}

// Tries the cheapest answer first: a usable bridge, then any whisper model on disk in catalogue
// order, and only then a download. If another whisper entry is downloaded and "q5" is not, the
// result is ready with that other id and nothing is fetched.
MeetingModelNeed MeetingModelPolicy::need(const std::vector<MeetingModelEntry>& catalogue,
                                          const std::function<bool(const MeetingModelEntry&)>& isDownloaded,
                                          bool bridgeUsable) {
    if (bridgeUsable) {
        return MeetingModelNeed::ready(std::string(bridgeModelID));
    }
    for (const auto& entry : catalogue) {
        if (entry.whisper && isDownloaded(entry)) {
            return MeetingModelNeed::ready(entry.id);
        }
    }
    if (meetingChoice(catalogue)) {
        return MeetingModelNeed::fetch(std::string(MeetingModelInstaller::modelID));
    }
    return MeetingModelNeed::unavailable();
}

MeetingModelNeed MeetingModelGate::currentNeed() {
    return MeetingModelInstaller::shared().currentNeed();
}

MeetingModelInstaller::MeetingModelInstaller() : MeetingModelInstaller(Sources::live()) {}

MeetingModelInstaller::MeetingModelInstaller(Sources sources) : sources_(std::move(sources)) {}

MeetingModelInstaller& MeetingModelInstaller::shared() {
    return platform::Platform::current().shared<MeetingModelInstaller>();
}

std::string MeetingModelInstaller::downloadSizeText() {
    return formatByteCount(downloadBytes, meetingByteStyle);
}

// Returns a copy made under the lock, so the caller can read all the fields as one consistent
// phase from any thread.
MeetingModelInstaller::Phase MeetingModelInstaller::phase() const {
    std::lock_guard lock(phaseLock_);
    return phase_;
}

bool MeetingModelInstaller::isBusy() const {
    auto kind = phase().kind;
    return kind == PhaseKind::downloading || kind == PhaseKind::verifying;
}

// Worked out afresh on each call and not cached, so it follows files and services as they change.
MeetingModelNeed MeetingModelInstaller::currentNeed() const {
    return MeetingModelPolicy::need(sources_.catalogue(), sources_.isDownloaded, sources_.bridgeUsable());
}

bool MeetingModelInstaller::needsDownload() const {
    return currentNeed().kind == MeetingModelNeed::Kind::fetch;
}

// Stores the phase first, then tells the listener on the main thread. From another thread the
// notice is queued with its own copy, so phase() may already be further on when the listener runs.
void MeetingModelInstaller::setPhase(Phase phase) {
    {
        // Released before onPhase is called: a listener that reads phase() would otherwise lock
        // the same non-recursive mutex again.
        std::lock_guard lock(phaseLock_);
        phase_ = phase;
    }
    if (platform::Thread::isMainThread()) {
        if (onPhase) {
            onPhase(phase);
        }
        return;
    }
    platform::DispatchQueue::main().async([weak = weak_from_this(), phase] {
        if (auto installer = weak.lock(); installer && installer->onPhase) {
            installer->onPhase(phase);
        }
    });
}

// The checks run from "nothing to do" to "cannot do it", and each one leaves before a folder is
// made or a transfer begins.
void MeetingModelInstaller::install(Purpose purpose) {
    if (isBusy()) {
        Log::write("meeting model: transfer already running - not starting a second one");
        return;
    }
    auto catalogue = sources_.catalogue();
    auto choice = MeetingModelPolicy::meetingChoice(catalogue);
    // Dictation needs this very model, so another whisper model on disk does not satisfy it.
    // Meetings accept any ready model and go by currentNeed.
    if (purpose == Purpose::dictation) {
        if (!choice || sources_.isDownloaded(*choice)) {
            Log::write("meeting model: nothing to fetch for dictation (" + std::string(modelID) +
                       " is already on disk)");
            return;
        }
    } else if (currentNeed().kind != MeetingModelNeed::Kind::fetch) {
        Log::write("meeting model: nothing to fetch (a whisper model is already on disk)");
        return;
    }
    // Comes after the checks above, so a person who needs no download is not told to wait.
    if (sources_.firstRunModelPending()) {
        Log::write("meeting model: not starting - the dictation model is still being installed");
        setPhase(Phase::failed(meetingBusyText));
        return;
    }
    if (!choice || !platform::Http::isHttpAddress(choice->url)) {
        setPhase(Phase::failed(meetingNoEntryText));
        return;
    }
    fs::path folder = sources_.modelsDir();
    // A folder that cannot be made fails the download's file, which the downloader reports.
    (void)platform::Files::createPrivateFolder(folder);
    fs::path dest = folder / choice->filename;
    Log::write("meeting model: fetching " + choice->filename + " (" + downloadSizeText() + ") into " +
               folder.string());
    // Set before the transfer starts: from here isBusy is true and a second install is refused.
    // The built-in size stands in until the first progress callback brings the real numbers.
    setPhase(Phase::downloading(0.0, 0, downloadBytes));

    downloader_ = std::make_shared<Downloader>();
    // The installer owns the downloader and the downloader owns these callbacks, so a strong
    // capture would keep both alive in a cycle.
    auto weak = weak_from_this();
    downloader_->onProgress = [weak](std::int64_t written, std::int64_t expected, double fraction) {
        if (auto installer = weak.lock()) {
            installer->setPhase(Phase::downloading(fraction, written, expected));
        }
    };
    downloader_->onVerifying = [weak] {
        if (auto installer = weak.lock()) {
            installer->setPhase(Phase::of(PhaseKind::verifying));
        }
    };
    downloader_->onDone = [weak, entry = *choice, dest, purpose](bool ok,
                                                                 std::optional<DownloadFailure> failure) {
        if (auto installer = weak.lock()) {
            installer->finished(ok, failure, entry, dest, purpose);
        }
    };
    downloader_->start(choice->url, dest, choice->sha256, sources_.minimumBytes);
}

// Sets no phase itself. The cancelled phase comes from finished, which asks the downloader whether
// it was cancelled.
void MeetingModelInstaller::cancel() {
    if (downloader_) {
        downloader_->cancel();
    }
}

void MeetingModelInstaller::finished(bool ok, const std::optional<DownloadFailure>& failure,
                                     const MeetingModelEntry& entry, const fs::path& dest, Purpose purpose) {
    // Has to be read before the downloader is released on the next line.
    bool cancelled = downloader_ && downloader_->isCancelled();
    downloader_.reset();
    // Success is tested before cancellation, so a cancel that comes too late still ends in ready.
    if (ok) {
        Log::write("meeting model: " + entry.filename + " is in place (" + dest.string() + ")");
        setPhase(Phase::of(PhaseKind::ready));
        // After a dictation download the sidecar is started only if meetings are waiting; after a
        // meeting download it is started even with an empty list.
        if (purpose == Purpose::meetings || waitingCount() > 0) {
            transcribeWaitingInBackground(true);
        }
        return;
    }
    if (cancelled) {
        Log::write("meeting model: transfer cancelled by the person - nothing written");
        setPhase(Phase::of(PhaseKind::cancelled));
        return;
    }
    const DownloadFailure why = failure.value_or(DownloadFailure{});
    Log::write("meeting model: transfer failed - " + why.logLine());
    setPhase(Phase::failed(why.text()));
}

// Runs on a utility queue because both waiting for the sidecar and transcribing block. The locked
// pointer keeps the installer alive until the whole job is done.
void MeetingModelInstaller::transcribeWaitingInBackground(bool startSidecar) {
    platform::DispatchQueue::global(platform::QualityOfService::utility)
        .async([weak = weak_from_this(), startSidecar] {
            auto installer = weak.lock();
            if (!installer) {
                return;
            }
            if (startSidecar) {
                // The result of the wait is ignored, since transcribeWaitingMeetings checks for
                // itself whether a model is ready.
                installer->sources_.ensureSidecarRunning();
                (void)installer->sources_.waitUntilAnswering(answerWaitSeconds);
            }
            installer->transcribeWaitingMeetings();
        });
}

// With a model ready the new meeting is not listed; the call only gives older waiting ones another
// chance. Otherwise the folder joins the list once.
void MeetingModelInstaller::noteRecordedMeeting(const fs::path& folder, const MeetingModelNeed& need) {
    if (need.kind == MeetingModelNeed::Kind::ready) {
        if (waitingCount() > 0) {
            transcribeWaitingInBackground(false);
        }
        return;
    }
    std::size_t count = 0;
    {
        std::lock_guard lock(waitingLock_);
        // Compared by last path component, so "/a/m1" and "/b/m1" count as the same meeting.
        bool listed = std::ranges::any_of(waiting_, [&](const fs::path& waiting) {
            return meetingFolderName(waiting) == meetingFolderName(folder);
        });
        if (!listed) {
            waiting_.push_back(folder);
        }
        count = waiting_.size();
    }
    Log::write("meeting model: «" + meetingFolderName(folder) + "» recorded without a whisper model - " +
               "its text will be made as soon as the model lands (waiting: " + std::to_string(count) + ")");
}

std::size_t MeetingModelInstaller::waitingCount() const {
    std::lock_guard lock(waitingLock_);
    return waiting_.size();
}

void MeetingModelInstaller::transcribeWaitingMeetings() {
    // Checked before the list is taken, so an early return leaves all the waiting meetings in
    // place.
    if (sources_.meetingRecording() || currentNeed().kind != MeetingModelNeed::Kind::ready) {
        return;
    }
    std::vector<fs::path> taken;
    {
        std::lock_guard lock(waitingLock_);
        // Takes the whole list in one step. The lock is then free during the long transcriptions,
        // and a second run at the same time cannot pick up the same folders.
        taken.swap(waiting_);
    }
    int made = 0;
    for (const auto& folder : taken) {
        // A recording may begin between two transcriptions. With three taken and a recording
        // started during the first, the second and third go back on the list for a later call as
        // long as it is still running.
        if (sources_.meetingRecording()) {
            std::lock_guard lock(waitingLock_);
            waiting_.push_back(folder);
            continue;
        }
        // Such folders leave the list for good: there is nothing to transcribe, or the text
        // already exists.
        if (!sources_.hasAudio(folder) || sources_.hasTranscript(folder)) {
            continue;
        }
        // The length is used only in the log line; the metadata is preferred over the estimate
        // from the microphone file.
        auto seconds = sources_.metaSeconds(folder);
        double length = seconds ? *seconds : sources_.micSeconds(folder);
        Log::write("meeting model: transcribing «" + meetingFolderName(folder) + "» (" +
                   std::to_string(static_cast<long long>(length)) + " s) - " +
                   "it was recorded while the model was still downloading");
        if (sources_.transcribe(folder)) {
            ++made;
        }
    }
    if (made > 0) {
        Log::write("meeting model: transcripts made after the model landed: " + std::to_string(made));
    }
}

} // namespace marlet
