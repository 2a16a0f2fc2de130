// The magic prelude before the tour's window and the finale that dissolves it.
#include "onboarding/OnboardingContract.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "onboarding/cinematic/OnboardingCinematicDestination.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Transaction.hpp"
#include "presence/DropPresence.hpp"

namespace marlet {
namespace {

using Outcome = OnboardingMagicExperiment::Outcome;

// There is no default case, so a compiler can warn about a reason added later; until it is
// handled, such a reason would count as renderFailed.
Outcome magicOutcomeOf(MagicCompletionReason reason) {
    switch (reason) {
    case MagicCompletionReason::completed:
        return Outcome::magicCompleted;
    case MagicCompletionReason::skipped:
        return Outcome::skipped;
    case MagicCompletionReason::interrupted:
        return Outcome::interrupted;
    case MagicCompletionReason::renderFailed:
        break;
    }
    return Outcome::renderFailed;
}

bool tourReducesMotion() {
    return platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion();
}

} // namespace

// Hides the tour's window and hands the screen to the prelude. Each way out past the first check,
// be it no screen, a failed start or the prelude's end, goes through showTourAfterMagic, which
// brings the window back.
void PermissionsOnboarding::startMagic() {
    if (!activeFlow_ || magicRunning()) {
        return;
    }
    stopVoiceDemo(false);
    effects_.refreshMagicWelcomeZones();
    effects_.applyPresence();
    auto& screens = platform::Desktop::current().screens();
    std::optional<platform::Screen> screen;
    if (window_) {
        const auto frame = window_->window().frame();
        // The screen is chosen by the window's centre: a frame at (100, 200) sized 800 by 600 is
        // looked up at (500, 500). A window centred off every screen falls back to the main one.
        screen = screens.screenContaining(
            {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    }
    if (!screen) {
        screen = screens.mainScreen();
    }
    if (!screen) {
        recordExperimentOutcome(Outcome::renderFailed);
        showTourAfterMagic();
        return;
    }
    // A dismissal left from an earlier finale could otherwise fire during a later one and finish
    // it too soon.
    if (finaleDismissWorkItem_) {
        std::exchange(finaleDismissWorkItem_, nullptr)->cancel();
    }
    effects_.beginMagicWelcome();
    effects_.drop().setOnboardingWelcomeActive(false);
    if (timer_) {
        std::exchange(timer_, nullptr)->invalidate();
    }
    state_.magicPhase.set(OnboardingFinalePhase::waving);
    state_.magicDissolveProgress.set(0);
    // Cleared before start, because the reveal closure sets it and showTourAfterMagic reads it to
    // know whether the presence was applied.
    magicPresenceRevealed_ = false;
    if (window_) {
        window_->window().orderOut();
    }
    effects_.drop().hide();
    const bool started =
        magic_->start(*screen, OnboardingCinematicDestination::point(*screen), false,
                      weakly([](PermissionsOnboarding& self) {
                          self.state_.magicPhase.set(OnboardingFinalePhase::revealing);
                          self.state_.refreshShortcuts();
                      }),
                      true, MagicGuidance::silent, std::nullopt, weakly([](PermissionsOnboarding& self) {
                          self.magicPresenceRevealed_ = true;
                          self.effects_.drop().setOnboardingWelcomeActive(true);
                          self.effects_.applyPresence();
                      }),
                      weakly([](PermissionsOnboarding& self, MagicCompletionReason reason) {
                          self.recordExperimentOutcome(magicOutcomeOf(reason));
                      }),
                      weakly([](PermissionsOnboarding& self) { self.showTourAfterMagic(); }));
    // When the prelude does not start, the outcome is recorded and the tour shown from here, as
    // the last two closures would do.
    if (!started) {
        recordExperimentOutcome(Outcome::renderFailed);
        showTourAfterMagic();
    } else if (!previewing_) {
        experiment_.recordExposure();
    }
}

// The presence is applied here only if the reveal closure has not done it already. The flag is
// therefore read first and reset afterwards, ready for the next prelude.
void PermissionsOnboarding::showTourAfterMagic() {
    if (!magicPresenceRevealed_) {
        effects_.applyPresence();
    }
    effects_.refreshMagicWelcomeZones();
    state_.magicPhase.set(OnboardingFinalePhase::idle);
    state_.magicDissolveProgress.set(0);
    state_.step.set(OnboardingStep::welcome);
    state_.refreshShortcuts();
    magicPresenceRevealed_ = false;
    showWindow();
}

// With motion allowed and a window present, the cinematic dissolve is tried first and calls finish
// itself. Otherwise a plain linear fade runs and a delayed work item calls finish.
void PermissionsOnboarding::playFinale() {
    if (finaleDismissWorkItem_) {
        std::exchange(finaleDismissWorkItem_, nullptr)->cancel();
    }
    // The reduced-motion duration is the starting value; it is replaced only when motion is
    // allowed but the cinematic dissolve did not start.
    double duration = OnboardingContract::finaleDuration(true);
    if (!tourReducesMotion()) {
        if (window_ &&
            cinematicDissolve_->start(*window_, weakly([](PermissionsOnboarding& self) { self.finish(); }))) {
            state_.magicPhase.set(OnboardingFinalePhase::dissolving);
            state_.magicDissolveProgress.set(0);
            return;
        }
        duration = OnboardingContract::finaleDuration(false);
    }
    state_.magicPhase.set(OnboardingFinalePhase::dissolving);
    state_.magicDissolveProgress.set(0);
    // Progress goes to 1 in a later turn of the main queue, so the views can take in 0 first and
    // have a change to animate. The phase is checked again in case the finale was left meanwhile.
    platform::DispatchQueue::main().async(weakly([duration](PermissionsOnboarding& self) {
        if (self.state_.magicPhase.get() == OnboardingFinalePhase::dissolving) {
            platform::ui::withAnimation(platform::ui::Animation::linear(duration),
                                        [&self] { self.state_.magicDissolveProgress.set(1); });
        }
    }));
    // Kept in a member so that startMagic or another playFinale can cancel it. It waits as long as
    // the fade lasts, and finishes only if the phase is still dissolving.
    finaleDismissWorkItem_ = platform::WorkItem::make(weakly([](PermissionsOnboarding& self) {
        if (self.state_.magicPhase.get() == OnboardingFinalePhase::dissolving) {
            self.finish();
        }
    }));
    platform::DispatchQueue::main().asyncAfter(duration, finaleDismissWorkItem_);
}

} // namespace marlet
