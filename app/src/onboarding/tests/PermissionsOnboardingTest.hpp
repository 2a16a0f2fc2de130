/*
 * Builds the tour and its first-run model from two tables of callbacks that capture the fixture,
 * so a test steers both through plain members and reads back what they did. need, usable, bucket
 * and consentAnswers are read when a callback runs, so a change made after makeTour() still
 * counts. makeTour() creates the model first because the tour is constructed with a reference to
 * it. startFullRun() sets the milestones, makes the tour, decides the launch and drains the queue;
 * before one of these two has run, tour is null and helpers such as windowShown() must not be
 * called.
 */
#pragma once

#include "common/OnboardingMilestones.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/OnboardingMagicExperiment.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "onboarding/tests/CatalogueEntry.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "presence/DropPresence.hpp"
#include "tests/support/AppTest.hpp"

#include <memory>
#include <string>
#include <vector>

namespace marlet::testing {

// The tour's controller over the stand-in desktop, with the areas around it recorded: what it asks
// of the quick panel, the input tap and the accessibility tracker lands in `calls`, the drop is a
// presence of the test's own, and the first-run model prepares on a recogniser that answers at once.
class PermissionsOnboardingTest : public AppTest {
protected:
    using Need = DictationProvisioning::Need;
    using Phase = VoiceModelPreparationPhase;

    // A reference to the shared store, not a copy: what a test writes here is seen by code that
    // reads the standard defaults.
    platform::Defaults& defaults = platform::Defaults::standard();
    std::vector<std::string> calls;
    DropPresence drop;
    Need need = Need::nothing;
    bool usable = false;
    std::vector<std::optional<bool>> consentAnswers; // the person's answers, in order; none: no answer
    // Counts every question, also those that find no answer left.
    int consentAsked = 0;
    std::vector<std::string> recognizerStarts;
    int bucket = 10;
    // Time comes from the test's clock, so recorded moments follow clock.advance(). Declared after
    // defaults, which its initialiser uses.
    OnboardingMagicExperiment experiment{defaults, [this] { return clock.now().unix(); },
                                         [this] { return bucket; }};
    // Declared before the tour, so that on destruction the fixture lets go of the tour first and
    // the model it was given second.
    std::shared_ptr<FirstRunVoiceModel> model;
    std::shared_ptr<PermissionsOnboarding> tour;

    // `phase`: where the first-run model stands when the tour is made.
    void makeTour(Phase phase = Phase::idle) {
        model = std::make_shared<FirstRunVoiceModel>(modelEffects(), phase);
        tour = std::make_shared<PermissionsOnboarding>(effects(), *model, experiment);
    }

    PermissionsOnboarding::Effects effects() {
        // The name is captured by value because the returned closure outlives this call.
        auto record = [this](std::string name) { return [this, name] { calls.push_back(name); }; };
        return PermissionsOnboarding::Effects{
            .syncEarlyCaptureKeys = record("sync early capture"),
            .removeEventTaps = record("remove taps"),
            .beginMagicWelcome = record("begin magic welcome"),
            .refreshMagicWelcomeZones = record("refresh magic welcome"),
            .openQuickPanel = record("open quick panel"),
            .drop = [this]() -> DropPresence& { return drop; },
            .applyPresence = record("apply presence"),
            .tourFinished = record("tour finished"),
            .warmUpRecorder = record("warm up recorder"),
            .trial = []() -> OnboardingDictationTrial& { return OnboardingDictationTrial::shared(); },
            .setLayoutCorrection =
                [this](bool on) { calls.push_back(std::string("layout ") + (on ? "on" : "off")); },
            .setClipboardHistory =
                [this](bool on) { calls.push_back(std::string("clipboard ") + (on ? "on" : "off")); },
            .askDownloadConsent =
                [this] {
                    // Answers are used up from the front: with {false, true} the first question
                    // gets false, the second true and the third none.
                    ++consentAsked;
                    // Copied out before the erase below, which would invalidate a reference to the
                    // front element.
                    const std::optional<bool> answer =
                        consentAnswers.empty() ? std::nullopt : consentAnswers.front();
                    if (!consentAnswers.empty()) {
                        consentAnswers.erase(consentAnswers.begin());
                    }
                    return answer;
                },
            .need = [this](const ModelChoice&) { return need; },
            .usable = [this](const ModelChoice&) { return usable; },
        };
    }

    // need and usable read the same members as in effects(), so the model and the tour cannot
    // disagree about what is on disk. The streaming install never calls its completion, so a test
    // that starts one must not wait for it.
    FirstRunVoiceModel::Effects modelEffects() {
        return FirstRunVoiceModel::Effects{
            .catalogue = [] { return ModelChoice::all(); },
            .need = [this](const ModelChoice&) { return need; },
            .usable = [this](const ModelChoice&) { return usable; },
            .startRecognizer = [this](const ModelChoice& m) { recognizerStarts.push_back(m.id); },
            .checkSelectedReady =
                [](std::function<void(bool)> completion) {
                    // The answer comes through the main queue, not inside the call, so a test has
                    // to drain the queue before it sees the model ready.
                    platform::DispatchQueue::main().async([completion] { completion(true); });
                },
            .modelsDir = [this] { return home() / ".whisper-models"; },
            .modelFile = [this](const ModelChoice& m) { return home() / ".whisper-models" / m.filename; },
            .sherpaRuntimeAvailable = [] { return false; },
            .installArchive = [](const auto&, const auto&,
                                 const auto&) { return std::optional<std::string>(); },
            .streamingInstallRunning = [] { return false; },
            .installStreamingWeights = [](Downloader::Progress,
                                          std::function<void(std::optional<InterfaceText>)>) {},
            .modelChanged = [] {},
        };
    }

    // Writes all three flags each time, so no value from an earlier run in the same test survives.
    void milestones(bool completed, bool started, bool shown) {
        (void)defaults.set(OnboardingMilestones::completedKey, completed);
        (void)defaults.set(OnboardingMilestones::startedKey, started);
        (void)defaults.set(OnboardingMilestones::shownKey, shown);
    }
    bool milestone(std::string_view key) const { return OnboardingMilestones::isSet(defaults, key); }
    // A missing microphone permission is set as notDetermined, not denied, so the tour can still
    // ask for it.
    void grant(bool microphone, bool accessibility) {
        desktop.permissions().setMicrophoneStatus(
            microphone ? platform::Permissions::MicrophoneStatus::authorized
                       : platform::Permissions::MicrophoneStatus::notDetermined);
        desktop.permissions().setAccessibilityTrusted(accessibility);
    }
    platform::ActivationPolicy policy() { return desktop.application().activationPolicy(); }
    // The window may not exist yet, which counts as not shown.
    bool windowShown() const { return tour->window() && tour->window()->window().isVisible(); }
    // Matches the whole string: "layout on" and "layout off" are counted apart.
    long count(std::string_view call) const { return std::count(calls.begin(), calls.end(), call); }

    // A full first run on the welcome screen with a ready model and both permissions.
    void startFullRun() {
        // Neither calls nor the experiment's record is cleared here. A test that counts what
        // happens after the launch clears calls itself.
        milestones(false, false, false);
        (void)defaults.set(OnboardingMilestones::downloadChoiceKey, true);
        makeTour(Phase::ready);
        tour->decideLaunch();
        clock.runUntilIdle();
    }
};

} // namespace marlet::testing
