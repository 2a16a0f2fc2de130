// The microphone and accessibility requests, the grants that arrive, and the permissions-only run
// that ends by itself.
#include "accessibility/PrivacyPermission.hpp"
#include "common/Log.hpp"
#include "onboarding/AccessibilityRequest.hpp"
#include "onboarding/OnboardingContract.hpp"
#include "onboarding/PermissionsOnboarding.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {

// Only an undetermined status leads to the system's question; once it was answered without a
// grant, the privacy settings open instead. A press while the microphone is granted does nothing.
void PermissionsOnboarding::requestMicrophone() {
    auto& permissions = platform::Desktop::current().permissions();
    if (permissions.microphoneStatus() == platform::Permissions::MicrophoneStatus::notDetermined) {
        permissions.requestMicrophoneAccess(weakly(
            [](PermissionsOnboarding& self, bool granted) { self.microphoneRequestFinished(granted); }));
        return;
    }
    if (!status_.micGranted.get()) {
        openPrivacySettings(PrivacyPermission(PrivacyPermission::microphone).rawValue());
    }
}

void PermissionsOnboarding::microphoneRequestFinished(bool granted) {
    Log::write(std::string("microphone access: ") + (granted ? "true" : "false"));
    // The answer itself only reaches the log. The flags come from a fresh reading, queued on the
    // main thread because PermissionsStatus must be used there.
    platform::DispatchQueue::main().async(
        weakly([](PermissionsOnboarding& self) { self.status_.refresh(); }));
}

void PermissionsOnboarding::requestAccessibility() {
    auto request = AccessibilityRequest::Effects::live();
    // The tour supplies its own way to remove the event taps; the other effects stay the live
    // ones.
    request.takeTapsDown = effects_.removeEventTaps;
    AccessibilityRequest::request(status_, request);
}

void PermissionsOnboarding::openPrivacySettings(std::string_view anchor) {
    // An anchor that does not parse opens nothing.
    if (auto permission = PrivacyPermission::parse(anchor)) {
        (void)permission->openSettings();
    }
}

void PermissionsOnboarding::accessibilityGranted(PermissionsStatus::Handoff handoff) {
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    // The trust has just arrived when this runs, so the permissions-only run lacks nothing but the
    // microphone. In windowVisible, the left operand must stay first: when it is false, window_ is
    // not dereferenced.
    const AccessibilityRequest::TourSituation tour{
        .step = state_.step.get(),
        .activeFlow = activeFlow_,
        .previewing = previewing_,
        .magicRunning = magicRunning(),
        .windowVisible = windowVisible() && !window_->window().isMiniaturized(),
        .permissionsOnlyComplete = state_.permissionsOnly.get() && status_.micGranted.get(),
        .frontmostBundleID = front ? front->bundleIdentifier : std::nullopt,
    };
    if (AccessibilityRequest::grantArrived(handoff, tour)) {
        bringWindowForward();
    }
}

void PermissionsOnboarding::closeWhenPermissionsGranted() {
    if (!activeFlow_ || !state_.permissionsOnly.get()) {
        return;
    }
    // The refresh must come before the test so that allGranted() answers from current readings. It
    // can run the grant callbacks before it returns.
    status_.refresh();
    if (OnboardingContract::permissionsOnlyFlowCompletes(state_.permissionsOnly.get(), activeFlow_,
                                                         previewing_, magicRunning(), status_.allGranted())) {
        Log::write(
            "onboarding: microphone and Accessibility granted - the permissions screen closes by itself, "
            "keys turn on without «Start»");
        finish();
    }
}

} // namespace marlet
