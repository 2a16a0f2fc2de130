// The welcome screen's make-believe dictation, played on the tour's state and the drop presence.
#include "onboarding/OnboardingContract.hpp"
#include "onboarding/OnboardingVoiceDemoTimeline.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "presence/DropPresence.hpp"
#include "presence/PresenceStyle.hpp"

namespace marlet {
namespace {

namespace DemoTimeline = OnboardingVoiceDemoTimeline;

// Uptime rather than the time of day, so a change of the system clock cannot make the demo jump.
double voiceDemoMediaNow() {
    return platform::Clock::active().uptime();
}

// Cuts between graphemes, so an accent or a joined emoji is never shown in halves. A count of 0
// gives an empty string, and one past the end gives the whole text.
std::string voiceDemoFirstCharacters(const std::string& text, std::size_t count) {
    std::string shown;
    std::size_t taken = 0;
    for (auto& character : platform::Text::graphemes(text)) {
        if (taken++ == count) {
            break;
        }
        shown += character;
    }
    return shown;
}

} // namespace

bool PermissionsOnboarding::canPlayVoiceDemo() const {
    return OnboardingContract::voiceDemoRuns(activeFlow_, state_.step.get(), appActive(), windowKey());
}

// On the welcome step this starts the demo; on another step, or in a permissions-only run, it puts
// the zones and the presence back. Repeated calls are harmless to a running demo because
// startVoiceDemo() returns while its timer exists.
void PermissionsOnboarding::refreshWelcomeDemo() {
    if (!activeFlow_ || !windowVisible() || !appActive() || !windowKey()) {
        return;
    }
    if (state_.step.get() == OnboardingStep::welcome && !state_.permissionsOnly.get()) {
        startVoiceDemo();
    } else {
        effects_.refreshMagicWelcomeZones();
        effects_.applyPresence();
    }
}

void PermissionsOnboarding::startVoiceDemo() {
    if (!canPlayVoiceDemo() || voiceDemoTimer_) {
        return;
    }
    // The text and its times are fixed for the whole run, including its loops; new text needs a
    // stop and a start, as in pickLanguage().
    voiceDemoFullText_ = DemoTimeline::voiceText();
    voiceDemoRevealTimes_ = DemoTimeline::revealTimes(voiceDemoFullText_);
    voiceDemoSuppressesPanel_ = true;
    effects_.beginMagicWelcome();
    const PresenceStyle style = PresenceStyles::effective();
    // With the bar icon there is no drop to animate. The flag must be set before the timeline
    // restarts, which reads it.
    voiceDemoUsesDrop_ = style != PresenceStyle::barIcon;
    if (auto placement = PresenceStyles::placement(style)) {
        effects_.drop().apply(*placement);
    }
    restartVoiceDemoTimeline();
    voiceDemoTimer_ = platform::RunLoop::main().scheduleTimer(
        voiceDemoTick, true,
        weakly([](PermissionsOnboarding& self, platform::Timer&) { self.voiceDemoTickFired(); }));
    voiceDemoTimer_->setTolerance(voiceDemoTolerance);
}

// Serves both the start and each loop: elapsed time counts from here, and the phase must be
// listening again for the tick's transitions to fire.
void PermissionsOnboarding::restartVoiceDemoTimeline() {
    voiceDemoStartedAt_ = voiceDemoMediaNow();
    voiceDemoPresenceShown_ = false;
    state_.voiceDemoText.set("");
    state_.voiceDemoPhase.set(OnboardingVoiceDemoPhase::listening);
    if (voiceDemoUsesDrop_) {
        effects_.drop().setOnboardingWelcomeActive(false);
        effects_.drop().setState(DropState::idle, false, false);
    }
}

// Each tick works out its state from the elapsed time, not from a count of ticks, so a late tick
// catches up: it can pass through several phases in order within one call.
void PermissionsOnboarding::voiceDemoTickFired() {
    if (!canPlayVoiceDemo()) {
        handleInactive();
        return;
    }
    const double elapsed = voiceDemoMediaNow() - voiceDemoStartedAt_;
    if (elapsed >= DemoTimeline::presenceDelay && !voiceDemoPresenceShown_) {
        voiceDemoPresenceShown_ = true;
        if (voiceDemoUsesDrop_) {
            effects_.drop().setState(DropState::recording, false, false);
        }
    }
    if (elapsed >= DemoTimeline::recognizingAt &&
        state_.voiceDemoPhase.get() == OnboardingVoiceDemoPhase::listening) {
        state_.voiceDemoPhase.set(OnboardingVoiceDemoPhase::recognizing);
        if (voiceDemoUsesDrop_ && voiceDemoPresenceShown_) {
            effects_.drop().setState(DropState::recognizing, false, false);
        }
    }
    const std::size_t shown = DemoTimeline::revealedCount(voiceDemoRevealTimes_, elapsed);
    // The text is set only when the number of graphemes differs, so ticks between two reveals do
    // not rebuild the views.
    if (platform::Text::graphemes(state_.voiceDemoText.get()).size() != shown) {
        state_.voiceDemoText.set(voiceDemoFirstCharacters(voiceDemoFullText_, shown));
    }
    // Without reveal times back() below would be undefined; the demo then neither completes nor
    // loops.
    if (voiceDemoRevealTimes_.empty()) {
        return;
    }
    if (shown == voiceDemoRevealTimes_.size() &&
        state_.voiceDemoPhase.get() != OnboardingVoiceDemoPhase::complete) {
        state_.voiceDemoPhase.set(OnboardingVoiceDemoPhase::complete);
        if (voiceDemoUsesDrop_ && voiceDemoPresenceShown_) {
            effects_.drop().setState(DropState::succeeded, false, false);
        }
    }
    // If the last character appears at 4 and the hold is 2, the loop begins on the first tick at 6
    // or later.
    if (elapsed >= voiceDemoRevealTimes_.back() + DemoTimeline::holdAfterText) {
        restartVoiceDemoTimeline();
    }
}

// May be called when no demo runs: the phase and text are cleared again, but the panel is left
// alone.
void PermissionsOnboarding::stopVoiceDemo(bool restorePanel) {
    if (voiceDemoTimer_) {
        std::exchange(voiceDemoTimer_, nullptr)->invalidate();
    }
    state_.voiceDemoPhase.set(OnboardingVoiceDemoPhase::idle);
    state_.voiceDemoText.set("");
    if (voiceDemoUsesDrop_ || voiceDemoPresenceShown_) {
        effects_.drop().setState(DropState::idle, false, false);
    }
    voiceDemoUsesDrop_ = false;
    voiceDemoPresenceShown_ = false;
    // The flag is set by a start and cleared here, so only the first stop after a start touches
    // the panel.
    if (!std::exchange(voiceDemoSuppressesPanel_, false)) {
        return;
    }
    if (restorePanel) {
        effects_.refreshMagicWelcomeZones();
        effects_.applyPresence();
    } else {
        // Keeps the welcome state and hides the drop, so the ordinary presence does not return
        // before an immediate restart.
        effects_.beginMagicWelcome();
        effects_.drop().hide();
    }
}

} // namespace marlet
