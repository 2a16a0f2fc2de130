/*
 * Runs the command-line modes through ServiceModes::runFirstApplicable and checks what they print,
 * the exit reason they log and whether the ordinary launch should go on. The fixture makes one
 * meeting folder under the meetings root and collects the printed lines. Other tests cover which
 * folders count as meetings and the daemon removal, whose report comes only once the clock runs.
 */
#include "shell/ServiceModes.hpp"

#include "common/Autostart.hpp"
#include "meetings/MeetingPreflight.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/foundation/Defaults.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppQuit.hpp"
#include "shell/tests/ShellTest.hpp"
#include "stayawake/StayAwake.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;

class ServiceModesTest : public testing::ShellTest {
protected:
    Lines printed;
    // Members are initialised in the order they are declared, and the meeting path is built from
    // root, so root must stay above it.
    std::filesystem::path root = MeetingStore::rootPath();
    std::filesystem::path meeting = root / "2024-05-01 10-00 Standup";

    // The transcription's turns go without the corrector, which would be waited for on the manual clock.
    ServiceModesTest() {
        std::filesystem::create_directories(meeting);
        (void)platform::Defaults::standard().set(MeetingPolish::enabledKey, false);
    }

    // Puts the program name first, as in a real argument list, and clears the lines of the
    // previous run. The result is true when a mode took the arguments.
    bool run(Lines arguments) {
        arguments.insert(arguments.begin(), "Marlet");
        printed.clear();
        return ServiceModes::runFirstApplicable(
            arguments, [this](std::string_view line) { printed.emplace_back(line); });
    }
};

// Every mode prints its findings and ends with its own reason; nothing of the ordinary launch runs.
TEST_F(ServiceModesTest, EachModePrintsItsReportAndEndsThroughTheServiceExit) {
    struct Case {
        Lines arguments;
        std::optional<Lines> printed; // none: the owner's report, not checked here
        std::string reason;
    };
    // The order of the rows matters, as they share one meeting folder. The send before the
    // retranscription fails for want of a transcript; the one after it fails on the cloud setting
    // instead. The last row shows that the position of the arguments does not decide:
    // --layout-preflight wins though it comes second.
    for (const Case& c : std::vector<Case>{
             {{"--meeting-preflight"}, Lines{MeetingPreflight::report()}, "--meeting-preflight"},
             {{"--layout-preflight"}, std::nullopt, "--layout-preflight"},
             {{"--meeting-names"},
              Lines{"nobody is playing audio - cannot identify the call app"},
              "--meeting-names"},
             {{"--meeting-notes-send"}, Lines{"specify the meeting folder"}, "--meeting-notes-send"},
             {{"--meeting-notes-send", meeting.string(), "summary"},
              Lines{"failed: Нет расшифровки — заметки делать не из чего. Сначала расшифруйте встречу."},
              "--meeting-notes-send"},
             {{"--meeting-retranscribe"}, Lines{"specify the meeting folder"}, "--meeting-retranscribe"},
             {{"--meeting-retranscribe", meeting.string()}, Lines{"done in 0 s"}, "--meeting-retranscribe"},
             // Sending from the command line asks the person's setting as every other road does.
             {{"--meeting-notes-send", meeting.string()},
              Lines{
                  "failed: Отправка в облако выключена в Настройках. Включите её там, чтобы делать заметки."},
              "--meeting-notes-send"},
             {{"--meeting-recover"}, Lines{"no abandoned recordings", "transcribed: 0"}, "--meeting-recover"},
             {{"--stay-awake-status"}, Lines{StayAwake::statusReport()}, "--stay-awake-status"},
             {{"--stay-awake-uninstall"},
              Lines{"watchdog not installed - nothing to remove"},
              "--stay-awake-uninstall"},
             {{"--migrate-autostart"},
              Lines{"migration not needed: no legacy agent (" + Autostart::legacyAgentPath() + ")"},
              "--migrate-autostart"},
             {{"--stay-awake-status", "--layout-preflight"}, std::nullopt, "--layout-preflight"},
         }) {
        // Several rows end with the same reason, --meeting-notes-send among them, so each row
        // checks that the count grew by one instead of a fixed total.
        const long exits = logCount("service exit: " + c.reason);
        EXPECT_TRUE(run(c.arguments)) << c.arguments.front();
        if (c.printed) {
            EXPECT_THAT(printed, ElementsAreArray(*c.printed)) << c.arguments.front();
        }
        EXPECT_EQ(logCount("service exit: " + c.reason), exits + 1) << c.arguments.front();
    }
    EXPECT_FALSE(AppDelegate::shared().ownsRuntimeInstance());
    // Just one row retranscribes a real folder, hence one saved transcript.
    EXPECT_EQ(logCount("meeting: transcript saved — 2024-05-01 10-00 Standup/transcript.md"), 1);
}

