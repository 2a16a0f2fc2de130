/*
 * Splits the permission steps into a choice and its execution: action() maps the current state to
 * one step without side effects, and ensure() reads that state, takes the step and returns. Only
 * the microphone's answer leads back into ensure(), for the Accessibility half.
 */
#include "settings/home/V4ShortcutAccess.hpp"

#include "accessibility/PrivacyPermission.hpp"
#include "common/OnboardingMilestones.hpp"
#include "input/tap/EventTaps.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "settings/V4StandOverrides.hpp"

namespace marlet::V4ShortcutAccess {

using MicrophoneStatus = platform::Permissions::MicrophoneStatus;

Effects Effects::live() {
    return {.removeEventTaps = [] { removeEventTapsForPermissionChange(); }};
}

// The order of the tests is the order of the steps. Trust counts only once the microphone is
// settled, and asked only when trust is missing: a needed but denied microphone gives
// microphoneSettings even with trusted true.
Action action(bool needsMicrophone, MicrophoneStatus microphone, bool trusted, bool asked) {
    if (needsMicrophone && microphone == MicrophoneStatus::notDetermined) {
        return Action::requestMicrophone;
    }
    if (needsMicrophone &&
        (microphone == MicrophoneStatus::restricted || microphone == MicrophoneStatus::denied)) {
        return Action::microphoneSettings;
    }
    if (trusted) {
        return Action::ready;
    }
    return asked ? Action::accessibilitySettings : Action::requestAccessibility;
}

bool ensure(bool needsMicrophone, const Effects& effects) {
    if (V4StandOverrides::standMic()) {
        return true;
    }
    auto& permissions = platform::Desktop::current().permissions();
    auto& defaults = platform::Defaults::standard();
    switch (action(needsMicrophone, permissions.microphoneStatus(), permissions.isAccessibilityTrusted(),
                   OnboardingMilestones::isSet(defaults, OnboardingMilestones::accessibilityPromptedKey))) {
    case Action::ready:
        return true;
    case Action::requestMicrophone:
        // The callback copies effects because it can run after ensure() has returned, when the
        // reference parameter may be gone.
        permissions.requestMicrophoneAccess([effects](bool granted) {
            if (!granted) {
                return;
            }
            // Passing false skips the microphone, which was just granted, so this second pass
            // can't ask for it again. Its result is dropped, as the first call has already
            // answered false.
            platform::DispatchQueue::main().asyncAfter(accessibilityFollowUpDelay,
                                                       [effects] { (void)ensure(false, effects); });
        });
        return false;
    case Action::microphoneSettings:
        (void)PrivacyPermission(PrivacyPermission::microphone).openSettings();
        return false;
    case Action::accessibilitySettings:
        effects.removeEventTaps();
        (void)PrivacyPermission(PrivacyPermission::accessibility).openSettings();
        return false;
    case Action::requestAccessibility:
        // The flag is stored when the prompt is requested, whatever the person answers, so a later
        // call without trust goes to accessibilitySettings.
        effects.removeEventTaps();
        (void)defaults.set(OnboardingMilestones::accessibilityPromptedKey, true);
        (void)permissions.isAccessibilityTrusted(true);
        return false;
    }
    return false;
}

} // namespace marlet::V4ShortcutAccess
