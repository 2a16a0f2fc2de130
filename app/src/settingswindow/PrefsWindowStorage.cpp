// The listing of stored speech models and dictation recordings: built on the main thread, measured
// in the background, and applied only when no later listing started meanwhile.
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

#include <algorithm>

namespace marlet {
namespace {

std::optional<ModelChoice> catalogueEntry(const std::string& id) {
    const auto& all = ModelChoice::all();
    auto found = std::ranges::find_if(all, [&](const ModelChoice& model) { return model.id == id; });
    return found == all.end() ? std::nullopt : std::optional(*found);
}

} // namespace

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
        std::optional<ModelChoice> entry = catalogueEntry(model.id);
        return entry && server.isDownloaded(*entry);
    };
    sources.sherpaModelFolder =
        [&server](const RecognitionStorage::CatalogueModel& model) -> std::optional<std::filesystem::path> {
        std::optional<ModelChoice> entry = catalogueEntry(model.id);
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
    if (state_.modelStorageLoading.get()) {
        return;
    }
    const std::int64_t generation = ++storageGeneration_;
    // While a download or an install runs every row counts as busy, so none can be deleted.
    const bool busy = !state_.modelsEnabled.get() || state_.nativePilotBusy.get();
    std::vector<RecognitionStorage::Item> items = RecognitionStorage::items(busy, services_.storageSources());
    std::vector<std::string> history = DictationHistory::items();
    state_.modelStorageLoading.set(true);
    platform::DispatchQueue::global(platform::QualityOfService::utility)
        .async(
            [this, alive = lifetime(), generation, items = std::move(items), history = std::move(history)] {
                std::vector<RecognitionStorage::Item> measured = RecognitionStorage::withSizes(items);
                RecognitionStorage::AudioUsage usage = RecognitionStorage::audioUsage(
                    Recordings::folderPath(), RecordingHold::recordingFolder(), history);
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
    if (generation != storageGeneration_) {
        return;
    }
    state_.modelStorageItems.set(std::move(items));
    state_.dictationStorage.set(usage);
    state_.modelStorageLoading.set(false);
}

} // namespace marlet
