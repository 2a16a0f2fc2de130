/*
 * Runs one model download at a time and then writes the manifest without which
 * NativePilotAssets::readiness() would not accept the file. A request first passes checks of the
 * runtime and the folder, and a failure there goes straight to the completion without marking the
 * installer as running. After that a Downloader does the work, and its done callback clears the
 * state, records the model and reports the outcome.
 */
#include "models/NativePilotModelInstaller.hpp"

#include "common/Log.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Files;

void removeModelFiles() {
    (void)Files::remove(NativePilotAssets::modelURL());
    (void)Files::remove(NativePilotAssets::manifestURL());
}

} // namespace

NativePilotModelInstaller& NativePilotModelInstaller::shared() {
    return platform::Platform::current().shared<NativePilotModelInstaller>();
}

void NativePilotModelInstaller::install(Downloader::Progress progress, Completion completion) {
    if (running_) {
        return;
    }
    // Without the runtime the model could not be used, so nothing is fetched. The completion then
    // runs before install() returns.
    if (NativePilotAssets::readiness() == NativePilotAssetReadiness::runtimeMissing) {
        Log::write("Native pilot model installation failed: this build has no streaming runtime");
        completion(TableText{"prefs.nativePilot.runtimeMissing",
                             "This Marlet build does not contain the streaming runtime."});
        return;
    }
    if (auto made = Files::createPrivateFolder(NativePilotAssets::folderURL()); !made) {
        const DownloadFailure failure{DownloadFailure::Kind::notSaved,
                                      "could not create the model directory: " + made.error().message()};
        Log::write("Native pilot model installation failed: " + failure.logLine());
        completion(failure.text());
        return;
    }
    // An installed model stays until a verified download replaces it.
    NativePilotArtifact artifact = NativePilotAssets::artifact();
    downloader_ = std::make_shared<Downloader>();
    // Set before start(), so that a done callback arriving during that call would not have its
    // reset overwritten.
    running_ = true;
    downloader_->onProgress = progress;
    // While the file is verified, progress stands at the full expected size and 1.0. Only the byte
    // count is captured, not the whole artifact.
    downloader_->onVerifying = [progress, bytes = artifact.bytes] {
        if (progress) {
            progress(bytes, bytes, 1.0);
        }
    };
    // The installer owns the downloader, which holds this callback, so a strong pointer here would
    // make a cycle. If the installer is gone by then, the completion is not called.
    downloader_->onDone = [weak = weak_from_this(), completion](bool ok,
                                                                std::optional<DownloadFailure> failure) {
        if (auto installer = weak.lock()) {
            installer->finished(ok, failure, completion);
        }
    };
    downloader_->start(NativePilotAssets::artifactURL(), NativePilotAssets::modelURL(), artifact.sha256,
                       artifact.minimumBytes, false, artifact.bytes);
}

void NativePilotModelInstaller::finished(bool ok, const std::optional<DownloadFailure>& failure,
                                         const Completion& completion) {
    downloader_.reset();
    // Cleared before the completion runs, so a completion that calls install() again is not turned
    // away.
    running_ = false;
    // A failed download that brings no details gets a default DownloadFailure; passing on the
    // empty value would read as success.
    const std::optional<DownloadFailure> why =
        ok ? recordVerifiedModel() : failure.value_or(DownloadFailure{});
    Log::write(why ? "Native pilot model installation failed: " + why->logLine()
                   : "Native pilot model installed and verified");
    completion(why ? std::optional(why->text()) : std::nullopt);
}

std::optional<DownloadFailure> NativePilotModelInstaller::recordVerifiedModel() {
    NativePilotArtifact artifact = NativePilotAssets::artifact();
    std::error_code error;
    auto size = fs::file_size(NativePilotAssets::modelURL(), error);
    // The manifest vouches for the file from here on, so the size is compared once more before it
    // is written.
    if (error || static_cast<std::int64_t>(size) != artifact.bytes) {
        return DownloadFailure{DownloadFailure::Kind::damaged, "the model's size changed after verification"};
    }
    platform::Json manifest = {
        {"bytes", artifact.bytes}, {"sha256", artifact.sha256}, {"source", NativePilotAssets::artifactURL()}};
    auto written = Files::writeAtomically(NativePilotAssets::manifestURL(), platform::dumpJson(manifest));
    // The mode is changed only after the manifest was written. Otherwise an empty success stands
    // in, and the message below takes its cause from the write.
    auto locked = written ? Files::setMode(NativePilotAssets::modelURL(), Files::privateFileMode)
                          : platform::FileResult<void>();
    if (!written || !locked) {
        // If either step fails, model and manifest both go, so that no half-recorded pair is left
        // behind.
        removeModelFiles();
        return DownloadFailure{DownloadFailure::Kind::notPlaced,
                               "could not record the verified model: " +
                                   (written ? locked.error().message() : written.error().message())};
    }
    return std::nullopt;
}

} // namespace marlet
