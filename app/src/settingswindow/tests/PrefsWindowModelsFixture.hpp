/*
 * Builds a settings controller whose model services are lambdas over the fixture's own fields.
 * Questions about state read a field at the moment of the call, so a test can change the answer
 * after the controller exists. Requests are appended to vectors in the order they arrive, and the
 * callbacks that come with them are kept until the test calls them. Nothing is downloaded,
 * unpacked or launched here.
 */
#pragma once

#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet::testing {

// The settings controller over recognition services, model panels and installers played by the test:
// which models are usable, installed or on disk, and every question, offer, transfer, notice, start
// and readiness check the controller asks for, kept for the test to answer.
class PrefsWindowModelsTest : public PrefsWindowTest {
protected:
    // The text is resolved when the offer arrives, so it keeps the wording of that moment even if
    // the interface language changes later. The test calls onReady itself to play a finished
    // download.
    struct Offer {
        std::string language;
        std::string text;
        std::function<void()> onReady;
    };
    // Both callbacks of one installation, held so that the test can report progress and then
    // completion in its own time.
    struct Install {
        Downloader::Progress progress;
        NativePilotModelInstaller::Completion done;
    };

    // The base fixture has already made a controller; this replaces it with one over the services
    // below. The fields of this class are initialised before the body runs, so the lambdas never
    // meet an unbuilt set or vector.
    PrefsWindowModelsTest() { controller = std::make_unique<PrefsWindow>(withModels()); }

    // Starts from the base fixture's services and replaces only the models group, so everything
    // else behaves as in the plain fixture. The lambdas hold this, so the controller must not call
    // them once the fixture is gone.
    PrefsWindow::Services withModels() {
        PrefsWindow::Services all = services();
        all.models = {
            .isUsable = [this](const ModelChoice& model) { return usable.contains(model.id); },
            .isInstalled = [this](const ModelChoice& model) { return installed.contains(model.id); },
            .isDownloaded = [this](const ModelChoice& model) { return downloaded.contains(model.id); },
            .modelsDir = [this] { return models; },
            .modelFile = [this](const ModelChoice& model) { return models / model.filename; },
            .start = [this](const ModelChoice& model) { started.push_back(model.id); },
            .checkSelectedReady =
                [this](std::function<void(bool)> done) { readyChecks.push_back(std::move(done)); },
            .sherpaRuntimeLoaded = [this] { return sherpaLoaded; },
            .ask = [this](PrefsWindow::ModelQuestion question,
                          std::shared_ptr<platform::Window>) { questions.push_back(std::move(question)); },
            .offerDownload =
                [this](const std::string& language, const InterfaceText& text,
                       std::shared_ptr<platform::Window>, std::function<void()> onReady) {
                    offers.push_back({language, text.resolved(), std::move(onReady)});
                },
            .download =
                [this](PrefsWindow::ModelDownload request) {
                    downloads.push_back(std::move(request));
                    // An empty pointer, as no transfer exists; the test plays the download through
                    // the request kept above.
                    return std::shared_ptr<Downloader>();
                },
            .installArchive =
                [this](const std::filesystem::path& archive, const std::filesystem::path& folder,
                       const ModelChoice&) {
                    // Only the two paths are noted and no file is written. The result is whatever
                    // archiveError holds at the call, so set it before the step that installs.
                    unpacked.push_back({archive, folder});
                    return archiveError;
                },
            .notice = [this](const MarletDialogSpecification& dialog,
                             std::shared_ptr<platform::Window>) { notices.push_back(dialog); },
            .streamingReadiness = [this] { return readiness; },
            .streamingInstallRunning = [this] { return installRunning; },
            .installStreamingModel =
                [this](Downloader::Progress progress, NativePilotModelInstaller::Completion done) {
                    // Set as soon as an installation is asked for. Nothing in this fixture sets it
                    // back, so a test that plays the completion and needs the installer idle must
                    // clear it itself.
                    installRunning = true;
                    installs.push_back({std::move(progress), std::move(done)});
                },
            .launchWorker = [this] { ++workerLaunches; },
            .revealFiles = [this](std::vector<std::string> files) { revealed.push_back(std::move(files)); },
        };
        return all;
    }
    // The pending readiness check answered.
    void answerReadiness(std::size_t index, bool ready) {
        // Stops a wrong index from reading past the vector. The assertion returns from this helper
        // only, so the calling test goes on after the failure.
        ASSERT_LT(index, readyChecks.size());
        // The answered check stays in the vector, so later indexes do not shift and an earlier
        // check can be answered after a later one.
        readyChecks[index](ready);
    }

    // These three sets hold model ids and start empty: no model is usable, installed or downloaded
    // until a test adds it. They are independent, so a model may be in one and not in the others.
    std::set<std::string> usable;
    std::set<std::string> installed;
    std::set<std::string> downloaded;
    // Ids in the order of the starts, repeats included, so a model started twice shows twice.
    std::vector<std::string> started;
    std::vector<std::function<void(bool)>> readyChecks;
    bool sherpaLoaded = true;
    std::vector<PrefsWindow::ModelQuestion> questions;
    std::vector<Offer> offers;
    std::vector<PrefsWindow::ModelDownload> downloads;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> unpacked;
    // Empty by default, which makes installArchive return no error text.
    std::optional<std::string> archiveError;
    std::vector<MarletDialogSpecification> notices;
    NativePilotAssetReadiness readiness = NativePilotAssetReadiness::modelMissing;
    std::vector<Install> installs;
    bool installRunning = false;
    int workerLaunches = 0;
    // One inner list for each request, so the outer size counts how often the viewer was asked to
    // open.
    std::vector<std::vector<std::string>> revealed;
};

} // namespace marlet::testing
