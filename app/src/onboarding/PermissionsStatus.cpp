/*
 * Keeps the published permission flags in step with the system and reports the moment a grant
 * appears. A refresh reads the microphone and then the trust, publishes what changed, and compares
 * with the earlier value to decide whether to call back. The hand-off that is out lives in
 * axRaised until trust arrives.
 */
#include "onboarding/PermissionsStatus.hpp"

#include "common/OnboardingMilestones.hpp"
#include "onboarding/Publish.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {

using MicrophoneStatus = platform::Permissions::MicrophoneStatus;

PermissionsStatus::PermissionsStatus(platform::Defaults& defaults, std::optional<bool> prompted,
                                     platform::Permissions* permissions)
    : defaults_(defaults), permissions_(permissions) {
    axPrompted.set(prompted.value_or(
        OnboardingMilestones::isSet(defaults, OnboardingMilestones::accessibilityPromptedKey)));
}

// Looked up on each call when none was injected, so a replaced Desktop is noticed.
platform::Permissions& PermissionsStatus::permissions() const {
    return permissions_ ? *permissions_ : platform::Desktop::current().permissions();
}

void PermissionsStatus::refresh() {
    const MicrophoneStatus status = permissions().microphoneStatus();
    const bool micBefore = micGranted.get();
    publish(micGranted, status == MicrophoneStatus::authorized);
    publish(micDenied, status == MicrophoneStatus::denied || status == MicrophoneStatus::restricted);
    if (micGranted.get() && !micBefore && onMicrophoneGranted) {
        onMicrophoneGranted();
    }
    refreshAccessibility(permissions().isAccessibilityTrusted());
}

void PermissionsStatus::refreshAccessibility(bool trusted) {
    const bool before = axGranted.get();
    // Kept aside because the publish below clears it, while the callback still needs to know which
    // hand-off was out. Clearing first means that a callback reading axRaised finds none.
    const Handoff raised = axRaised.get();
    publish(axGranted, trusted);
    if (!trusted) {
        return;
    }
    publish(axRaised, Handoff{});
    if (!before && onAccessibilityGranted) {
        onAccessibilityGranted(raised);
    }
}

void PermissionsStatus::markAccessibilityPrompted() {
    publish(axPrompted, true);
    (void)defaults_.set(OnboardingMilestones::accessibilityPromptedKey, true);
}

PermissionsStatus::Handoff PermissionsStatus::nextHandoff() const {
    if (axRaised.get()) {
        return axRaised.get();
    }
    return AccessibilityHandoffs::expected(axGranted.get(), axPrompted.get());
}

} // namespace marlet