// Run from a terminal, a mode's report reaches standard output line by line, exactly as printed.
TEST_F(ServiceModesTest, AModeRunFromATerminalPrintsItsReportOnStandardOutput) {
    ::testing::internal::CaptureStdout();
    // No print function is passed here, so the default one is used and has to end every line with
    // a line break.
    EXPECT_TRUE(ServiceModes::runFirstApplicable({"Marlet", "--meeting-recover"}));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "no abandoned recordings\ntranscribed: 0\n");
}

// Both meeting commands refuse a folder outside the meetings root, however the path leads there.
TEST_F(ServiceModesTest, TheMeetingCommandsTakeOnlyAFolderInsideTheMeetingsRoot) {
    const std::filesystem::path outside = home() / "elsewhere";
    std::filesystem::create_directories(outside);
    // The link lies inside the root but points out of it, and the third folder below starts with
    // the meeting's own path. Comparing the text of the paths would accept both, so they have to
    // be resolved first.
    std::filesystem::create_directory_symlink(outside, root / "link-out");
    for (auto [mode, use] :
         {std::pair{"--meeting-notes-send", "sent"}, {"--meeting-retranscribe", "transcribed"}}) {
        for (const auto& folder : {outside, root / "link-out", meeting / "../../elsewhere"}) {
            EXPECT_TRUE(run({mode, folder.string()}));
            // The refusal repeats the folder as it was given, not the resolved path.
            EXPECT_THAT(printed, ElementsAre("not a meeting folder: " + folder.string() +
                                             " (only folders inside " + root.string() + " are " + use + ")"));
        }
        // Three folders were tried with each mode, and a refusal also ends through the service
        // exit.
        EXPECT_EQ(logCount("service exit: " + std::string(mode)), 3);
    }
    EXPECT_TRUE(logLinesStarting("meeting:").empty()) << "nothing outside the root is transcribed";
}

TEST_F(ServiceModesTest, WithoutAModeTheOrdinaryLaunchGoesOn) {
    EXPECT_FALSE(run({}));
    // The first argument only begins with the name of a real mode. Modes must match whole
    // arguments, or this launch would end as a service run.
    EXPECT_FALSE(run({"--stay-awake-status-now", "-n", "/Applications/Marlet.app"}));
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(ServiceModesTest, OnlyAFolderInsideTheMeetingsRootIsAMeetingFolder) {
    std::filesystem::create_directories(root / "2024-05-02 09-00");
    std::filesystem::create_directory_symlink(root / "2024-05-02 09-00", root / "link-in");
    // The accepted folder comes back as its canonical path, so the expected value is made
    // canonical too.
    EXPECT_EQ(ServiceModes::meetingFolderInsideRoot(meeting.string()), std::filesystem::canonical(meeting));
    // A link is fine as long as its target is inside the root; the result is the target, not the
    // link.
    EXPECT_EQ(ServiceModes::meetingFolderInsideRoot((root / "link-in").string()),
              std::filesystem::canonical(root / "2024-05-02 09-00"));
    // The root itself is no meeting folder, and meeting / ".." resolves to that same root. A
    // missing folder is refused as well.
    for (const auto& refused : {root, root / "missing", root / "..", meeting / "..", home()}) {
        EXPECT_EQ(ServiceModes::meetingFolderInsideRoot(refused.string()), std::nullopt) << refused;
    }
    // Being inside the root is not enough: a plain file is refused.
    write(root / "notes.md", "");
    EXPECT_EQ(ServiceModes::meetingFolderInsideRoot((root / "notes.md").string()), std::nullopt);
}

// The removal asks for a password and ends the process from its completion.
TEST_F(ServiceModesTest, RemovingAnInstalledDaemonReportsWhatIsLeft) {
    platform::Environment::current().set("MARLET_SYSTEM_ROOT", (home() / "system").string());
    // The file under the replaced system root makes the daemon count as installed. Without it the
    // mode would report at once that there is nothing to remove.
    write(home() / "system/Library/LaunchDaemons/com.marlet.stay-awake.plist", "");
    desktop.launchServices().setPrivilegedShellResult({-128, "User canceled."});
    // The mode takes the arguments at once, but its result is still pending: until the clock runs
    // there is no report, no logged exit and an exit status of 0.
    EXPECT_TRUE(run({"--stay-awake-uninstall"}));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(logCount("service exit: --stay-awake-uninstall"), 0);
    EXPECT_EQ(AppQuit::exitStatus(), 0);
    clock.runUntilIdle();
    // The message and the code come from the result set above: "User canceled." and -128.
    EXPECT_THAT(printed, ElementsAre("could not remove: User canceled. (-128)"));
    EXPECT_EQ(logCount("service exit: --stay-awake-uninstall"), 1);
    EXPECT_EQ(AppQuit::exitStatus(), 1) << "a removal that failed";

    // An empty result stands for success, and the report is then the current status.
    desktop.launchServices().setPrivilegedShellResult({});
    run({"--stay-awake-uninstall"});
    clock.runUntilIdle();
    EXPECT_THAT(printed, ElementsAre(StayAwake::statusReport()));
    // The cancelled attempt ran a script too, so the two removals make two.
    EXPECT_EQ(desktop.launchServices().privilegedScripts().size(), 2u);
}

} // namespace
} // namespace marlet
