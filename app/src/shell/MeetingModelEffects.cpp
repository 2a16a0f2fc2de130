// The live services of the meeting model installer: the catalogue, the Whisper server and the
// meeting store all sit above the models area, so they are wired here; a test gives its own.
#include "dictation/ModelChoice.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/MeetingRecovery.hpp"
#include "meetings/MeetingTranscriber.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/transcription/MeetingEngineRoute.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "recognition/ServerManager.hpp"

#include <algorithm>

namespace marlet {
namespace {

// An entry holds only some of a model's fields, while the server's check takes a full ModelChoice,
// so the model is looked up again by id. The result is a copy, or none when the catalogue has no
// such id.
std::optional<ModelChoice> catalogueChoice(const MeetingModelEntry& entry) {
    const auto& all = ModelChoice::all();
    auto found = std::ranges::find(all, entry.id, &ModelChoice::id);
    if (found == all.end()) {
        return std::nullopt;
    }
    return *found;
}

MeetingStore::Folder storedFolder(const std::filesystem::path& url) {
    return MeetingStore::Folder{url};
}

} // namespace

// The lambdas capture nothing and look up the shared objects when called, so filling this table
// reaches none of them.
MeetingModelInstaller::Sources MeetingModelInstaller::Sources::live() {
    return Sources{
        .catalogue =
            [] {
                std::vector<MeetingModelEntry> entries;
                for (const auto& model : ModelChoice::all()) {
                    // Models of other engines stay in the list with the last field false; they are
                    // marked here, not filtered out.
                    entries.push_back({model.id, model.filename, model.url, model.sha256,
                                       model.engine == ASREngine::whisper});
                }
                return entries;
            },
        .isDownloaded =
            [](const MeetingModelEntry& entry) {
                auto choice = catalogueChoice(entry);
                // An id that is not in the catalogue counts as not downloaded, and the server is
                // not asked about it.
                return choice && ServerManager::shared().isDownloaded(*choice);
            },
        .bridgeUsable = MeetingEngineRoute::canUseBridge,
        .modelsDir = [] { return std::filesystem::path(ServerManager::shared().modelsDir()); },
        .ensureSidecarRunning = [] { ServerManager::shared().ensureRunning(); },
        .waitUntilAnswering =
            [](double seconds) { return ServerManager::shared().waitUntilAnswering(seconds); },
        .meetingRecording = [] { return MeetingCapture::shared().isRecording(); },
        .firstRunModelPending = [] { return FirstRunVoiceModel::shared().isPending(); },
        .hasAudio = [](const std::filesystem::path& url) { return storedFolder(url).hasAudio(); },
        .hasTranscript = [](const std::filesystem::path& url) { return storedFolder(url).hasTranscript(); },
        .metaSeconds = [](const std::filesystem::path& url) -> std::optional<double> {
            auto meta = MeetingStore::readMeta(storedFolder(url));
            // Metadata that cannot be had gives no length at all, which the caller can tell apart
            // from a stored length of 0 seconds.
            if (!meta) {
                return std::nullopt;
            }
            return meta->seconds;
        },
        .micSeconds =
            [](const std::filesystem::path& url) {
                // This length comes from the microphone's WAV file, not from the metadata that
                // metaSeconds reads.
                return MeetingTranscriber::wavSeconds(storedFolder(url).micURL());
            },
        .transcribe =
            [](const std::filesystem::path& url) {
                // The installer knows a meeting only by its folder, so the session is rebuilt from
                // it first. Only whether the transcription gave a value is passed on; the value
                // itself is dropped here.
                auto session = MeetingRecovery::session(storedFolder(url));
                return MeetingTranscriber::transcribeSession(session).has_value();
            },
    };
}

} // namespace marlet
