// The live effects of the first-run tour: it sits above the input tap, the quick panel, the presence
// and the owners of the first-run defaults, and the accessibility tracker waits for its end, so they
// are wired here at the top.
#include "accessibility/AccessibilityGrant.hpp"
#include "audio/Recorder.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "input/tap/EventTaps.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "onboarding/views/OnboardingModelDownloadPrompt.hpp"
#include "presence/DropPresence.hpp"
#include "presence/PresenceStyle.hpp"
#include "quick/QuickPanelController.hpp"
#include "recognition/ServerManager.hpp"
#include "shell/AppDelegate.hpp"

namespace marlet {

PermissionsOnboarding::Effects PermissionsOnboarding::Effects::live() {
    return Effects{
        .syncEarlyCaptureKeys = [] { marlet::syncEarlyCaptureKeys(); },
        .removeEventTaps = [] { removeEventTapsForPermissionChange(); },
        .beginMagicWelcome = [] { QuickPanelController::shared().beginMagicWelcome(); },
        .refreshMagicWelcomeZones = [] { QuickPanelController::shared().refreshMagicWelcomeZones(); },
        .openQuickPanel = [] { QuickPanelController::shared().open(); },
        .drop = []() -> DropPresence& { return DropPresence::shared(); },
        .applyPresence = PresenceStyles::apply,
        .tourFinished = [] { AccessibilityGrant::shared().tourFinished(); },
        .warmUpRecorder = [] { Recorder::shared().warmUp(); },
        .trial = []() -> OnboardingDictationTrial& { return OnboardingDictationTrial::shared(); },
        .setLayoutCorrection = [](bool on) { LayoutSwitcher::shared().setEnabled(on); },
        .setClipboardHistory = [](bool on) { ClipboardManager::shared().setEnabled(on); },
        .askDownloadConsent = []() -> std::optional<bool> {
            const bool now = OnboardingModelDownloadPrompt::ask();
            return AppDelegate::shared().isTerminationPending() ? std::nullopt : std::optional(now);
        },
        .need = PermissionsOnboarding::voiceModelReady,
        .usable = ServerManager::isUsable,
    };
}

} // namespace marlet
