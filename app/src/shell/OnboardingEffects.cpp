// The live effects of the first-run model and the practice dictation. Both show in the status item
// the shell keeps (the model line, the indicators), so they are wired here at the top.
#include "audio/EarlyCapture.hpp"
#include "audio/Recorder.hpp"
#include "dictation/DictationPipeline.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "models/NativePilotModelInstaller.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/SherpaEngine.hpp"
#include "shell/AppState.hpp"

namespace marlet {

// Questions about models go to the server manager, installs to the engine that owns the format,
// and the menu line to the app state. The lambdas find these shared objects at the time of the
// call.
FirstRunVoiceModel::Effects FirstRunVoiceModel::Effects::live() {
    return Effects{
        .catalogue = [] { return ModelChoice::all(); },
        .need = PermissionsOnboarding::voiceModelReady,
        .usable = ServerManager::isUsable,
        .startRecognizer = [](const ModelChoice& model) { ServerManager::shared().start(model); },
        .checkSelectedReady =
            [](std::function<void(bool)> completion) {
                // The answer comes through the callback, not as a return value. The callback is
                // moved on, so this lambda must not use it afterwards.
                ServerManager::shared().checkSelectedReady(std::move(completion));
            },
        .modelsDir = [] { return Path(ServerManager::shared().modelsDir()); },
        .modelFile =
            [](const ModelChoice& model) {
                // The folder is asked for at each call, not kept from the time the table was made:
                // with the folder "/m" and the filename "a.bin" the result is "/m/a.bin".
                return Path(ServerManager::shared().modelsDir()) / model.filename;
            },
        .sherpaRuntimeAvailable = SherpaEngine::isAvailable,
        .installArchive =
            [](const Path& archive, const Path& destination, const ModelChoice& model) {
                return SherpaEngine::installArchive(archive, destination, model);
            },
        .streamingInstallRunning = [] { return NativePilotModelInstaller::shared().isRunning(); },
        .installStreamingWeights =
            [](Downloader::Progress progress, std::function<void(std::optional<InterfaceText>)> completion) {
                // Both callbacks are given away here; the outcome reaches the caller through
                // completion, as an optional text.
                NativePilotModelInstaller::shared().install(std::move(progress), std::move(completion));
            },
        .modelChanged = [] { AppState::shared().updateModelMenuItem(); },
    };
}

OnboardingDictationTrial::Effects OnboardingDictationTrial::Effects::live() {
    // The recorder's lambda spells out its reference return type, as a deduced one would drop the
    // reference and return a Recorder by value. The early capture is handed over as a pointer, so
    // its lambda needs no such type.
    return Effects{
        .recorder = []() -> Recorder& { return Recorder::shared(); },
        .earlyCapture = [] { return &EarlyCapture::shared(); },
        .beginSession =
            [](const std::filesystem::path& file, const NativePilot::SessionStart& start) {
                // The file's path ties the calls together: keyReleased and cancelSession below get
                // nothing but a path, so they need the one given here.
                return NativePilot::shared().beginSession(file, start);
            },
        .keyReleased = [](const std::filesystem::path& file) { NativePilot::shared().keyReleased(file); },
        .cancelSession = [](const std::filesystem::path& file) { NativePilot::shared().cancelSession(file); },
        .recognize = DictationPipeline::begin,
        .cancelLivePolish = [] { LayoutSwitcher::shared().cancelLivePolish(); },
        .showListening = [] { AppState::shared().showListening(); },
        .showRecognizing = [] { AppState::shared().showRecognizing(false); },
        .showIdle = [] { AppState::shared().showIdle(); },
    };
}

} // namespace marlet
