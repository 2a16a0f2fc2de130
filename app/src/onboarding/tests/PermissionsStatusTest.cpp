#include "onboarding/PermissionsStatus.hpp"

#include "common/OnboardingMilestones.hpp"
#include "onboarding/AccessibilityRequest.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using Mic = platform::Permissions::MicrophoneStatus;
using Handoff = std::optional<AccessibilityHandoff>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Both callbacks are counted, and each checks on entry that the status was updated before it was
// called. That order matters to a handler that reads the status instead of its argument.
class PermissionsStatusTest : public testing::AppTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();
    platform::Permissions& permissions = desktop.permissions();
    PermissionsStatus status{defaults};
    int micGrants = 0;
    // One entry per callback, so the size is the number of grants; an entry is empty when no
    // hand-off was out.
    std::vector<Handoff> axGrants;

    // The callbacks are attached after the status is built, so a permission held from the start
    // can only be reported by a later refresh.
    PermissionsStatusTest() {
        status.onMicrophoneGranted = [this] {
            EXPECT_TRUE(status.micGranted.get()) << "called after the flags";
            ++micGrants;
        };
        status.onAccessibilityGranted = [this](Handoff raised) {
            EXPECT_FALSE(status.isHandoffRaised()) << "called after the hand-off was cleared";
            axGrants.push_back(raised);
        };
    }
};

TEST_F(PermissionsStatusTest, TheMicrophoneStatusReadsAsGrantedOrDenied) {
    struct Case {
        Mic status;
        bool granted, denied;
    };
    // Two flags cover four answers: restricted counts as denied, and notDetermined sets neither,
    // which leaves room to ask.
    for (const Case c : {Case{Mic::authorized, true, false}, Case{Mic::denied, false, true},
                         Case{Mic::restricted, false, true}, Case{Mic::notDetermined, false, false}}) {
        permissions.setMicrophoneStatus(c.status);
        status.refresh();
        EXPECT_EQ(status.micGranted.get(), c.granted) << static_cast<int>(c.status);
        EXPECT_EQ(status.micDenied.get(), c.denied) << static_cast<int>(c.status);
    }
}

// Each callback once per change to granted, on the refresh that sees it, and again after a
// revocation.
TEST_F(PermissionsStatusTest, EachGrantCallsBackOncePerTransition) {
    permissions.setMicrophoneStatus(Mic::authorized);
    permissions.setAccessibilityTrusted(true);
    status.refresh();
    // Nothing changed since the first refresh, so this one must stay silent.
    status.refresh();
    EXPECT_EQ(micGrants, 1);
    EXPECT_THAT(axGrants, ElementsAre(std::nullopt)) << "already trusted at creation: the first refresh";

    // The refresh after the revocation is what arms the callbacks again. Without it the status
    // would never see the loss, and the second grant would look like no change.
    permissions.setMicrophoneStatus(Mic::denied);
    permissions.setAccessibilityTrusted(false);
    status.refresh();
    EXPECT_FALSE(status.allGranted());
    permissions.setMicrophoneStatus(Mic::authorized);
    permissions.setAccessibilityTrusted(true);
    status.refresh();
    EXPECT_EQ(micGrants, 2);
    EXPECT_EQ(axGrants.size(), 2u);
    EXPECT_TRUE(status.allGranted());
}

TEST_F(PermissionsStatusTest, TheTrustArrivingClearsTheRaisedHandoffAndPassesItOn) {
    status.axRaised.set(AccessibilityHandoff::settingsPane);
    status.refreshAccessibility(false);
    EXPECT_EQ(status.axRaised.get(), AccessibilityHandoff::settingsPane) << "a refusal leaves it out";
    EXPECT_THAT(axGrants, IsEmpty());
    status.refreshAccessibility(true);
    EXPECT_EQ(status.axRaised.get(), std::nullopt);
    // The callback gets the hand-off as its argument because the status no longer holds it by
    // then.
    EXPECT_THAT(axGrants, ElementsAre(AccessibilityHandoff::settingsPane));

    // Withdrawn while one is out: no callback, and the hand-off stays.
    status.axRaised.set(AccessibilityHandoff::systemDialog);
    status.refreshAccessibility(false);
    EXPECT_FALSE(status.axGranted.get());
    EXPECT_EQ(status.axRaised.get(), AccessibilityHandoff::systemDialog);
    EXPECT_EQ(axGrants.size(), 1u);
}

// The order of precedence is the raised hand-off, then none when the trust is granted, then the
// settings page if the dialog was already prompted, and otherwise the dialog.
TEST_F(PermissionsStatusTest, TheNextHandoffFollowsThePromptMilestone) {
    EXPECT_FALSE(status.axPrompted.get());
    EXPECT_EQ(status.nextHandoff(), AccessibilityHandoff::systemDialog);
    status.markAccessibilityPrompted();
    EXPECT_EQ(status.nextHandoff(), AccessibilityHandoff::settingsPane);
    EXPECT_TRUE(PermissionsStatus(defaults).axPrompted.get()) << "a new status reads the milestone";
    // The milestone is set in the store at this point, so a false flag can only come from the
    // argument.
    EXPECT_FALSE(PermissionsStatus(defaults, false).axPrompted.get()) << "a given value wins";

    status.refreshAccessibility(true);
    EXPECT_EQ(status.nextHandoff(), std::nullopt) << "granted, whatever was prompted";
    status.axRaised.set(AccessibilityHandoff::systemDialog);
    EXPECT_EQ(status.nextHandoff(), AccessibilityHandoff::systemDialog) << "the raised one first";
}

