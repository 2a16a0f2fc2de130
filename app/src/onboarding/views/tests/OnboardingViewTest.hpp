/*
 * Provides the shared fixture for the onboarding view tests: real state, permissions, model and
 * practice trial, with the services around the last two replaced by lambdas. Those lambdas keep
 * the callbacks and requests they are handed, and the helpers later fire them to move the model or
 * the trial to a wanted phase. The views get plain pointers to these objects, so the fixture has
 * to outlive what it shows. Time passes through the test clock, so a helper runs it after each
 * change before a test looks at the result.
 */
#pragma once

#include "audio/Recorder.hpp"
#include "audio/tests/CaptureTest.hpp"
#include "design/MarletMaterialPalette.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/OnboardingState.hpp"
#include "onboarding/PermissionsStatus.hpp"
#include "onboarding/tests/CatalogueEntry.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "tests/support/UiTest.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace marlet::testing {

// The tour's views over live onboarding objects: the state and the permissions as the app makes
// them, the first-run model over scripted services (its streaming installer and readiness answer as
// the test says) and the practice dictation on the live recorder over the stand-in microphone, with
// the pipeline the test's. The actions record what they were called with.
class OnboardingViewTest : public UiTestOn<CaptureTest> {
protected:
    using Phase = VoiceModelPreparationPhase;

    // Declared ahead of the permissions, which are constructed from it; members are initialised in
    // the order they are declared.
    platform::Defaults& defaults = platform::Defaults::standard();
    OnboardingState state;
    PermissionsStatus permissions{defaults, false};
    std::vector<std::string> acted;

