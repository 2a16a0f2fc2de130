/*
 * Fetches the model archive and drives it to an installed, deferred or refused end. install checks
 * the preconditions and creates one Installation; attempt starts a download, handleFetch sorts its
 * result into unpacking, waiting, retrying or refusing, and finish clears the state and calls the
 * completion. The current Installation pointer serves as a token: callbacks carry their own copy
 * and are ignored once it no longer matches. The members have no lock, so callbacks return to the
 * main queue before touching them, and install has to be called there too.
 */
#include "meetings/voices/VoiceSplitterInstaller.hpp"

#include "common/Log.hpp"
#include "common/StringFormat.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/MeetingDiarize.hpp"
#include "meetings/voices/VoiceSplitterLedger.hpp"
#include "models/Downloader.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet {

namespace fs = std::filesystem;
using platform::DispatchQueue;
using FetchKind = VoiceSplitterInstaller::FetchResult::Kind;

// Everything one run needs, kept alive by the callbacks that hold it, so a late callback can still
// read it after the installer has moved on.
struct VoiceSplitterInstaller::Installation {
    std::string reason;
    VoiceSplitterArtifact artifact;
    fs::path support;
    VoiceSplitterManifest::Files files;
    // Not owned: the defaults passed to install have to outlive the run, as refusals and successes
    // are written through this pointer later.
    platform::Defaults* defaults;
    Dependencies dependencies;
    fs::path destination;
    double attemptStart = 0;
};

// The pointer is allocated once and not deleted, so no destructor runs for it at exit while queued
// work may still use the installer.
const std::shared_ptr<VoiceSplitterInstaller>& VoiceSplitterInstaller::shared() {
    static const auto* installer =
        new std::shared_ptr<VoiceSplitterInstaller>(std::make_shared<VoiceSplitterInstaller>());
    return *installer;
}

// Logs a reason once in a row: repeated calls with the same obstacle stay quiet until the reason
// changes or a run starts and resets it.
void VoiceSplitterInstaller::sayDeferred(const std::string& reason) {
    if (saidDeferred_ == reason) {
        return;
    }
    saidDeferred_ = reason;
    Log::write("voice splitter: deferred: " + reason);
}

// Looks at the HTTP status before the transport error, and 0 stands for no answer at all. The size
// and checksum flags count only with status 200.
VoiceSplitterInstaller::FetchResult
VoiceSplitterInstaller::classify(std::int64_t httpStatus,
                                 const std::optional<platform::Http::Error>& transportError, bool sizeRefused,
                                 bool checksumRefused) {
    // Both answers mean waiting, not refusal: nothing goes into the ledger, so a later call may
    // ask again without a delay.
    if (httpStatus == 403 || httpStatus == 404) {
        return {FetchKind::wait, "the archive is not published yet (HTTP " + std::to_string(httpStatus) + ")",
                false};
    }
    if (httpStatus == 200) {
        if (sizeRefused) {
            return {FetchKind::refused, "the server's file is not the pinned size"};
        }
        if (checksumRefused) {
            return {FetchKind::refused, "the downloaded file is not the pinned archive"};
        }
        // Status 200 with neither flag set leaves a local storage problem, which is worth another
        // try.
        return {FetchKind::retry, "the archive arrived but could not be stored"};
    }
    if (httpStatus != 0) {
        return {FetchKind::retry, "the server answered HTTP " + std::to_string(httpStatus)};
    }
    if (!transportError) {
        return {FetchKind::retry, "the download failed"};
    }
    return {FetchKind::retry,
            "the network did not deliver it (URLError " + std::to_string(transportError->number()) + ")"};
}

