/*
 * Drives real onboarding objects into a chosen state without a download or a recogniser. The
 * effects given to the model and the trial keep what they are handed (a progress callback,
 * readiness checks, recognition requests), and the scene methods later answer these by hand. Work
 * queued on the manual clock moves only when a method runs or advances it, so each method ends by
 * letting the clock go idle. A tour comes from the factory, is put into a state, and then hands
 * its objects to a view.
 */
#include "tools/render-windows/OnboardingSceneTour.hpp"

#include "dictationkeys/DictationKeyPress.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <utility>

namespace marlet::tools {
namespace {

ModelChoice sceneModel() {
    ModelChoice model;
    model.id = std::string(ModelChoice::defaultID);
    model.filename = model.id;
    model.engine = ASREngine::sherpa;
    return model;
}

} // namespace

std::shared_ptr<SceneTour> SceneTour::make(const std::shared_ptr<platform::ManualClock>& clock) {
    // Weak, so that remembering the last tour does not keep it alive; the lock gives null once
    // that tour is gone.
    static std::weak_ptr<SceneTour> madeBefore;
    if (auto before = madeBefore.lock()) {
        before->endPractice();
    }
    auto tour = std::shared_ptr<SceneTour>(new SceneTour(clock));
    madeBefore = tour;
    // This closure holds a strong reference until the platform's teardown runs it. Views receive
    // raw pointers into the tour, so they depend on it. The lambda is mutable because it resets
    // its own copy.
    PlatformBound::add([tour]() mutable { tour.reset(); });
    return tour;
}

SceneTour::SceneTour(std::shared_ptr<platform::ManualClock> clock)
    : permissions(platform::Defaults::standard(), false), clock_(std::move(clock)),
      model_(std::make_shared<FirstRunVoiceModel>(modelEffects())),
      recorder_(std::make_shared<Recorder>(nullptr, Recorder::mainQueueWatchdog(), CaptureEffects::none())),
      trial_(std::make_shared<OnboardingDictationTrial>(trialEffects())) {
    platform::Platform::current().shared<platform::Audio>().play(
        platform::AudioDeviceDescription::builtInMicrophoneUID,
        platform::MicrophoneSource::noise(7, 0.3f, 16000, 1));
    state.refreshShortcuts();
    state.layoutAvailable.set(false);
}

SceneTour::~SceneTour() {
    endPractice();
}

// Clears the recording flag as well as the trial, because that flag is set through a free function
// and is not part of this tour.
void SceneTour::endPractice() {
    trial_->reset();
    setDictationRecording(false);
}

OnboardingViewInputs SceneTour::inputs(bool motionEnabled) {
    return {trial_.get(), &state, &permissions, model_.get(), OnboardingActions{}, motionEnabled};
}

// The first call asks for preparation and runs the clock so that the installer effect can store
// its progress callback; later calls reuse it. The fraction is received over total, so passing the
// full size reports 1.0.
void SceneTour::downloading(std::int64_t received) {
    const std::int64_t total = NativePilotAssets::artifact().bytes;
    if (!installProgress_) {
        model_->requestPreparation(true);
        clock_->runUntilIdle();
    }
    if (installProgress_) {
        installProgress_(received, total, static_cast<double>(received) / static_cast<double>(total));
    }
    clock_->runUntilIdle();
}

void SceneTour::ready() {
    model_->prepare(sceneModel());
    clock_->runUntilIdle();
    // The list is emptied before the answers run, so a check queued by an answer lands in the new
    // list and does not disturb this loop.
    for (auto& answer : std::exchange(polls_, {})) {
        answer(true);
    }
    clock_->runUntilIdle();
}

void SceneTour::fail(const InterfaceText& why) {
    model_->fail(why);
    clock_->runUntilIdle();
}

void SceneTour::listen() {
    trial_->start(*ShortcutBinding::modifierOnly(54));
    clock_->runUntilIdle();
}

// Runs a whole practice: one second of recording, the stop, then enough time for the tail and for
// the recorder's limit on finishing its file. Only then is the newest request answered, and an
// empty transcript stands for failure.
void SceneTour::practise(std::optional<std::string> transcript) {
    listen();
    clock_->advance(1);
    trial_->stop();
    clock_->advance(OnboardingDictationTrial::tailSeconds + Recorder::finishedFileCeiling);
    if (!requests_.empty()) {
        requests_.back().practiceCallback(std::move(transcript));
    }
    clock_->runUntilIdle();
}

// The fixed answers say that the model is not usable yet and needs weights, which leads to the
// streaming installer below.
FirstRunVoiceModel::Effects SceneTour::modelEffects() {
    return {
        .catalogue = [] { return std::vector<ModelChoice>{sceneModel()}; },
        .need = [](const ModelChoice&) { return DictationProvisioning::Need::bridgeWeights; },
        .usable = [](const ModelChoice&) { return false; },
        .startRecognizer = [](const ModelChoice&) {},
        .checkSelectedReady =
            [this](std::function<void(bool)> answer) { polls_.push_back(std::move(answer)); },
        .modelsDir = [] { return platform::Files::temporaryDirectory(); },
        .modelFile = [](const ModelChoice& m) { return platform::Files::temporaryDirectory() / m.filename; },
        .sherpaRuntimeAvailable = [] { return false; },
        .installArchive = [](const auto&, const auto&, const auto&) { return std::optional<std::string>(); },
        .streamingInstallRunning = [] { return false; },
        .installStreamingWeights =
            [this](Downloader::Progress progress, std::function<void(std::optional<InterfaceText>)>) {
                // Only the progress callback is kept. The completion callback is dropped, so the
                // install stays under way until a scene calls for another state.
                installProgress_ = std::move(progress);
            },
        .modelChanged = [] {},
    };
}

// Several of these closures capture the tour itself, so the trial must not be used after the tour
// is gone.
OnboardingDictationTrial::Effects SceneTour::trialEffects() {
    return {
        .recorder = [this]() -> Recorder& { return *recorder_; },
        .earlyCapture = [] { return nullptr; },
        .beginSession = [](const std::filesystem::path&, const NativePilot::SessionStart&) { return true; },
        .keyReleased = [](const std::filesystem::path&) {},
        .cancelSession = [](const std::filesystem::path&) {},
        .recognize = [this](DictationPipeline::Request request) { requests_.push_back(std::move(request)); },
        .cancelLivePolish = [] {},
        .showListening = [] {},
        .showRecognizing = [] {},
        .showIdle = [] {},
    };
}

} // namespace marlet::tools
