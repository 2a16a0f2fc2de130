// The dictation key while the tour runs: the taps held off, the practice on the ready screen, the
// press that comes before the model is ready, and the watch of a tap that never comes alive.
#include "common/Log.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingContract.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"

namespace marlet {

// The answer is worked out from live state at every call, so nothing has to be told when the block
// lifts. All three conditions count: on the ready step with permissions granted but the model not
// ready, readyAndSet is still false.
bool PermissionsOnboarding::holdsEventTap() const {
    const bool readyAndSet =
        state_.step.get() == OnboardingStep::ready && status_.allGranted() && model_.isReady();
    return OnboardingContract::holdsShortcuts(activeFlow_, previewing_, magicRunning(), windowVisible(),
                                              readyAndSet);
}

// The step is set before the watch is armed, because armTapSilenceWatch returns at once on any
// other step.
void PermissionsOnboarding::showReadyScreen() {
    state_.step.set(OnboardingStep::ready);
    if (state_.modelDownloadDeferred.get()) {
        Log::write("onboarding: ready screen without a model; download deferred");
        return;
    }
    Log::write("onboarding: ready screen; event tap block lifted, waiting for the key");
    armTapSilenceWatch();
}

// An earlier watch is cancelled before the checks, so at most one is pending and a call that arms
// nothing still clears the old one.
void PermissionsOnboarding::armTapSilenceWatch() {
    if (tapSilenceWatch_) {
        std::exchange(tapSilenceWatch_, nullptr)->cancel();
    }
    if (!activeFlow_ || state_.step.get() != OnboardingStep::ready || state_.modelDownloadDeferred.get() ||
        state_.tapLive.get()) {
        return;
    }
    // The flow, the step and the tap may all have changed during the wait, so they are read again
    // when the item fires.
    tapSilenceWatch_ = platform::WorkItem::make(weakly([](PermissionsOnboarding& self) {
        if (self.activeFlow_ && self.state_.step.get() == OnboardingStep::ready &&
            !self.state_.tapLive.get()) {
            self.state_.tapSilent.set(true);
            Log::write("trial: event tap silent for 10 s on the ready screen");
        }
    }));
    platform::DispatchQueue::main().asyncAfter(OnboardingState::tapSilenceSeconds, tapSilenceWatch_);
}

// Only a change of tapLive acts, so repeated reports of a dead tap do not restart the countdown.
// Going dead arms the watch again, while coming alive clears the silent flag and cancels the wait.
void PermissionsOnboarding::handlePracticeKey(bool tapLive) {
    if (tapLive == state_.tapLive.get()) {
        return;
    }
    // This must come before armTapSilenceWatch, which arms nothing while tapLive still reads true.
    state_.tapLive.set(tapLive);
    if (!tapLive) {
        armTapSilenceWatch();
        return;
    }
    state_.tapSilent.set(false);
    if (tapSilenceWatch_) {
        std::exchange(tapSilenceWatch_, nullptr)->cancel();
    }
    if (activeFlow_ && state_.step.get() == OnboardingStep::ready) {
        Log::write("trial: key is alive, prompt shown");
    }
}

// True means the tour took the press, even when it only logs it; false leaves it to the caller. A
// trial starts only for a non-command press on the ready step with model and permissions in place.
bool PermissionsOnboarding::handleDictationPress(bool command, const std::optional<ShortcutBinding>& key) {
    if (!activeFlow_) {
        return false;
    }
    if (!windowVisible() || !appActive() || !windowKey()) {
        Log::write(std::string("trial: press outside the tour (window visible=") + boolText(windowVisible()) +
                   ", app active=" + boolText(appActive()) + ", window key=" + boolText(windowKey()) + ")");
        return false;
    }
    const auto step = state_.step.get();
    if (step == OnboardingStep::ready && !command && model_.isReady() && status_.allGranted()) {
        Log::write("trial: dictation start by key on the ready screen");
        // A press that comes without a binding falls back to the key the tour's state holds.
        effects_.trial().start(key.value_or(state_.dictationKey.get()));
        return true;
    }
    Log::write(std::string("trial: press swallowed by the tour (screen=") +
               std::string(OnboardingSteps::name(step)) + ", command=" + boolText(command) +
               ", model ready=" + boolText(model_.isReady()) +
               ", permissions=" + boolText(status_.allGranted()) + ")");
    return true;
}

// True means the press was answered here. With the download deferred it is only logged; otherwise
// the window comes forward and the attention flag stays on for modelAttentionSeconds.
bool PermissionsOnboarding::handleEarlyPress() {
    if (!fullFirstRun_ || !activeFlow_ || model_.isReady()) {
        return false;
    }
    if (state_.modelDownloadDeferred.get()) {
        Log::write("voice input unavailable — model download deferred");
        return true;
    }
    Log::write("voice input still preparing — an early press does not start recording");
    state_.modelAttention.set(true);
    showWindow();
    platform::DispatchQueue::main().asyncAfter(
        OnboardingState::modelAttentionSeconds,
        weakly([](PermissionsOnboarding& self) { self.state_.modelAttention.set(false); }));
    return true;
}

void PermissionsOnboarding::inspectEarlyPress(const platform::Event& event) {
    if (!fullFirstRun_ || !activeFlow_ || magicRunning() || model_.isReady() ||
        state_.modelDownloadDeferred.get()) {
        return;
    }
    const ShortcutBinding binding = state_.dictationKey.get();
    bool counted = false;
    // A modifier raises flagsChanged on both press and release, so isModifierDown has to tell them
    // apart. When it gives no answer, the event is not counted.
    if (binding.isModifierOnly()) {
        counted = event.type == platform::EventType::flagsChanged &&
                  binding.isModifierDown(event.keyCode(), event.flags).value_or(false);
    } else {
        counted = event.type == platform::EventType::keyDown && binding.matches(event.keyCode(), event.flags);
    }
    if (counted) {
        (void)handleEarlyPress();
    }
}

} // namespace marlet