void VoiceSplitterInstaller::install(const std::string& reason, const VoiceSplitterArtifact& artifact,
                                     const fs::path& support, const VoiceSplitterManifest::Files& files,
                                     std::optional<bool> force, bool supportedSystem,
                                     platform::Defaults& defaults, Dependencies dependencies) {
    if (!defaults.boolValue(MeetingDiarize::enabledKey).value_or(true)) {
        return;
    }
    // Without `force`, the run needs the tool in the bundle and no installed models. True skips
    // both conditions; false ends the call at the next check.
    if (!force && (!MeetingDiarize::toolInBundle(MeetingDiarize::bundleURL()) ||
                   VoiceSplitter::installedModels(artifact, support))) {
        return;
    }
    // A call made while a run is going is dropped, not queued.
    if (force == false || isRunning()) {
        return;
    }
    if (!supportedSystem) {
        cannotComeNow_ = true;
        return sayDeferred("this system is older than macOS 14");
    }
    const auto address = artifact.downloadAddress();
    // Checked before any folder is made or request sent, so a build without a pinned archive
    // leaves the disk and the network alone.
    if (!artifact.isPinned() || !(address.starts_with("https://") || address.starts_with("http://"))) {
        cannotComeNow_ = true;
        return sayDeferred("no archive is pinned in this build");
    }
    if (!VoiceSplitter::isUsableDirectory(support)) {
        cannotComeNow_ = true;
        return sayDeferred("the splitter's directory is not a directory; nothing is touched");
    }
    const auto now = platform::Clock::active().now();
    if (auto notBefore = VoiceSplitterLedger{defaults}.notBefore(artifact.version, now)) {
        cannotComeNow_ = true;
        // The hours are at least 1: with 1800 s left the quotient is 0.5 and the text says 1 h,
        // with 10800 s it says 3 h.
        return sayDeferred(formatString("this archive was refused earlier; the next attempt is in %.0f h",
                                        {std::max((*notBefore - now) / 3600, 1.0)}));
    }
    if (!dependencies.freeSpace) {
        dependencies.freeSpace = VoiceSplitter::freeBytes;
    }
    // An unknown amount becomes -1, which is below the reserve, so the run is put off rather than
    // risked. Unlike the obstacles above, this one leaves cannotComeNow_ as it was.
    auto free = dependencies.freeSpace(support).value_or(-1);
    if (free < VoiceSplitter::reservedFreeBytes) {
        return sayDeferred(std::to_string(free) + " bytes free, " +
                           std::to_string(VoiceSplitter::reservedFreeBytes) + " are kept for the recording");
    }
    if (!platform::Files::createPrivateFolder(support)) {
        return sayDeferred("the splitter's directory cannot be created");
    }
    if (!dependencies.recording) {
        dependencies.recording = dependencies.assumeRecording
                                     ? std::function<bool()>([] { return true; })
                                     : [] { return MeetingCapture::shared().isRecording(); };
    }
    if (!dependencies.scheduler) {
        dependencies.scheduler = [](double delay, std::function<void()> action) {
            DispatchQueue::main().asyncAfter(delay, std::move(action));
        };
    }
    // From here the run counts as started, so the traces of earlier obstacles are cleared and the
    // same reason can be logged again later.
    cannotComeNow_ = false;
    lastFailure_.reset();
    saidDeferred_.reset();
    installation_ = std::make_shared<Installation>(Installation{reason, artifact, support, files, &defaults,
                                                                std::move(dependencies),
                                                                support / artifact.archiveName()});
    attempt(installation_, 1);
}

// `n` counts from 1 and is passed along through the callbacks; it picks the retry delay and
// appears in the log.
void VoiceSplitterInstaller::attempt(const std::shared_ptr<Installation>& installation, int n) {
    const auto& artifact = installation->artifact;
    Log::write("voice splitter: download started (" + installation->reason + ", attempt " +
               std::to_string(n) + ", " + std::to_string(artifact.bytes) + " bytes, " +
               artifact.archiveName() + ")");
    installation->attemptStart = platform::Clock::active().uptime();
    std::weak_ptr<VoiceSplitterInstaller> weak = weak_from_this();
    // May be called from any thread, as it moves to the main queue first. It holds the installer
    // weakly, so a pending download does not keep it alive, but the installation strongly.
    auto done = [weak, installation, n](FetchResult result) {
        DispatchQueue::main().async([weak, installation, n, result] {
            if (auto self = weak.lock()) {
                self->handleFetch(installation, n, result);
            }
        });
    };
    if (installation->dependencies.fetcher) {
        installation->dependencies.fetcher(artifact.downloadAddress(), installation->destination, artifact,
                                           done);
        return;
    }
    downloader_ = std::make_shared<Downloader>();
    // The downloader owns onDone, so a strong capture would form a cycle and keep it alive for
    // good.
    std::weak_ptr<Downloader> download = downloader_;
    downloader_->onDone = [download, done](bool ok, std::optional<DownloadFailure>) {
        auto self = download.lock();
        if (ok) {
            done({FetchKind::ok, {}});
        } else if (self) {
            done(classify(self->httpStatus(), self->transportError(), self->sizeRefused(),
                          self->checksumRefused()));
        }
    };
    downloader_->start(artifact.downloadAddress(), installation->destination, artifact.sha256,
                       VoiceSplitter::minimumDownloadBytes, true, artifact.bytes);
}

