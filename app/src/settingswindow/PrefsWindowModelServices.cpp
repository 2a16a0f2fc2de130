// What the model actions of the settings window use of the recognition services, the model panels
// and the installers, as the running app has them.
#include "design/MarletDialog.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SherpaEngine.hpp"
#include "settings/models/DictationModelChoicePanel.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

// Builds the table of callables through which the settings window reaches the model server, the
// model panels, the downloader and the installers. Each entry forwards to a shared instance or a
// static function. The lambdas capture nothing, so a shared instance is looked up when an entry is
// called, not when the table is built. Callbacks handed to an entry are moved on to the service
// that will run them, and results that come later arrive through those callbacks.
PrefsWindow::ModelServices PrefsWindow::ModelServices::live() {
    // Designated initializers have to follow the order in which the struct declares its fields, so
    // a new entry belongs at the place its field has there.
    return {
        .isUsable = [](const ModelChoice& model) { return ServerManager::isUsable(model); },
        .isInstalled = [](const ModelChoice& model) { return ServerManager::shared().isInstalled(model); },
        .isDownloaded = [](const ModelChoice& model) { return ServerManager::shared().isDownloaded(model); },
        .modelsDir = [] { return std::filesystem::path(ServerManager::shared().modelsDir()); },
        .modelFile =
            [](const ModelChoice& model) {
                // Only joins the path and never looks at the disk, so a returned path does not
                // mean that the file exists.
                return std::filesystem::path(ServerManager::shared().modelsDir()) / model.filename;
            },
        .start = [](const ModelChoice& model) { ServerManager::shared().start(model); },
        .checkSelectedReady =
            [](std::function<void(bool)> done) {
                ServerManager::shared().checkSelectedReady(std::move(done));
            },
        .sherpaRuntimeLoaded = [] { return SherpaEngine::isAvailable(); },
        .ask =
            [](ModelQuestion question, std::shared_ptr<platform::Window> anchor) {
                // The question is taken by value so that its two callbacks can be moved out.
                // Accept goes in before decline, and this order decides which answer each button
                // gives.
                DictationModelChoicePanel::shared().showPlate(
                    question.title, question.lines, question.primary, question.secondary, std::move(anchor),
                    std::move(question.accept), std::move(question.decline));
            },
        .offerDownload =
            [](const std::string& language, const InterfaceText& text,
               std::shared_ptr<platform::Window> anchor, std::function<void()> onReady) {
                MeetingModelWindow::shared().offerForDictation(language, text, std::move(anchor),
                                                               std::move(onReady));
            },
        .download =
            [](ModelDownload request) {
                // A new downloader is made for each request, and its callbacks are set before
                // start, so no early event can find them unset.
                auto downloader = std::make_shared<Downloader>();
                downloader->onProgress = std::move(request.progress);
                downloader->onVerifying = std::move(request.verifying);
                downloader->onDone = std::move(request.done);
                downloader->start(request.url, request.destination, request.sha256, request.minimumBytes);
                // The caller receives a share of the ownership; this entry keeps no pointer of its
                // own after it returns.
                return downloader;
            },
        .installArchive =
            [](const std::filesystem::path& archive, const std::filesystem::path& folder,
               const ModelChoice& model) { return SherpaEngine::installArchive(archive, folder, model); },
        .notice =
            [](const MarletDialogSpecification& dialog, std::shared_ptr<platform::Window> over) {
                (void)MarletDialog::run(dialog, std::move(over));
            },
        .streamingReadiness = NativePilotAssets::readiness,
        .streamingInstallRunning = [] { return NativePilotModelInstaller::shared().isRunning(); },
        .installStreamingModel =
            [](Downloader::Progress progress, NativePilotModelInstaller::Completion done) {
                NativePilotModelInstaller::shared().install(std::move(progress), std::move(done));
            },
        .launchWorker = [] { NativePilot::shared().launchWorker(); },
        .revealFiles =
            [](std::vector<std::string> files) {
                platform::Desktop::current().workspace().activateFileViewerSelecting(std::move(files));
            },
    };
}

} // namespace marlet
