#include "platform/desktop/ProcessNames.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace marlet::platform {
namespace {

using SystemServicesTest = testing::DesktopTest;

TEST_F(SystemServicesTest, WorkspaceAnnouncesLaunchActivationAndTermination) {
    std::vector<std::string> notes;
    std::vector<NotificationCenter::Token> tokens;
    for (auto name : {Workspace::didLaunchApplication, Workspace::didTerminateApplication,
                      Workspace::didActivateApplication, Workspace::didDeactivateApplication,
                      Workspace::didWake, Workspace::sessionDidResignActive}) {
        tokens.push_back(desktop.workspace().notificationCenter().observe(
            std::string(name),
            [&](const Notification& n) {
                const Json* app = jsonObject(n.userInfo, Workspace::applicationKey);
                auto record = app ? RunningApplication::fromJson(*app) : std::nullopt;
                notes.push_back(n.name.substr(11) + " " +
                                (record ? record->localizedName.value_or("?") : "-"));
            },
            &desktop.workspace(), &DispatchQueue::main()));
    }
    auto finder = desktop.workspace().frontmostApplication();
    ASSERT_TRUE(finder);
    EXPECT_EQ(finder->bundleIdentifier, "com.apple.finder");
    auto editor = launchTextEditor();
    auto launched = desktop.workspace().runningApplication(editor->pid());
    ASSERT_TRUE(launched && launched->launchDate);
    EXPECT_EQ(*launched->launchDate, clock.now());
    desktop.workspace().terminate(editor->pid());
    desktop.workspace().setSessionOnConsole(false);
    EXPECT_FALSE(desktop.workspace().isSessionOnConsole());
    desktop.workspace().post(Workspace::didWake);
    clock.runUntilIdle();
    EXPECT_EQ(notes,
              (std::vector<std::string>{
                  "DidLaunchApplicationNotification TextEdit", "DidDeactivateApplicationNotification Finder",
                  "DidActivateApplicationNotification TextEdit",
                  "DidTerminateApplicationNotification TextEdit", "DidActivateApplicationNotification Finder",
                  "SessionDidResignActiveNotification -", "DidWakeNotification -"}));
    EXPECT_FALSE(desktop.workspace().runningApplication(editor->pid()));
    EXPECT_TRUE(desktop.workspace().openURL(
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
    desktop.workspace().activateFileViewerSelecting({"/tmp/a.wav"});
    EXPECT_EQ(desktop.workspace().openedURLs().size(), 1u);
    EXPECT_EQ(desktop.workspace().revealedFiles(), (std::vector<std::vector<std::string>>{{"/tmp/a.wav"}}));
}

TEST_F(SystemServicesTest, ThisProcessIsNamedByItsMainBundleAndKeepsItsPolicy) {
    testing::TempHome home;
    testing::FixtureBundle bundle(home.path(),
                                  Json{{"CFBundleIdentifier", "com.marlet"}, {"CFBundleName", "Marlet"}});
    auto own = desktop.workspace().currentApplication();
    EXPECT_EQ(own.pid, ::getpid());
    EXPECT_EQ(own.bundleIdentifier, "com.marlet");
    EXPECT_EQ(own.localizedName, "Marlet");
    EXPECT_EQ(own.bundlePath, bundle.path().string());
    EXPECT_EQ(own.activationPolicy, ActivationPolicy::regular);
    desktop.application().setActivationPolicy(ActivationPolicy::accessory);
    EXPECT_EQ(desktop.workspace().runningApplication(::getpid())->activationPolicy,
              ActivationPolicy::accessory);
    desktop.application().activate();
    EXPECT_TRUE(desktop.application().isActive());
    EXPECT_EQ(desktop.workspace().frontmostPid(), ::getpid());
}

TEST_F(SystemServicesTest, AProcessIsNamedByItsStandInApplicationOrByTheKernel) {
    StandInApp::Profile profile;
    profile.localizedName = "Notes";
    auto notes = desktop.workspace().launch(profile);
    EXPECT_EQ(processName(desktop.workspace(), notes->pid()), "Notes");
    std::ifstream comm("/proc/self/comm");
    std::string own;
    std::getline(comm, own);
    EXPECT_EQ(processName(desktop.workspace(), ::getpid()), own);
    EXPECT_EQ(processName(desktop.workspace(), 0), std::nullopt);
    EXPECT_EQ(processName(desktop.workspace(), 2147483646), std::nullopt);
}

TEST_F(SystemServicesTest, PermissionRequestsAnswerAsScriptedAndAreCounted) {
    Permissions& permissions = desktop.permissions();
    permissions.setMicrophoneStatus(Permissions::MicrophoneStatus::notDetermined);
    permissions.setMicrophoneAnswer(false);
    std::optional<bool> granted;
    permissions.requestMicrophoneAccess([&](bool g) { granted = g; });
    clock.runUntilIdle();
    EXPECT_EQ(granted, false);
    EXPECT_EQ(permissions.microphoneStatus(), Permissions::MicrophoneStatus::denied);
    permissions.setScreenCaptureAnswer(true);
    EXPECT_FALSE(permissions.preflightScreenCapture());
    EXPECT_TRUE(permissions.requestScreenCapture());
    EXPECT_EQ(permissions.screenCaptureRequests(), 1);
    permissions.setAccessibilityTrusted(false);
    EXPECT_FALSE(permissions.isAccessibilityTrusted(true));
    EXPECT_EQ(permissions.accessibilityPrompts(), 1);
}

TEST_F(SystemServicesTest, PowerLaunchServicesAndSoundsRecordWhatWasAsked) {
    Power& power = desktop.power();
    auto id = power.createAssertion(Power::AssertionType::preventUserIdleSystemSleep, "Marlet keep-awake");
    ASSERT_TRUE(id);
    EXPECT_EQ(power.assertions().size(), 1u);
    EXPECT_TRUE(power.releaseAssertion(*id));
    EXPECT_FALSE(power.releaseAssertion(*id));
    power.refuseAssertions(true);
    EXPECT_FALSE(power.createAssertion(Power::AssertionType::preventSystemSleep, "x"));

    LaunchServices& launch = desktop.launchServices();
    EXPECT_EQ(launch.runLaunchctl({"list", "com.marlet.stay-awake"}), 113);
    EXPECT_EQ(
        launch.runLaunchctl({"bootstrap", "system", "/Library/LaunchDaemons/com.marlet.stay-awake.plist"}),
        0);
    EXPECT_TRUE(launch.isJobLoaded("com.marlet.stay-awake"));
    EXPECT_EQ(launch.runLaunchctl({"list", "com.marlet.stay-awake"}), 0);
    launch.setPrivilegedShellResult({-128, ""});
    EXPECT_EQ(launch.runPrivilegedShell("/bin/launchctl bootout system/com.marlet.stay-awake").status, -128);
    EXPECT_EQ(launch.privilegedScripts().size(), 1u);
    launch.setLoginItemApprovalRequired(true);
    EXPECT_FALSE(launch.registerLoginItem());
    EXPECT_EQ(launch.loginItemStatus(), LaunchServices::LoginItemStatus::requiresApproval);

    EXPECT_TRUE(desktop.sounds().play("Tink"));
    EXPECT_FALSE(desktop.sounds().play("NoSuchSound"));
    EXPECT_EQ(desktop.sounds().played(), (std::vector<std::string>{"Tink"}));
}

TEST_F(SystemServicesTest, TheSpellCheckerFindsMisspelledWordsInUTF16AndGuesses) {
    SpellChecker& spelling = desktop.spellChecker();
    auto languages = spelling.availableLanguages();
    ASSERT_NE(std::find(languages.begin(), languages.end(), "en_US"), languages.end());
    ASSERT_NE(std::find(languages.begin(), languages.end(), "ru_RU"), languages.end());
    struct Case {
        std::string text;
        std::string language;
        SpellChecker::Range expected;
    };
    const std::vector<Case> cases = {
        {"the weather is nice", "en_US", {}},
        {"😀 the weathr isn't nice", "en_US", {7, 6}},
        {"привет как дила", "ru_RU", {11, 4}},
        {"ghbdtn", "ru_RU", {0, 6}},
        {"hello", "xx_XX", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spelling.checkSpelling(c.text, 0, c.language, false), c.expected) << c.text;
    }
    EXPECT_EQ(spelling.checkSpelling("weathr is fine", 3, "en_US", false), SpellChecker::Range{});
    EXPECT_EQ(spelling.checkSpelling("weathr is fine", 3, "en_US", true), (SpellChecker::Range{0, 6}));
    auto guesses = spelling.guesses("weathr", {0, 6}, "en_US");
    EXPECT_NE(std::find(guesses.begin(), guesses.end(), "weather"), guesses.end());
}

} // namespace
} // namespace marlet::platform
