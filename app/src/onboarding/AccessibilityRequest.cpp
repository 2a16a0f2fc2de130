/*
 * Carries out an accessibility request through replaceable effects, and later decides whether a
 * grant brings the tour forward. A request ends in a refresh, the settings pane or the system
 * dialog, and the last two leave their hand-off in the status. The grant rule takes such a
 * hand-off with the tour's situation, leaves the decision to OnboardingContract and logs the
 * outcome.
 */
#include "onboarding/AccessibilityRequest.hpp"

#include "accessibility/PrivacyPermission.hpp"
#include "common/Log.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "input/tap/EventTaps.hpp"
#include "onboarding/OnboardingContract.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet::AccessibilityRequest {

Effects Effects::live() {
    return Effects{
        .takeTapsDown = removeEventTapsForPermissionChange,
        .trusted =
            [](bool prompt) {
                return platform::Desktop::current().permissions().isAccessibilityTrusted(prompt);
            },
        .openAccessibilityPane =
            [] { (void)PrivacyPermission(PrivacyPermission::accessibility).openSettings(); },
        .recordRequestBreadcrumb =
            [] { CrashDiagnostics::record(CrashDiagnosticEvent::accessibilityRequest); },
    };
}

void request(PermissionsStatus& status, const Effects& effects) {
    effects.takeTapsDown();
    // Asked without the prompt, so that the check itself raises no dialog. When trust is already
    // there, axRaised keeps its value.
    if (effects.trusted(false)) {
        status.refresh();
        return;
    }
    if (status.axPrompted.get()) {
        effects.openAccessibilityPane();
        status.axRaised.set(AccessibilityHandoff::settingsPane);
        return;
    }
    effects.recordRequestBreadcrumb();
    // Remembered before the call that raises the dialog. That call's answer is ignored, so the
    // next request goes to the settings pane whatever the person chose.
    status.markAccessibilityPrompted();
    (void)effects.trusted(true);
    status.axRaised.set(AccessibilityHandoff::systemDialog);
}

bool grantArrived(PermissionsStatus::Handoff raised, const TourSituation& tour) {
    if (!raised) {
        return false;
    }
    const std::string via(AccessibilityHandoffs::rawValue(*raised));
    if (OnboardingContract::shouldBringTourBack(raised, tour.step, tour.activeFlow, tour.previewing,
                                                tour.magicRunning, tour.windowVisible,
                                                tour.permissionsOnlyComplete, tour.frontmostBundleID)) {
        Log::write("onboarding: accessibility granted from " + via + "; bringing the tour back to the front");
        return true;
    }
    // The log carries the inputs that help explain a refusal; "none" stands for no known frontmost
    // application.
    Log::write("onboarding: accessibility granted; staying put (raised=" + via +
               ", step=" + std::string(OnboardingSteps::name(tour.step)) +
               ", frontmost=" + tour.frontmostBundleID.value_or("none") + ")");
    return false;
}

} // namespace marlet::AccessibilityRequest
