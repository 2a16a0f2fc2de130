/*
 * Keeps the readiness current while the panel is open. startReadinessPing() probes at once and
 * then on a repeating timer; each probe first applies what the last measurement still supports,
 * then asks the recogniser, whose answer arrives in finishReadinessProbe(). A generation number
 * marks the ping run and a probe number the single question, so late answers can be told apart and
 * dropped. Both paths end in applyReadiness(), which gathers the facts and publishes the result.
 */
#include "dictation/ModelChoice.hpp"
#include "models/NativePilotAssets.hpp"
#include "models/NativePilotModelInstaller.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "quick/QuickPanelController.hpp"
#include "quick/QuickPanelControllerSupport.hpp"
#include "quick/QuickPanelOnboarding.hpp"
#include "recognition/ServerManager.hpp"
#include "settings/SettingsWindowOpener.hpp"

namespace marlet {

void QuickPanelController::startReadinessPing() {
    stopTimer(pingTimer_);
    // Answers still on their way from an earlier run carry the old number and are ignored.
    const std::uint64_t generation = ++readinessGeneration_;
    // Without this, a question left over from the earlier run could hold back the first probe of
    // this one.
    readinessProbeID_.reset();
    probeReadiness(generation);
    // The callback touches the controller only after the weak token locks, so a tick after its
    // destruction does nothing.
    pingTimer_ = platform::RunLoop::main().scheduleTimer(
        pingInterval, true, [alive = std::weak_ptr(alive_), this, generation](platform::Timer&) {
            if (alive.lock()) {
                probeReadiness(generation);
            }
        });
    pingTimer_->setTolerance(0.2);
}

void QuickPanelController::probeReadiness(std::uint64_t generation) {
    if (!isOpen_) {
        return;
    }
    state_->refreshMeetings(platform::Clock::active().now());
    const std::string model = ModelChoice::selectedID();
    const double now = QuickPanelSupport::now();
    const bool cached = QuickPanelReadinessPolicy::isRecognizerReady(state_->ready.get(), readinessModelID_,
                                                                     model, readinessMeasuredAt_, now);
    // Applied even when no new question follows, so that permissions, download progress and the
    // waiting time keep moving on every tick.
    applyReadiness(cached);
    // One question is open at a time. After the limit a new one takes its place, and the new
    // number shuts out a late answer to the old.
    if (readinessProbeID_ && now - readinessProbeStartedAt_ < probeGivenUpAfter) {
        return;
    }
    const std::uint64_t probe = ++lastProbeID_;
    readinessProbeID_ = probe;
    readinessProbeStartedAt_ = now;
    auto answer = [alive = std::weak_ptr(alive_), this, generation, probe, model](bool ready) {
        if (alive.lock()) {
            finishReadinessProbe(ready, generation, probe, model);
        }
    };
    if (readinessCheck) {
        readinessCheck(std::move(answer));
    } else {
        ServerManager::shared().checkSelectedReady(std::move(answer));
    }
}

void QuickPanelController::finishReadinessProbe(bool ready, std::uint64_t generation, std::uint64_t probe,
                                                const std::string& model) {
    if (!isOpen_ || generation != readinessGeneration_ || readinessProbeID_ != probe) {
        return;
    }
    // Cleared before the model check: an answer for a model no longer selected is discarded, yet
    // the next tick is free to ask about the new one.
    readinessProbeID_.reset();
    if (ModelChoice::selectedID() != model) {
        return;
    }
    readinessModelID_ = model;
    // The age of a measurement counts from the arrival of the answer, not from the question.
    readinessMeasuredAt_ = QuickPanelSupport::now();
    if (state_->ready.get() != ready) {
        state_->ready.set(ready);
    }
    applyReadiness(ready);
}

void QuickPanelController::applyReadiness(bool recognizerReady) {
    auto& permissions = platform::Desktop::current().permissions();
    QuickPanelReadinessPolicy::Snapshot snapshot;
    snapshot.microphoneGranted =
        permissions.microphoneStatus() == platform::Permissions::MicrophoneStatus::authorized;
    snapshot.accessibilityGranted = permissions.isAccessibilityTrusted();
    snapshot.recognizerReady = recognizerReady;
    snapshot.modelID = ModelChoice::selectedID();
    // With no selected model the three facts stay false, which evaluate() reports as a missing
    // model if no earlier rule applies.
    if (const auto entry = ModelChoice::selected()) {
        snapshot.modelAvailable = ServerManager::isUsable(*entry);
        snapshot.modelDownloaded = ServerManager::shared().isDownloaded(*entry);
        snapshot.modelIncomplete = entry->engine == ASREngine::sherpa &&
                                   NativePilotAssets::readiness() == NativePilotAssetReadiness::modelInvalid;
    }
    const SettingsWindowOpener::Downloads settings = SettingsWindowOpener::shared().currentDownloads();
    const auto& onboarding = quickPanelOnboarding();
    snapshot.preparation = QuickPanelReadinessPolicy::preparation({
        .installerRunning = NativePilotModelInstaller::shared().isRunning(),
        .settingsStreamingBusy = settings.streamingBusy,
        .settingsStreamingProgress = settings.streamingProgress,
        .settingsProgressShown = settings.progressShown,
        .settingsModelsEnabled = settings.modelsEnabled,
        .settingsProgress = settings.progress,
        .firstRunPhase = onboarding.firstRunPhase(),
        .firstRunProgress = onboarding.firstRunProgress(),
        .modelAvailable = snapshot.modelAvailable,
        .onboardingNeedsResume = state_->onboardingNeedsResume.get(),
    });
    // Evaluated on each call, even if the result turns out equal, because this is what starts,
    // times and ends the wait for the recogniser.
    const auto result = readinessPolicy_.evaluate(snapshot, QuickPanelSupport::now());
    if (state_->readiness.get() != result) {
        state_->readiness.set(result);
    }
}

} // namespace marlet
