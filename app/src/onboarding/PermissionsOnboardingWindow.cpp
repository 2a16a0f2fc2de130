// The tour's window, fitted to the screen it opens on, and the actions its views call.
#include "common/AppLanguage.hpp"
#include "common/Log.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "onboarding/views/OnboardingView.hpp"
#include "onboarding/views/OnboardingWindow.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/WindowChrome.hpp"
#include "presence/DropPresence.hpp"
#include "settings/InterfaceLanguage.hpp"

#include <cstdio>

namespace marlet {
namespace {

// The main screen's visible frame, else the first screen's, else the canvas itself.
platform::Rect tourVisibleFrame() {
    auto& screens = platform::Desktop::current().screens();
    if (auto main = screens.mainScreen()) {
        return main->visibleFrame;
    }
    if (auto all = screens.screens(); !all.empty()) {
        return all.front().visibleFrame;
    }
    return {{0, 0}, OnboardingViewport::designSize};
}

} // namespace

// The window's views reach the controller through these closures alone. They are bound through
// weakly() rather than to a plain this.
void PermissionsOnboarding::buildActions() {
    actions_.next = weakly([](PermissionsOnboarding& self) { self.next(); });
    actions_.back = weakly([](PermissionsOnboarding& self) { self.back(); });
    actions_.pickDictationKey = weakly(
        [](PermissionsOnboarding& self, const ShortcutBinding& binding) { self.pickDictationKey(binding); });
    actions_.requestMic = weakly([](PermissionsOnboarding& self) { self.requestMicrophone(); });
    actions_.requestAX = weakly([](PermissionsOnboarding& self) { self.requestAccessibility(); });
    actions_.pickLanguage =
        weakly([](PermissionsOnboarding& self, const std::string& code) { self.pickLanguage(code); });
    actions_.retryModel = weakly([](PermissionsOnboarding& self) { self.retryModel(); });
    actions_.close = weakly([](PermissionsOnboarding& self) { self.close(); });
    actions_.minimize = weakly([](PermissionsOnboarding& self) { self.minimize(); });
}

void PermissionsOnboarding::makeWindow() {
    // Must run before the inputs are put together, which take actions_ as it is at that moment.
    buildActions();
    const platform::Rect visible = tourVisibleFrame();
    // The scale is settled first because the window's size, its frame and the view all derive from
    // it.
    viewport_.scale = OnboardingViewport::scaleFor(visible.size.width, visible.size.height);
    const ui::Size size = OnboardingViewport::windowSize(viewport_.scale);
    // The view receives plain pointers to the trial and to this object's members, so these have to
    // outlive the window's content.
    const OnboardingViewInputs inputs{
        .trial = &effects_.trial(),
        .st = &state_,
        .permissions = &status_,
        .model = &model_,
        .actions = actions_,
        .motionEnabled = true,
    };
    window_ = OnboardingWindow::make(std::string(windowIdentifier), InterfaceText::verbatim("Marlet"), size,
                                     platform::WindowStyle::closable | platform::WindowStyle::miniaturizable,
                                     platform::ui::View(OnboardingView{inputs, viewport_}));
    auto& window = window_->window();
    // Equal minimum and maximum sizes pin the window to the size the canvas was scaled for.
    window.setMinSize(size);
    window.setMaxSize(size);
    window.setFrame(OnboardingViewport::centredFrame(visible, viewport_.scale));
    observeWindow();
    char line[160];
    std::snprintf(line, sizeof line, "onboarding: viewport %dx%d, visible %dx%d, scale %.3f",
                  static_cast<int>(size.width), static_cast<int>(size.height),
                  static_cast<int>(visible.size.width), static_cast<int>(visible.size.height),
                  viewport_.scale);
    Log::write(line);
}

// The main button's single entry point: what a press does depends on the step and on what is still
// missing there. A press during the finale is ignored.
void PermissionsOnboarding::next() {
    if (state_.magicPhase.get() != OnboardingFinalePhase::idle) {
        return;
    }
    const auto step = state_.step.get();
    // On the last step a failed model download turns the press into a retry, unless the download
    // was deferred; in that case the press may go on to the finale.
    if (!state_.modelDownloadDeferred.get() && model_.phase() == VoiceModelPreparationPhase::failed &&
        step == OnboardingStep::ready) {
        retryModel();
        return;
    }
    switch (step) {
    case OnboardingStep::welcome:
        // The demo is stopped while the tour is leaving the welcome step, with the presence
        // restored, since no restart follows.
        stopVoiceDemo(true);
        // Read just before the step is chosen, because it decides whether the layout step comes
        // between welcome and permissions.
        refreshLayoutAvailability();
        state_.step.set(OnboardingSteps::next(OnboardingStep::welcome, state_.layoutAvailable.get())
                            .value_or(OnboardingStep::permissions));
        effects_.drop().setOnboardingWelcomeActive(false);
        return;
    case OnboardingStep::layout:
        state_.step.set(OnboardingStep::permissions);
        return;
    case OnboardingStep::permissions:
        // Grants can change in the system settings while the tour is open, so the press decides on
        // fresh readings.
        status_.refresh();
        // Each press asks for one thing, the microphone first. With both missing, a press asks for
        // the microphone; once that is granted, the next asks for accessibility; with both
        // granted, a press moves on or finishes a permissions-only run.
        if (status_.allGranted()) {
            if (state_.permissionsOnly.get()) {
                finish();
            } else {
                showReadyScreen();
            }
        } else if (status_.micGranted.get()) {
            requestAccessibility();
        } else {
            requestMicrophone();
        }
        return;
    case OnboardingStep::ready:
        // While the model is neither ready nor deferred, or the practice is busy, the press has no
        // effect.
        if ((model_.isReady() || state_.modelDownloadDeferred.get()) && !effects_.trial().isBusy()) {
            playFinale();
        }
        return;
    }
}

// The practice is reset on every call, even on the welcome step, where there is nowhere to go back
// to.
void PermissionsOnboarding::back() {
    effects_.trial().reset();
    switch (state_.step.get()) {
    case OnboardingStep::welcome:
        return;
    case OnboardingStep::layout:
        // The step must be set before the demo starts, because canPlayVoiceDemo() checks it and
        // would refuse on the layout step.
        state_.step.set(OnboardingStep::welcome);
        startVoiceDemo();
        return;
    case OnboardingStep::permissions: {
        // A permissions-only run has no earlier step to return to.
        if (state_.permissionsOnly.get()) {
            return;
        }
        // Availability may differ from when the tour came forward, so the way back is worked out
        // anew: to the layout step when it is available, otherwise as OnboardingSteps decides,
        // with welcome as the fallback.
        refreshLayoutAvailability();
        const auto before =
            OnboardingSteps::previous(OnboardingStep::permissions, state_.layoutAvailable.get())
                .value_or(OnboardingStep::welcome);
        state_.step.set(before);
        if (before == OnboardingStep::welcome) {
            startVoiceDemo();
        }
        return;
    }
    case OnboardingStep::ready:
        state_.step.set(OnboardingStep::permissions);
        return;
    }
}

void PermissionsOnboarding::pickDictationKey(const ShortcutBinding& binding) {
    state_.setDictationKey(binding);
}

void PermissionsOnboarding::pickLanguage(const std::string& code) {
    // A code that select() refuses changes neither the interface nor the tour's state.
    if (!AppLanguage::select(code, platform::Defaults::standard())) {
        return;
    }
    InterfaceLanguage::apply();
    state_.interfaceLanguage.set(code);
    // A running demo keeps the text it started with, so it is restarted after the language was
    // applied. Stopping without restoring the panel avoids showing the ordinary presence in
    // between.
    if (!magicRunning() && state_.magicPhase.get() == OnboardingFinalePhase::idle &&
        state_.step.get() == OnboardingStep::welcome) {
        stopVoiceDemo(false);
        startVoiceDemo();
    }
}

// The request is recorded before the model runs; a failure to store it is ignored and does not
// hold up the retry.
void PermissionsOnboarding::retryModel() {
    (void)platform::Defaults::standard().set(OnboardingMilestones::voiceModelRequestedKey, true);
    model_.run();
}

void PermissionsOnboarding::close() {
    Log::write("onboarding: close button");
    // A preview is finished directly, while a real tour goes through the window's own closing.
    if (previewing_) {
        finish();
    } else if (window_) {
        window_->window().close();
    }
}

void PermissionsOnboarding::minimize() {
    if (window_) {
        window_->window().miniaturize();
    }
}

} // namespace marlet