void VoiceSplitterInstaller::handleFetch(const std::shared_ptr<Installation>& installation, int n,
                                         const FetchResult& result) {
    // Drops a result that arrives after its run was finished or replaced by another.
    if (installation != installation_) {
        return;
    }
    switch (result.kind) {
    case FetchKind::ok: {
        std::weak_ptr<VoiceSplitterInstaller> weak = weak_from_this();
        // installArchive blocks on tar and hashes files, so it must stay off the main queue.
        DispatchQueue::global(platform::QualityOfService::utility).async([weak, installation] {
            // Measured again because the archive itself has taken space: 550000000 bytes free
            // before a download of 18911943 leave 531088057, below the reserve of 536870912. The
            // archive is then deleted and the run ends as failed, not refused.
            auto free = installation->dependencies.freeSpace(installation->support).value_or(-1);
            VoiceSplitter::InstallResult installed{VoiceSplitter::InstallResult::Kind::failed,
                                                   std::to_string(free) + " bytes free, nothing is unpacked"};
            if (free < VoiceSplitter::reservedFreeBytes) {
                VoiceSplitter::removeQuietly(installation->destination);
            } else {
                installed = VoiceSplitter::installArchive(installation->destination, installation->artifact,
                                                          installation->support, installation->files);
            }
            DispatchQueue::main().async([weak, installation, installed] {
                if (auto self = weak.lock()) {
                    self->finishInstall(installation, installed);
                }
            });
        });
        return;
    }
    case FetchKind::wait:
        cannotComeNow_ = result.cannotCome;
        Log::write("voice splitter: deferred: " + result.reason);
        return finish(installation, result.reason);
    case FetchKind::retry: {
        const auto& recording = installation->dependencies.recording;
        // With k delays there are at most k + 1 attempts: attempt 1 waits for the first delay, and
        // a failure of attempt k + 1 ends the run. Retries also need a recording in progress.
        if (n <= static_cast<int>(retryDelays.size()) && recording()) {
            const double delay = retryDelays[static_cast<std::size_t>(n - 1)];
            Log::write(formatString("voice splitter: deferred: %@; attempt %d in %.0f s",
                                    {result.reason, std::int64_t{n + 1}, delay}));
            std::weak_ptr<VoiceSplitterInstaller> weak = weak_from_this();
            installation->dependencies.scheduler(delay, [weak, installation, n, reason = result.reason] {
                auto self = weak.lock();
                // The run may have ended during the delay, and an old timer must not start a
                // download for a newer one.
                if (!self || self->installation_ != installation) {
                    return;
                }
                // Asked again because the recording may have stopped during the delay; the run
                // then ends with the reason of the last failure.
                if (installation->dependencies.recording()) {
                    return self->attempt(installation, n + 1);
                }
                Log::write("voice splitter: deferred: the recording ended before attempt " +
                           std::to_string(n + 1) + "; the next meeting start tries again");
                self->finish(installation, reason);
            });
            return;
        }
        Log::write("voice splitter: deferred: " + result.reason + "; the next meeting start tries again");
        return finish(installation, result.reason);
    }
    case FetchKind::refused:
        // The rejected file is deleted here because installArchive, which removes the archive
        // itself, was not reached on this path.
        VoiceSplitter::removeQuietly(installation->destination);
        return refuse(installation, result.reason);
    }
}

void VoiceSplitterInstaller::finishInstall(const std::shared_ptr<Installation>& installation,
                                           const VoiceSplitter::InstallResult& result) {
    if (installation != installation_) {
        return;
    }
    switch (result.kind) {
    case VoiceSplitter::InstallResult::Kind::installed:
        // A success wipes the recorded refusals, so they no longer hold back a later install.
        VoiceSplitterLedger{*installation->defaults}.clear();
        Log::write(formatString("voice splitter: download done %lld bytes in %.1f s (%@)",
                                {installation->artifact.bytes,
                                 platform::Clock::active().uptime() - installation->attemptStart,
                                 installation->artifact.version}));
        return finish(installation, std::nullopt);
    // A local problem is not recorded in the ledger, so the next call is not held back.
    case VoiceSplitter::InstallResult::Kind::failed:
        Log::write("voice splitter: deferred: " + result.reason);
        return finish(installation, result.reason);
    case VoiceSplitter::InstallResult::Kind::refused:
        return refuse(installation, result.reason);
    }
}

void VoiceSplitterInstaller::refuse(const std::shared_ptr<Installation>& installation,
                                    const std::string& reason) {
    // Recorded under the version, so notBefore can hold back the same archive in later calls to
    // install.
    VoiceSplitterLedger{*installation->defaults}.recordRefusal(installation->artifact.version,
                                                               platform::Clock::active().now());
    cannotComeNow_ = true;
    Log::write("voice splitter: refused: " + reason);
    finish(installation, reason);
}

// Ends a run; no value in `failure` means success. The caller has to pass its own shared_ptr, not
// installation_: the reset would empty that one before the completion is read from it.
void VoiceSplitterInstaller::finish(const std::shared_ptr<Installation>& installation,
                                    std::optional<std::string> failure) {
    installation_.reset();
    downloader_.reset();
    lastFailure_ = failure;
    // Called last, when the members are already cleared, so a completion can call install again.
    // lastFailure_ was copied before, as the move here empties `failure` of its text.
    if (installation->dependencies.completion) {
        installation->dependencies.completion(std::move(failure));
    }
}

} // namespace marlet
