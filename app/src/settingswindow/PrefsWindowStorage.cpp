// The listing of stored speech models and dictation recordings: built on the main thread, measured
// in the background, and applied only when no later listing started meanwhile; a stored model's
// deletion and the recordings shown in the file viewer.
#include "common/V4Text.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/ModelChoice.hpp"
#include "dictation/RecordingHold.hpp"
#include "dictation/Recordings.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SherpaEngine.hpp"
#include "settingswindow/PrefsWindow.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace marlet {
namespace {

// Only the person's own recordings: the temporary folder is shared with every user and program, so
// a link or another user's file there is never shown.
bool isOwnRegularRecording(const std::filesystem::path& file) {
    // lstat looks at the entry itself, so a symbolic link fails the regular-file test even when it
    // points to a recording. A file that vanished since the folder was read makes lstat fail and
    // is left out too.
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// The recorder's capture files and the held recordings.
constexpr std::string_view recordingCapturePrefix = "marlet_rec_";

bool isTemporaryRecordingName(std::string_view name) {
    return name.starts_with(recordingCapturePrefix) || name.starts_with(RecordingHold::prefix);
}

} // namespace

// Gathers what the listing needs from the live owners. The closures refer to the shared server
// manager and to nothing local, so the result can be used after this call returns.
RecognitionStorage::Sources PrefsWindow::liveStorageSources() {
    ServerManager& server = ServerManager::shared();
    RecognitionStorage::Sources sources;
    for (const ModelChoice& model : ModelChoice::all()) {
        sources.catalogue.push_back(
            {model.id, model.filename, model.menuTitle, model.engine == ASREngine::sherpa});
    }
    sources.modelsDir = server.modelsDir();
    sources.selectedID = ModelChoice::selectedID();
    sources.workerFinal = DictationFinalRoute::usesBridge();
    sources.whisperActiveModelID = server.servedWhisperModelID();
    sources.isDownloaded = [&server](const RecognitionStorage::CatalogueModel& model) {
        // The model is looked up again by its id on each call; an id the catalogue doesn't know
        // counts as not downloaded.
        std::optional<ModelChoice> entry = catalogueEntry(model.id);
        return entry && server.isDownloaded(*entry);
    };
    sources.sherpaModelFolder =
        [&server](const RecognitionStorage::CatalogueModel& model) -> std::optional<std::filesystem::path> {
        std::optional<ModelChoice> entry = catalogueEntry(model.id);
        // Empty either when the id is unknown or when the server manager has no folder for the
        // model; callers can't tell the two apart.
        std::optional<std::string> folder = entry ? server.sherpaModelFolder(*entry) : std::nullopt;
        return folder ? std::optional<std::filesystem::path>(*folder) : std::nullopt;
    };
    sources.sherpaFilesPresent = [](const std::filesystem::path& folder) {
        return SherpaEngine::filesPresent(folder.string());
    };
    sources.nativePilotCanRun = NativePilot::canRun();
    sources.workerEngine = NativePilotEngine::parakeet;
    sources.sherpaLibraryAvailable = SherpaEngine::isAvailable();
    return sources;
}

void PrefsWindow::refreshModelStorage() {
    // One listing is measured at a time: a call made while one is loading is dropped, not queued.
    if (state_.modelStorageLoading.get()) {
        return;
    }
    // The number travels with the background work and comes back to storageMeasured, which
    // compares it with the newest one.
    const std::int64_t generation = ++storageGeneration_;
    // While a download or an install runs every row counts as busy, so none can be deleted.
    const bool busy = !state_.modelsEnabled.get() || state_.nativePilotBusy.get();
    // The items and the history are collected before leaving the main thread, since they depend on
    // page state and services; the background job gets its own copies.
    std::vector<RecognitionStorage::Item> items = RecognitionStorage::items(busy, services_.storageSources());
    std::vector<std::string> history = DictationHistory::items();
    state_.modelStorageLoading.set(true);
    platform::DispatchQueue::global(platform::QualityOfService::utility)
        .async(
            [this, alive = lifetime(), generation, items = std::move(items), history = std::move(history)] {
                // Measuring sizes reads the disk, which is why it is kept off the main thread.
                std::vector<RecognitionStorage::Item> measured = RecognitionStorage::withSizes(items);
                RecognitionStorage::AudioUsage usage = RecognitionStorage::audioUsage(
                    Recordings::folderPath(), RecordingHold::recordingFolder(), history);
                // The lifetime token is passed through the background job untouched and locked on
                // the main thread, right before the window is used. The lambda is mutable so that
                // the measured list can be moved out of it.
                platform::DispatchQueue::main().async(
                    [this, alive, generation, measured = std::move(measured), usage]() mutable {
                        if (alive.lock()) {
                            storageMeasured(generation, std::move(measured), usage);
                        }
                    });
            });
}

void PrefsWindow::storageMeasured(std::int64_t generation, std::vector<RecognitionStorage::Item> items,
                                  RecognitionStorage::AudioUsage usage) {
    // For example, a result numbered 5 arriving when the counter is at 6 is dropped whole, and the
    // loading flag is left for listing 6 to clear.
    if (generation != storageGeneration_) {
        return;
    }
    state_.modelStorageItems.set(std::move(items));
    state_.dictationStorage.set(usage);
    state_.modelStorageLoading.set(false);
}

void PrefsWindow::deleteStoredModel(const std::string& id) {
    // While a catalogue download runs every row counts as busy, as in the listing.
    const bool busy = !state_.modelsEnabled.get() || state_.nativePilotBusy.get();
    // The list is built and measured afresh instead of taken from the page, so the deletion is
    // judged by what is in use now and not when the page was last drawn.
    const std::vector<RecognitionStorage::Item> items =
        RecognitionStorage::withSizes(RecognitionStorage::items(busy, services_.storageSources()));
    // On a refusal the error is set and the listing started again, as the rows on the page may be
    // out of date.
    if (!RecognitionStorage::deleteItem(id, items)) {
        state_.modelStorageError.set(
            V4Text("Could not delete the model. It may now be in use or the file may be unavailable."));
        refreshModelStorage();
        return;
    }
    state_.modelStorageError.set(InterfaceText());
    // The models menu is told separately, because reloadState is a call on this window.
    platform::NotificationCenter::defaultCenter().post(std::string(modelMenuNeedsUpdate));
    reloadState();
}

void PrefsWindow::revealSavedAudio(bool temporary) {
    // The temporary folder holds captures and held recordings; the other one holds the saved
    // recordings.
    const std::filesystem::path folder =
        temporary ? RecordingHold::recordingFolder() : std::filesystem::path(Recordings::folderPath());
    std::vector<std::string> files;
    std::error_code error;
    // The error_code forms don't throw: a missing folder gives no entries, and an error midway
    // ends the loop with the files found so far kept.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        // The comparison is case-sensitive, so "a.wav" passes and "a.WAV" is skipped.
        if (path.extension() != ".wav") {
            continue;
        }
        // In the temporary folder a file must have one of the recorder's prefixes and be the
        // user's own regular file. The name is tested first, which saves an lstat on unrelated
        // files. The saved folder is filtered by extension alone.
        if (temporary &&
            !(isTemporaryRecordingName(path.filename().string()) && isOwnRegularRecording(path))) {
            continue;
        }
        files.push_back(path.string());
    }
    // With nothing found, the file viewer is not opened.
    if (!files.empty()) {
        services_.models.revealFiles(std::move(files));
    }
}

} // namespace marlet
