/*
 * Drives a scripted desktop through its services (workspace, application, input events,
 * permissions, power, launch services, sounds, volumes) and checks what each one reports or
 * records. The tests share one pattern: set up a scripted answer, act through the desktop object,
 * call clock.runUntilIdle() to let work queued on the main queue run, then compare the result.
 * Checks made before that call show that a callback was queued and not run on the spot. Expected
 * lists are compared whole, so an extra or reordered entry fails as surely as a missing one. Two
 * tests also use real processes and the kernel's own process names.
 */
#include "platform/desktop/ProcessName.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace marlet::platform {
namespace {

using SystemServicesTest = testing::DesktopTest;

TEST_F(SystemServicesTest, WorkspaceAnnouncesLaunchActivationAndTermination) {
    std::vector<std::string> notes;
    // Declared after notes, so the tokens are destroyed before the vector that the handlers write
    // to by reference.
    std::vector<NotificationCenter::Token> tokens;
    for (auto name :
         {Workspace::didLaunchApplication, Workspace::didTerminateApplication,
          Workspace::didActivateApplication, Workspace::didDeactivateApplication, Workspace::didWake,
          Workspace::sessionDidResignActive, Workspace::accessibilityDisplayOptionsDidChange}) {
        // Each observer is limited to the workspace as sender and delivers on the main queue.
        tokens.push_back(desktop.workspace().notificationCenter().observe(
            std::string(name),
            [&](const Notification& n) {
                const Json* app = jsonObject(n.userInfo, Workspace::applicationKey);
                // A notification without an application in its user info leaves the record empty
                // and is noted as "-"; a record without a name would give "?".
                auto record = app ? RunningApplication::fromJson(*app) : std::nullopt;
                // Drops the 11 characters of "NSWorkspace" that start these names. A name shorter
                // than that would make substr throw.
                notes.push_back(n.name.substr(11) + " " +
                                (record ? record->localizedName.value_or("?") : "-"));
            },
            &desktop.workspace(), &DispatchQueue::main()));
    }
    // Before anything is launched the Finder is in front, which is why it is the application
    // deactivated by the launch below.
    auto finder = desktop.workspace().frontmostApplication();
    ASSERT_TRUE(finder);
    EXPECT_EQ(finder->bundleIdentifier, "com.apple.finder");
    auto editor = launchTextEditor();
    auto launched = desktop.workspace().runningApplication(editor->pid());
    // Both the record and its date are asserted, since the next line dereferences both.
    ASSERT_TRUE(launched && launched->launchDate);
    // Exact equality works because the launch date is taken from the test's clock and not from the
    // system time.
    EXPECT_EQ(*launched->launchDate, clock.now());
    // Terminating the front application hands activation back to the Finder. The expected list has
    // a termination for TextEdit at this point but no deactivation.
    desktop.workspace().terminate(editor->pid());
    desktop.workspace().setSessionOnConsole(false);
    EXPECT_FALSE(desktop.workspace().isSessionOnConsole());
    desktop.workspace().post(Workspace::didWake);
    EXPECT_FALSE(desktop.workspace().accessibilityDisplayShouldReduceMotion());
    desktop.workspace().setReduceMotion(true);
    // Setting the value it already has posts nothing: the expected list holds a single
    // accessibility notification for the two calls.
    desktop.workspace().setReduceMotion(true);
    EXPECT_TRUE(desktop.workspace().accessibilityDisplayShouldReduceMotion());
    // Drains the main queue so that all notes are in before the list is compared.
    clock.runUntilIdle();
    EXPECT_EQ(
        notes,
        (std::vector<std::string>{
            "DidLaunchApplicationNotification TextEdit", "DidDeactivateApplicationNotification Finder",
            "DidActivateApplicationNotification TextEdit", "DidTerminateApplicationNotification TextEdit",
            "DidActivateApplicationNotification Finder", "SessionDidResignActiveNotification -",
            "DidWakeNotification -", "AccessibilityDisplayOptionsDidChangeNotification -"}));
    // A terminated application can no longer be looked up by its pid.
    EXPECT_FALSE(desktop.workspace().runningApplication(editor->pid()));
    EXPECT_TRUE(desktop.workspace().openURL(
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
    desktop.workspace().activateFileViewerSelecting({"/tmp/a.wav"});
    EXPECT_EQ(desktop.workspace().openedURLs().size(), 1u);
    // One inner list per call, so files revealed together stay grouped.
    EXPECT_EQ(desktop.workspace().revealedFiles(), (std::vector<std::vector<std::string>>{{"/tmp/a.wav"}}));
}

TEST_F(SystemServicesTest, TheApplicationHearsItsOwnActivationAndAWarpMovesThePointerSilently) {
    std::vector<std::string> notes;
    std::vector<NotificationCenter::Token> tokens;
    for (auto name : {Application::didBecomeActive, Application::didResignActive}) {
        // With nullptr as the sender the observer is not tied to one object, unlike the workspace
        // observers in the test before.
        tokens.push_back(NotificationCenter::defaultCenter().observe(
            std::string(name), [&](const Notification& n) { notes.push_back(n.name); }, nullptr,
            &DispatchQueue::main()));
    }
    desktop.application().activate();
    auto editor = launchTextEditor();
    // The launch has already put the editor in front and made this application resign, so
    // activating it again adds no second resign note. That leaves become, resign, become.
    desktop.workspace().activate(editor->pid());
    desktop.application().activate();
    clock.runUntilIdle();
    EXPECT_EQ(notes, (std::vector<std::string>{"NSApplicationDidBecomeActiveNotification",
                                               "NSApplicationDidResignActiveNotification",
                                               "NSApplicationDidBecomeActiveNotification"}));

    int seen = 0;
    const auto monitor = desktop.inputEvents().addGlobalMonitor(eventMaskBit(EventType::mouseMoved),
                                                                [&](const Event&) { ++seen; });
    // A warp sets the location and is recorded, but sends no mouseMoved event.
    desktop.inputEvents().warpMouseCursor({756, 491});
    // Run before seen is checked, so that an event waiting in the queue would have been counted.
    clock.runUntilIdle();
    EXPECT_EQ(desktop.inputEvents().mouseLocation(), (Point{756, 491}));
    EXPECT_EQ(desktop.inputEvents().warps(), (std::vector<Point>{{756, 491}}));
    EXPECT_EQ(seen, 0);
    // The monitor's handler holds a reference to the local counter, so it is removed before the
    // counter goes away.
    desktop.inputEvents().removeGlobalMonitor(monitor);
    desktop.workspace().terminate(editor->pid());
}

TEST_F(SystemServicesTest, ThisProcessIsNamedByItsMainBundleAndKeepsItsPolicy) {
    testing::TempHome home;
    testing::FixtureBundle bundle(home.path(),
                                  Json{{"CFBundleIdentifier", "com.marlet"}, {"CFBundleName", "Marlet"}});
    // The identifier, name and path come from the fixture bundle, while the pid is that of the
    // real test process.
    auto own = desktop.workspace().currentApplication();
    EXPECT_EQ(own.pid, ::getpid());
    EXPECT_EQ(own.bundleIdentifier, "com.marlet");
    EXPECT_EQ(own.localizedName, "Marlet");
    EXPECT_EQ(own.bundlePath, bundle.path().string());
    // The bundle's information names no policy, and regular is what results.
    EXPECT_EQ(own.activationPolicy, ActivationPolicy::regular);
    desktop.application().setActivationPolicy(ActivationPolicy::accessory);
    // The policy is set through the application and read back through the workspace by pid, so
    // both must see the same state.
    EXPECT_EQ(desktop.workspace().runningApplication(::getpid())->activationPolicy,
              ActivationPolicy::accessory);
    desktop.application().activate();
    EXPECT_TRUE(desktop.application().isActive());
    EXPECT_EQ(desktop.workspace().frontmostPid(), ::getpid());
}

TEST_F(SystemServicesTest, TheApplicationsIconIsThePngItsBundleNames) {
    testing::TempHome home;
    testing::FixtureBundle bundle(home.path());
    EXPECT_EQ(desktop.application().iconFile(), std::nullopt) << "none named";
    // The information is replaced while the application exists, and the next iconFile() call sees
    // it: the answer is worked out anew at each call.
    bundle.setInfo(Json{{"CFBundleIdentifier", "com.marlet"}, {"CFBundleIconFile", "AppIcon.icns"}});
    EXPECT_EQ(desktop.application().iconFile(), std::nullopt) << "named but missing";
    bundle.writeResource("AppIcon.png", "png");
    // The bundle names AppIcon.icns, but the file found is the PNG with the same stem in the
    // resources directory.
    EXPECT_EQ(desktop.application().iconFile(), bundle.resources() / "AppIcon.png");
}

TEST_F(SystemServicesTest, AProcessIsNamedByItsStandInApplicationOrByTheKernel) {
    StandInApp::Profile profile;
    profile.localizedName = "Notes";
    auto notes = desktop.workspace().launch(profile);
    // The workspace's name for a launched application comes first; the kernel is asked for other
    // pids.
    EXPECT_EQ(processName(desktop.workspace(), notes->pid()), "Notes");
    std::ifstream comm("/proc/self/comm");
    std::string own;
    // The kernel ends the name with a line feed, which getline removes, so the strings can be
    // compared directly.
    std::getline(comm, own);
    EXPECT_EQ(processName(desktop.workspace(), ::getpid()), own);
    EXPECT_EQ(processName(desktop.workspace(), 0), std::nullopt);
    // This pid is far above the highest one Linux hands out, so no process can have it. Like pid
    // 0, it yields no name instead of an empty one.
    EXPECT_EQ(processName(desktop.workspace(), 2147483646), std::nullopt);
}

// Another copy of an application runs as a real process; the workspace knows it by its bundle.
TEST_F(SystemServicesTest, AnotherProcessFromAnApplicationBundleIsARunningApplication) {
    testing::TempHome home;
    auto copy = home.path() / "Copy.app/Contents";
    std::filesystem::create_directories(copy / "MacOS");
    // The same program is run from two places, so the difference in the results below can come
    // only from the path of the executable.
    std::filesystem::copy_file("/bin/sleep", copy / "MacOS/Copy");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // process starts.
    std::ofstream(copy / "Info.json")
        << R"({"CFBundleIdentifier": "com.marlet.dev", "CFBundleName": "Marlet Dev"})";
    auto launch = [](std::string executable) {
        Process::Options options;
        options.executable = std::move(executable);
        // Thirty seconds is long enough for the checks, and the process ends by itself if an
        // assertion leaves the test before the kills.
        options.arguments = {"30"};
        return std::move(Process::launch(options)->process);
    };
    auto inBundle = launch((copy / "MacOS/Copy").string());
    auto plain = launch("/bin/sleep");
    auto found = desktop.workspace().runningApplication(inBundle->processIdentifier());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundleIdentifier, "com.marlet.dev");
    EXPECT_EQ(found->localizedName, "Marlet Dev");
    EXPECT_FALSE(found->isTerminated);
    // A program outside a bundle is a process but not an application, even though it is running.
    EXPECT_EQ(desktop.workspace().runningApplication(plain->processIdentifier()), std::nullopt);
    // The copy is found when asked for by pid, yet it does not join this list.
    EXPECT_EQ(desktop.workspace().runningApplications().size(), 2u); // this process and the Finder
    inBundle->kill();
    plain->kill();
}

TEST_F(SystemServicesTest, QuitAndReopenEventsReachTheApplicationOnTheMainThread) {
    std::vector<std::optional<std::uint32_t>> reasons;
    int reopens = 0;
    desktop.application().receiveQuitEvent(7); // nothing answers yet
    // Lets the first quit run its course while there is no handler. It is then gone: reason 7 does
    // not appear in the list below.
    clock.runUntilIdle();
    // The handler reads the reason while it runs; afterwards currentQuitReason() is empty again,
    // as the last check shows.
    desktop.application().setQuitHandler(
        [&] { reasons.push_back(desktop.application().currentQuitReason()); });
    desktop.application().setReopenHandler([&] { ++reopens; });
    desktop.application().receiveQuitEvent(0x6c6f676f);
    // Queued right behind a quit with a reason, this one must still report none, so a reason
    // belongs to its own event and does not leak into the next.
    desktop.application().receiveQuitEvent(std::nullopt);
    desktop.application().receiveReopen();
    EXPECT_TRUE(reasons.empty());
    clock.runUntilIdle();
    EXPECT_EQ(reasons, (std::vector<std::optional<std::uint32_t>>{0x6c6f676f, std::nullopt}));
    EXPECT_EQ(reopens, 1);
    EXPECT_EQ(desktop.application().currentQuitReason(), std::nullopt);
}

TEST_F(SystemServicesTest, PermissionRequestsAnswerAsScriptedAndAreCounted) {
    Permissions& permissions = desktop.permissions();
    permissions.setMicrophoneStatus(Permissions::MicrophoneStatus::notDetermined);
    permissions.setMicrophoneAnswer(false);
    // Optional, so that a callback that did not run (empty) differs from one that refused (false).
    std::optional<bool> granted;
    permissions.requestMicrophoneAccess([&](bool g) { granted = g; });
    clock.runUntilIdle();
    EXPECT_EQ(granted, false);
    // The scripted answer also becomes the status, moving it from notDetermined to denied.
    EXPECT_EQ(permissions.microphoneStatus(), Permissions::MicrophoneStatus::denied);
    permissions.setScreenCaptureAnswer(true);
    // The scripted answer takes effect on a request, so the preflight still says no. The preflight
    // is not counted as a request either.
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
    // An id can be released once; the second release finds nothing and returns false.
    EXPECT_FALSE(power.releaseAssertion(*id));
    power.refuseAssertions(true);
    EXPECT_EQ(power.createAssertion(Power::AssertionType::preventSystemSleep, "x"),
              std::unexpected(Power::notPermitted));
    EXPECT_TRUE(power.sources().empty());
    // An unset flag is empty, which is distinct from a flag that is set to false.
    EXPECT_EQ(power.rootDomainFlag(Power::clamshellState), std::nullopt);
    power.setRootDomainFlag(Power::sleepDisabled, true);
    EXPECT_EQ(power.rootDomainFlag(Power::sleepDisabled), true);
    // Setting an empty value takes the flag away again.
    power.setRootDomainFlag(Power::sleepDisabled, std::nullopt);
    EXPECT_EQ(power.rootDomainFlag(Power::sleepDisabled), std::nullopt);

    LaunchServices& launch = desktop.launchServices();
    EXPECT_EQ(launch.runLaunchctl({"list", "com.marlet.stay-awake"}).status, 113);
    // A default ShellResult is the plain success. The job then counts as loaded under the label
    // that the plist's file name carries.
    EXPECT_EQ(
        launch.runLaunchctl({"bootstrap", "system", "/Library/LaunchDaemons/com.marlet.stay-awake.plist"}),
        LaunchServices::ShellResult{});
    EXPECT_TRUE(launch.isJobLoaded("com.marlet.stay-awake"));
    EXPECT_EQ(launch.runLaunchctl({"list", "com.marlet.stay-awake"}).status, 0);
    // The label at the end of the target finds the job, although it was bootstrapped into system
    // and is booted out of gui/501. The repeat gets 113, the same status as listing an unknown
    // job.
    EXPECT_EQ(launch.runLaunchctl({"bootout", "gui/501/com.marlet.stay-awake"}).status, 0);
    EXPECT_EQ(launch.runLaunchctl({"bootout", "gui/501/com.marlet.stay-awake"}).status, 113);

    // The privileged command comes back unescaped; a script of another form does not compile.
    EXPECT_EQ(launch.runAppleScript(R"(do shell script "echo \"a\\b\"" with administrator privileges)"),
              std::nullopt);
    // The shell result holds the number first and the message second; the script error below holds
    // them the other way round.
    launch.setPrivilegedShellResult({-128, "User canceled."});
    EXPECT_EQ(
        launch.runAppleScript(R"(do shell script "/bin/launchctl bootout" with administrator privileges)"),
        (LaunchServices::ScriptError{"User canceled.", -128}));
    EXPECT_EQ(launch.runAppleScript("display dialog \"x\"")->number, LaunchServices::syntaxError);
    // The cancelled command is recorded as well, while the script that did not compile is not.
    EXPECT_EQ(launch.privilegedScripts(),
              (std::vector<std::string>{"echo \"a\\b\"", "/bin/launchctl bootout"}));

    launch.setLoginItemApprovalRequired(true);
    // Registering succeeds even when approval is outstanding; the need for approval shows in the
    // status.
    EXPECT_TRUE(launch.registerLoginItem());
    EXPECT_EQ(launch.loginItemStatus(), LaunchServices::LoginItemStatus::requiresApproval);
    // The failure is used up by one change, so the second unregister goes through.
    launch.failNextLoginItemChange("Operation not permitted");
    EXPECT_EQ(launch.unregisterLoginItem(), std::unexpected(std::string("Operation not permitted")));
    EXPECT_TRUE(launch.unregisterLoginItem());
    EXPECT_EQ(launch.loginItemStatus(), LaunchServices::LoginItemStatus::notRegistered);

    EXPECT_TRUE(desktop.sounds().play("Tink"));
    EXPECT_FALSE(desktop.sounds().play("NoSuchSound"));
    // A sound that is not known returns false and leaves no record.
    EXPECT_EQ(desktop.sounds().played(), (std::vector<std::string>{"Tink"}));
}

// The mount table unescapes its fields and names the flags the file manager reads; a network file
// system is not local.
TEST_F(SystemServicesTest, VolumesReadTheMountTableDescribeImagesAndEjectAsScripted) {
    const auto local = Volumes::local;
    // In the mount table \040 is the octal escape for a space. The options nosuid and rw set no
    // flag, ro gives readOnly, nobrowse gives dontBrowse, and the malformed line is skipped
    // without spoiling the rest.
    EXPECT_EQ(
        Volumes::parseMountTable("/dev/disk4s1 /Volumes/Marlet\\040Installer hfs ro,nosuid 0 0\n"
                                 "server:/share /mnt/share nfs4 ro 0 0\n"
                                 "/dev/disk5 /Volumes/X hfs rw,nobrowse 0 0\n"
                                 "broken line\n"),
        (std::vector<Volumes::Mount>{{"/dev/disk4s1", "/Volumes/Marlet Installer", local | Volumes::readOnly},
                                     {"server:/share", "/mnt/share", Volumes::readOnly},
                                     {"/dev/disk5", "/Volumes/X", local | Volumes::dontBrowse}}));
    auto& volumes = desktop.volumes();
    // A device is unknown until an image is attached under its name.
    EXPECT_EQ(volumes.describe("/dev/disk4s1"), std::nullopt);
    volumes.attachDiskImage("/dev/disk4s1");
    auto image = volumes.describe("/dev/disk4s1");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->deviceModel, "Disk Image");
    // An empty result means the eject worked; otherwise the result is the message to show.
    EXPECT_EQ(volumes.unmountAndEject("/Volumes/A"), std::nullopt);
    volumes.refuseEject("The volume is in use.");
    EXPECT_EQ(volumes.unmountAndEject("/Volumes/B"), "The volume is in use.");
    // The refused volume is not recorded as ejected.
    EXPECT_EQ(volumes.ejected(), (std::vector<std::string>{"/Volumes/A"}));
}

} // namespace
} // namespace marlet::platform