TEST_F(PermissionsStatusTest, TheHandoffsRawValuesAreExact) {
    EXPECT_EQ(AccessibilityHandoffs::fromRawValue("settingsPane"), AccessibilityHandoff::settingsPane);
    EXPECT_EQ(AccessibilityHandoffs::fromRawValue("systemDialog"), AccessibilityHandoff::systemDialog);
    // The match is case-sensitive, and an unknown name gives no value instead of a default.
    EXPECT_EQ(AccessibilityHandoffs::fromRawValue("SettingsPane"), std::nullopt);
    // The same choice as nextHandoff() without a raised one: granted expects nothing, and prompted
    // but not granted expects the settings page.
    EXPECT_EQ(AccessibilityHandoffs::expected(true, false), std::nullopt);
    EXPECT_EQ(AccessibilityHandoffs::expected(false, true), AccessibilityHandoff::settingsPane);
}

class AccessibilityRequestTest : public PermissionsStatusTest {
protected:
    int tapsDown = 0;
    int breadcrumbs = 0;
    AccessibilityRequest::Effects effects = [this] {
        auto live = AccessibilityRequest::Effects::live();
        // The live function is copied into the closure before the member is replaced, so the
        // wrapper counts the call and then still does the real work.
        live.takeTapsDown = [this, down = live.takeTapsDown] {
            ++tapsDown;
            down();
        };
        // Replaced outright, not wrapped: the breadcrumb is counted and nothing is recorded.
        live.recordRequestBreadcrumb = [this] { ++breadcrumbs; };
        return live;
    }();

    // Starts without the trust, so that a request has something to ask for.
    AccessibilityRequestTest() { permissions.setAccessibilityTrusted(false); }
};

TEST_F(AccessibilityRequestTest, TheFirstRequestPromptsOnceAndTheSecondOpensTheAccessibilityPage) {
    // No prompt milestone is stored yet, so this request takes the dialog, and storing the
    // milestone is what sends the next one to the settings page.
    AccessibilityRequest::request(status, effects);
    EXPECT_EQ(tapsDown, 1);
    EXPECT_EQ(permissions.accessibilityPrompts(), 1);
    EXPECT_EQ(breadcrumbs, 1);
    EXPECT_EQ(defaults.boolValue(OnboardingMilestones::accessibilityPromptedKey), true);
    EXPECT_EQ(status.axRaised.get(), AccessibilityHandoff::systemDialog);
    EXPECT_THAT(desktop.workspace().openedURLs(), IsEmpty());

    AccessibilityRequest::request(status, effects);
    EXPECT_EQ(tapsDown, 2);
    EXPECT_EQ(permissions.accessibilityPrompts(), 1) << "the dialog is raised only once";
    // Still one: the breadcrumb belongs to the dialog, not to each request.
    EXPECT_EQ(breadcrumbs, 1);
    EXPECT_EQ(status.axRaised.get(), AccessibilityHandoff::settingsPane);
    EXPECT_THAT(desktop.workspace().openedURLs(),
                ElementsAre("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
}

TEST_F(AccessibilityRequestTest, WhenTrustedTheRequestOnlyRefreshes) {
    permissions.setAccessibilityTrusted(true);
    AccessibilityRequest::request(status, effects);
    EXPECT_EQ(tapsDown, 1) << "the taps go down first in every case";
    EXPECT_TRUE(status.axGranted.get());
    EXPECT_EQ(permissions.accessibilityPrompts(), 0);
    EXPECT_EQ(breadcrumbs, 0);
    // No value at all, as opposed to false: the milestone was not written, so a later request may
    // still raise the dialog.
    EXPECT_EQ(defaults.boolValue(OnboardingMilestones::accessibilityPromptedKey), std::nullopt);
    EXPECT_EQ(status.axRaised.get(), std::nullopt);
    EXPECT_THAT(desktop.workspace().openedURLs(), IsEmpty());
}

TEST_F(AccessibilityRequestTest, TheGrantBringsTheTourBackOnlyFromSystemSettingsOnThePermissionsStep) {
    // The one situation here that brings the tour back: on the permissions step, with System
    // Settings in front.
    AccessibilityRequest::TourSituation tour{.step = OnboardingStep::permissions,
                                             .activeFlow = true,
                                             .windowVisible = true,
                                             .frontmostBundleID = "com.apple.systempreferences"};
    EXPECT_TRUE(AccessibilityRequest::grantArrived(AccessibilityHandoff::settingsPane, tour));
    // System Settings is still in front, so the step is what keeps the tour where it is.
    tour.step = OnboardingStep::welcome;
    EXPECT_FALSE(AccessibilityRequest::grantArrived(AccessibilityHandoff::systemDialog, tour));
    tour.frontmostBundleID.reset();
    EXPECT_FALSE(AccessibilityRequest::grantArrived(std::nullopt, tour)) << "no hand-off: no line";
    // Three calls but two lines, because the grant without a hand-off is not logged. The line for
    // staying put names the values behind the decision.
    EXPECT_THAT(
        logLinesStarting("onboarding: accessibility granted"),
        ElementsAre("onboarding: accessibility granted from settingsPane; bringing the tour back to "
                    "the front",
                    "onboarding: accessibility granted; staying put (raised=systemDialog, step=welcome, "
                    "frontmost=com.apple.systempreferences)"));
}

} // namespace
} // namespace marlet