    // Empty until the model asks for its streaming install, which is how downloading() can tell
    // whether the preparation has begun.
    Downloader::Progress installProgress;
    std::function<void(std::optional<InterfaceText>)> installDone;
    // Readiness questions wait here unanswered, so the model stays in its loading phase until
    // ready() replies.
    std::deque<std::function<void(bool)>> polls;
    // The effects capture the fixture and write to the members above. Being declared after them,
    // this pointer is released before they are destroyed.
    std::shared_ptr<FirstRunVoiceModel> model =
        std::make_shared<FirstRunVoiceModel>(FirstRunVoiceModel::Effects{
            .catalogue =
                [] {
                    return std::vector<ModelChoice>{
                        catalogueEntry("parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa)};
                },
            .need = [](const ModelChoice&) { return DictationProvisioning::Need::bridgeWeights; },
            .usable = [](const ModelChoice&) { return false; },
            .startRecognizer = [](const ModelChoice&) {},
            .checkSelectedReady =
                [this](std::function<void(bool)> completion) { polls.push_back(std::move(completion)); },
            .modelsDir = [this] { return home() / ".whisper-models"; },
            .modelFile = [this](const ModelChoice& m) { return home() / ".whisper-models" / m.filename; },
            .sherpaRuntimeAvailable = [] { return false; },
            .installArchive = [](const auto&, const auto&,
                                 const auto&) { return std::optional<std::string>(); },
            .streamingInstallRunning = [] { return false; },
            .installStreamingWeights =
                [this](Downloader::Progress progress,
                       std::function<void(std::optional<InterfaceText>)> done) {
                    // No download takes place: both callbacks are kept, and progress is reported
                    // when a test calls for it.
                    installProgress = std::move(progress);
                    installDone = std::move(done);
                },
            .modelChanged = [] {},
        });

    std::shared_ptr<Recorder> recorder =
        std::make_shared<Recorder>(nullptr, Recorder::mainQueueWatchdog(), CaptureEffects::none());
    std::vector<DictationPipeline::Request> requests;
    // Recognition is just a stored request, so an attempt stays in the recognising phase until its
    // practice callback is called. The recorder is declared earlier because the effects hand out a
    // reference to it.
    std::shared_ptr<OnboardingDictationTrial> trial =
        std::make_shared<OnboardingDictationTrial>(OnboardingDictationTrial::Effects{
            .recorder = [this]() -> Recorder& { return *recorder; },
            .earlyCapture = [] { return nullptr; },
            .beginSession = [](const std::filesystem::path&,
                               const NativePilot::SessionStart&) { return true; },
            .keyReleased = [](const std::filesystem::path&) {},
            .cancelSession = [](const std::filesystem::path&) {},
            .recognize =
                [this](DictationPipeline::Request request) { requests.push_back(std::move(request)); },
            .cancelLivePolish = [] {},
            .showListening = [] {},
            .showRecognizing = [] {},
            .showIdle = [] {},
        });

    OnboardingViewTest() {
        // The built-in microphone gets a noise source, so a practice attempt has sound to record.
        audio.play(platform::AudioDeviceDescription::builtInMicrophoneUID,
                   platform::MicrophoneSource::noise(7, 0.3f, 16000, 1));
        state.refreshShortcuts();
        clock.runUntilIdle();
    }
    ~OnboardingViewTest() override {
        // Ends an attempt that a test left running while the recorder and the request list still
        // exist, since members are destroyed after this body.
        trial->reset();
        setDictationRecording(false);
    }

    // Each call builds new actions over the same shared objects, so a test can replace or add an
    // action in its own copy before showing a view. Actions not assigned here, such as the
    // microphone request, stay unset.
    OnboardingViewInputs inputs(bool motionEnabled = true) {
        OnboardingActions actions;
        actions.next = [this] { acted.push_back("next"); };
        actions.back = [this] { acted.push_back("back"); };
        actions.pickDictationKey = [this](const ShortcutBinding& b) {
            acted.push_back("key " + b.logDescription());
        };
        actions.pickLanguage = [this](const std::string& code) { acted.push_back("language " + code); };
        actions.retryModel = [this] { acted.push_back("retry"); };
        actions.close = [this] { acted.push_back("close"); };
        actions.minimize = [this] { acted.push_back("minimize"); };
        return {trial.get(), &state, &permissions, model.get(), std::move(actions), motionEnabled};
    }

    // A window of `size` with the view, in the scheme and direction given.
    std::shared_ptr<HostingWindow>
    showView(platform::ui::View view, platform::ui::Size size,
             platform::ui::ColorScheme scheme = platform::ui::ColorScheme::light,
             platform::ui::LayoutDirection direction = platform::ui::LayoutDirection::leftToRight) {
        auto host = show(std::move(view), {{100, 100}, size});
        // Scheme and direction are applied to a window that is already shown, so the clock has to
        // run before the tree is returned for reading.
        host->setAppearance(scheme);
        host->setLayoutDirection(direction);
        clock.runUntilIdle();
        return host;
    }

    // The colour way whose dark appearance is not unified.
    void useWaterColourWay() {
        // The palette is refreshed after the write so that it takes up the new value. A failed
        // ASSERT in this and the other helpers leaves the helper, not the test that called it.
        ASSERT_TRUE(defaults.set("colorway", std::string("water")));
        MarletMaterialPalette::refresh(defaults);
    }

    // The model through its streaming download, its check and its start.
    void downloading(std::int64_t received, std::int64_t expected, double fraction) {
        // The first call starts the preparation and so obtains the progress callback; later calls
        // reuse it. The three values are passed on as given, so the fraction is not worked out
        // from the byte counts.
        if (!installProgress) {
            model->requestPreparation(true);
            clock.runUntilIdle();
        }
        ASSERT_TRUE(installProgress);
        installProgress(received, expected, fraction);
        clock.runUntilIdle();
    }
    void loading() {
        // Goes straight to preparing the catalogue's one model, with no download beforehand.
        model->prepare(catalogueEntry("parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa));
        clock.runUntilIdle();
    }
    void ready() {
        if (model->phase() != Phase::loading) {
            loading();
        }
        ASSERT_FALSE(polls.empty());
        // The newest question is moved out before the queue is emptied, and answered afterwards,
        // so a question asked in reply to the answer stays in the queue.
        auto answer = std::move(polls.back());
        polls.clear();
        answer(true);
        clock.runUntilIdle();
    }

    // The practice through one attempt: listening while the key is down, recognising after its
    // release, then the transcript or none.
    void listen() {
        // The phase check makes listening a guarantee for the caller; an attempt still under way
        // should be reset before this is called.
        trial->start(*ShortcutBinding::modifierOnly(54));
        clock.runUntilIdle();
        ASSERT_EQ(trial->phase(), OnboardingTrialPhase::listening);
    }
    void recognize() {
        listen();
        // The key is held for one second, then the clock passes the trial's tail and the
        // recorder's limit for finishing its file. The phase is checked after both waits.
        clock.advance(1);
        ASSERT_TRUE(trial->stop());
        clock.advance(OnboardingDictationTrial::tailSeconds);
        clock.advance(Recorder::finishedFileCeiling);
        ASSERT_EQ(trial->phase(), OnboardingTrialPhase::recognizing);
    }
    // An empty optional stands for a failed recognition. The last stored request is answered
    // because earlier attempts leave theirs in the list.
    void finish(std::optional<std::string> transcript) {
        recognize();
        ASSERT_FALSE(requests.empty());
        requests.back().practiceCallback(std::move(transcript));
        clock.runUntilIdle();
    }

    // One node's own line, without its children; use dumpTree where the wanted text may sit
    // deeper.
    static std::string dumpOf(platform::ui::Node& node) { return platform::ui::dumpLine(node); }
    // A colour as the tree dump writes it.
    static std::string hexOf(const platform::ui::Color& color,
                             platform::ui::ColorScheme scheme = platform::ui::ColorScheme::light) {
        // The light default matches that of showView, so a test that shows a dark window has to
        // pass the dark scheme here as well.
        return color.resolve(scheme, {0, 0, 1, 1}).hex();
    }
};

} // namespace marlet::testing
