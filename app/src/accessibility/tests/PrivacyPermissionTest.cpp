/*
 * Checks how a request for a macOS privacy permission chooses between the system's own prompt and
 * the matching pane of the settings app. The tests run against a simulated desktop: they set the
 * answer the system will give, call request() or openSettings(), then read back the counted
 * prompts, the opened URLs, the stored defaults and the log. Screen recording also depends on
 * flags kept in the defaults, which the tests plant or read. The later tests cover the wording
 * shown to the person and the raw names of the kinds.
 */
#include "accessibility/PrivacyPermission.hpp"

#include "accessibility/ScreenRecordingAccess.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using MicrophoneStatus = platform::Permissions::MicrophoneStatus;

class PrivacyPermissionTest : public testing::AppTest {
protected:
    platform::Permissions& permissions = desktop.permissions();
    // Flags for screen recording live here: a test can plant one before a request or read it
    // afterwards.
    platform::Defaults& defaults = platform::Defaults::standard();

    std::vector<std::string> opened() { return desktop.workspace().openedURLs(); }
};

TEST_F(PrivacyPermissionTest, TheMicrophoneIsAskedOnceThenLeadsToSettings) {
    permissions.setMicrophoneStatus(MicrophoneStatus::notDetermined);
    PrivacyPermission(PrivacyPermission::microphone).request();
    EXPECT_EQ(permissions.microphoneRequests(), 1);
    EXPECT_THAT(opened(), IsEmpty());
    // Once the status is denied, a request no longer prompts: the count stays at 1 and the pane
    // opens instead.
    permissions.setMicrophoneStatus(MicrophoneStatus::denied);
    PrivacyPermission(PrivacyPermission::microphone).request();
    EXPECT_EQ(permissions.microphoneRequests(), 1);
    EXPECT_THAT(opened(),
                ElementsAre("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"));
}

TEST_F(PrivacyPermissionTest, ScreenRecordingAsksTheSystemOnlyTheFirstTime) {
    permissions.setScreenCaptureAnswer(true);
    PrivacyPermission(PrivacyPermission::screenRecording).request();
    EXPECT_EQ(defaults.boolValue(ScreenRecordingAccess::requestedKey), true);
    EXPECT_EQ(permissions.screenCaptureRequests(), 1);
    EXPECT_TRUE(ScreenRecordingAccess::preflight());
    // Access is granted by now, yet a second press still opens the pane. It does not prompt again,
    // which keeps the count at 1.
    PrivacyPermission(PrivacyPermission::screenRecording).request();
    EXPECT_EQ(permissions.screenCaptureRequests(), 1);
    EXPECT_THAT(opened(),
                ElementsAre("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
    // Two presses leave one line: the press that only opens the pane logs nothing under this
    // prefix.
    EXPECT_THAT(
        logLinesStarting("screen recording:"),
        ElementsAre("screen recording: asked macOS (a press on Privacy_ScreenCapture), granted now: true"));
}

TEST_F(PrivacyPermissionTest, AMeetingConsentWarningCountsAsAskedBefore) {
    (void)defaults.set(ScreenRecordingAccess::meetingConsentWarnedKey, true);
    // Only the consent flag is set beforehand. The request skips the prompt, opens the pane, and
    // leaves requestedKey true as well.
    PrivacyPermission(PrivacyPermission::screenRecording).request();
    EXPECT_EQ(permissions.screenCaptureRequests(), 0);
    EXPECT_EQ(opened().size(), 1u);
    EXPECT_EQ(defaults.boolValue(ScreenRecordingAccess::requestedKey), true);
    EXPECT_THAT(logLinesStarting("screen recording:"), IsEmpty());
}

TEST_F(PrivacyPermissionTest, InstructionsNameThePaneAndTheBuild) {
    EXPECT_EQ(
        PrivacyPermission(PrivacyPermission::microphone).instructions(),
        "Open Privacy & Security → Microphone and turn on Marlet. Permission is checked automatically.");
    EXPECT_EQ(
        PrivacyPermission(PrivacyPermission::accessibility).instructions(),
        "Open Privacy & Security → Accessibility and turn on Marlet. Permission is checked automatically. "
        "Missing from the list? Click + and choose /Applications/Marlet.app. Marlet and Marlet Local have "
        "separate permissions; choose the name shown here.");
    EXPECT_EQ(
        PrivacyPermission(PrivacyPermission::screenRecording).instructions(),
        "Open Privacy & Security → Screen & System Audio Recording and turn on Marlet. Permission is checked "
        "automatically. macOS then asks to reopen Marlet.");
    // The pane's name follows the system version: 14.6.1 gives the shorter "Screen Recording".
    desktop.setOperatingSystemVersion({14, 6, 1});
    EXPECT_EQ(PrivacyPermission(PrivacyPermission::screenRecording).settingsPath(),
              "Privacy & Security → Screen Recording");
    (void)defaults.set("forceRTL", true);
    // Right-to-left layout turns the arrow around but keeps the order of the two names in the
    // string.
    EXPECT_EQ(PrivacyPermission(PrivacyPermission::accessibility).settingsPath(),
              "Privacy & Security ← Accessibility");
}

TEST_F(PrivacyPermissionTest, AccessibilityOpensItsPaneAndAnchorsParseBack) {
    EXPECT_TRUE(PrivacyPermission(PrivacyPermission::accessibility).openSettings());
    EXPECT_THAT(opened(),
                ElementsAre("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    // openSettings() reports the workspace's answer, so a URL that could not be opened gives
    // false.
    desktop.workspace().setOpenURLAnswer(false);
    EXPECT_FALSE(PrivacyPermission(PrivacyPermission::accessibility).openSettings());
    for (auto kind : PrivacyPermission::allCases) {
        EXPECT_EQ(PrivacyPermission::parse(PrivacyPermission(kind).rawValue()), kind);
    }
    // Parsing is case-sensitive: the raw name starts with a capital P.
    EXPECT_EQ(PrivacyPermission::parse("privacy_microphone"), std::nullopt);
}

} // namespace
} // namespace marlet
