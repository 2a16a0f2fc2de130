/*
 * Tests the daemon mode from both of its ends. The first fixture drives the app's calls against a
 * simulated desktop and a hand-moved clock, with the daemon present just as files and a flag that
 * the test sets. The second runs the generated shell script for real and stands in for pmset,
 * whose calls reach the test through a FIFO. The two sides meet in the token file, which the app
 * writes and the script reads, and in the beat and reason files, which go the other way.
 */
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "stayawake/StayAwake.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TestFiles.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::readFile;
using testing::writeFile;

// The system-daemon mode with the system's folders played under "<home>/system".
class StayAwakeDaemonTest : public testing::InstalledAppTest {
protected:
    std::filesystem::path system = home() / "system";

    // The root must be redirected before a test touches a daemon path, or the lookups would go to
    // the machine's real folders. The default then selects daemon mode for the calls under test.
    StayAwakeDaemonTest() {
        platform::Environment::current().set("MARLET_SYSTEM_ROOT", system.string());
        (void)platform::Defaults::standard().set(StayAwake::assumeSupportedKey, true);
    }

    std::filesystem::path inSystem(const std::filesystem::path& path) const {
        // Joining an absolute path with operator/ would throw the left side away, so the root is
        // stripped first: "/Library/X" becomes "<home>/system/Library/X".
        return system / path.relative_path();
    }
    // An empty file is enough, as these tests need the property list to exist and do not read it
    // from here.
    void installDaemon() { writeFile(inSystem(StayAwake::daemonPlistPath), ""); }
    // The daemon's heartbeat, `age` seconds before the clock's now.
    void beat(double age) {
        auto path = inSystem(StayAwake::beatPath());
        writeFile(path, "");
        // The times come from the simulated clock, which the app's age calculation is compared
        // with. utimensat takes the access time first and the modification time second; the second
        // one is the beat.
        timespec times[2] = {{static_cast<time_t>(platform::Clock::active().now().unix() - age), 0},
                             {static_cast<time_t>(platform::Clock::active().now().unix() - age), 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    // An empty value stands for a flag the system does not report, which differs from false.
    void sleepDisabled(std::optional<bool> on) {
        desktop.power().setRootDomainFlag(platform::Power::sleepDisabled, on);
    }
    // Empty until the completion has run. It is not cleared between two arm() calls in one test.
    std::optional<StayAwake::ArmResult> result;
    void arm() {
        StayAwake::setLidClosedEnabled(true);
        StayAwake::arm([this](StayAwake::ArmResult armed) { result = armed; });
        // Delivers the work that is ready now without moving the time, so a result that needs
        // later readings of the flag is still missing when arm() returns.
        clock.runUntilIdle();
    }
    std::vector<std::string> privileged() const { return desktop.launchServices().privilegedScripts(); }
};

TEST_F(StayAwakeDaemonTest, TheFirstArmingInstallsTheDaemonAsAdministratorAndWaitsForTheBlock) {
    StayAwake::setHours(4);
    const double deadline = platform::Clock::active().now().unix() + 4 * 3600;
    arm();
    // The token holds the deadline in whole seconds on its first line and the battery floor on its
    // second.
    EXPECT_EQ(readFile(StayAwake::tokenPath()), std::to_string(static_cast<long long>(deadline)) + "\n20\n");
    EXPECT_THAT(privileged(), ElementsAre(StayAwake::installCommand()));
    // A successful install is not yet success: the arming stays open until SleepDisabled is seen
    // on.
    EXPECT_FALSE(result);
    clock.advance(3);
    // The flag comes up after three seconds, and the reading at the fourth one reports it. The
    // deadline still counts from the arming, not from this moment.
    sleepDisabled(true);
    clock.advance(1);
    EXPECT_EQ(result, StayAwake::ArmResult(StayAwake::Armed{deadline}));
    EXPECT_EQ(StayAwake::until(), deadline);
    EXPECT_THAT(logLinesStarting("stay-awake: "),
                ElementsAre("stay-awake: token set (term 4 h, battery floor 20%)",
                            "stay-awake: no daemon, installing (the only time a password is asked)",
                            "stay-awake: daemon installed, no password needed again",
                            "stay-awake: sleep block IS ON; lid causes sleep: no lid"));
    // In this mode the arming leaves the sleep block to the daemon and takes no power assertion of
    // its own.
    EXPECT_TRUE(desktop.power().assertions().empty());
}

TEST_F(StayAwakeDaemonTest, ACancelledOrFailedInstallLeavesNoToken) {
    struct Case {
        platform::LaunchServices::ShellResult answer;
        StayAwake::ArmResult result;
        std::string line;
    };
    // The cases can share one fixture because a failed install leaves neither a token nor a
    // daemon, so the next arm() asks for the install again. Code -128 is a refusal by the person
    // and gives Declined; the other codes give Failed, and an empty message is logged as "?".
    for (const Case& c : std::vector<Case>{
             {{-128, "User canceled."},
              StayAwake::Declined{},
              "stay-awake: password not entered, daemon not installed"},
             {{-60005, "The administrator user name or password was incorrect."},
              StayAwake::Failed{InterfaceText::verbatim("Пароль не принят — сон я не трогала.")},
              "stay-awake: daemon install failed: The administrator user name or password was "
              "incorrect. (-60005)"},
             {{1, ""},
              StayAwake::Failed{InterfaceText::verbatim("не вышло поставить службу запрета сна")},
              "stay-awake: daemon install failed: ? (1)"}}) {
        desktop.launchServices().setPrivilegedShellResult(c.answer);
        arm();
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(StayAwake::tokenExists());
        EXPECT_EQ(logLines().back(), c.line);
    }
}

TEST_F(StayAwakeDaemonTest, ATokenThatCannotBeWrittenFailsTheArmingAndAsksForNoPassword) {
    // A plain file where the folder belongs makes the token write fail whatever the user's
    // permissions are.
    writeFile(StayAwake::stateDirectory(), "a file where the folder goes");
    arm();
    EXPECT_EQ(result, StayAwake::ArmResult(
                          StayAwake::Failed{InterfaceText::verbatim("не смогла записать отметку срока")}));
    // Shows the order of the steps: the token is written before the install, so a failed write
    // ends the arming before any password prompt.
    EXPECT_TRUE(privileged().empty());
    EXPECT_THAT(logLinesStarting("stay-awake: "),
                ElementsAre(::testing::StartsWith("stay-awake: could not write the token: ")));
}

TEST_F(StayAwakeDaemonTest, ABlockThatNeverComesUpFailsAtTheFifteenthReading) {
    // With the daemon in place the arming skips the install and goes straight to waiting for the
    // flag.
    installDaemon();
    StayAwake::setHours(0);
    arm();
    EXPECT_TRUE(privileged().empty());
    EXPECT_EQ(logLinesStarting("stay-awake: token set").back(),
              "stay-awake: token set (term unlimited, battery floor 20%)");
    // The first reading comes at once and the next ones a second apart, so 13 seconds make 14
    // readings and the 15th falls on second 14.
    clock.advance(13);
    EXPECT_FALSE(result);
    clock.advance(1);
    EXPECT_EQ(result, StayAwake::ArmResult(
                          StayAwake::Failed{InterfaceText::verbatim("система не приняла запрет сна")}));
    // The token is taken back on failure, so a daemon that starts working later does not find a
    // request the app has already reported as failed.
    EXPECT_FALSE(StayAwake::tokenExists());
    EXPECT_EQ(logLines().back(),
              "stay-awake: token is set, but SleepDisabled never came up - mode not raised");
}

TEST_F(StayAwakeDaemonTest, DisarmingWaitsTwelveReadingsForTheBlockToGo) {
    StayAwake::writeToken(20, 0);
    sleepDisabled(true);
    StayAwake::disarm();
    EXPECT_FALSE(StayAwake::tokenExists());
    // Readings again start at second 0, so ten seconds make 11 of them, all with the block still
    // on. The twelfth, at second 11, sees the change.
    clock.advance(10);
    sleepDisabled(std::nullopt); // an unknown flag is no block
    clock.advance(1);
    EXPECT_EQ(logLines().back(), "stay-awake: sleep block released, the machine sleeps again");

    // The second round leaves the flag on throughout. Second 10 is still waiting, and the last
    // reading at second 11 turns the wait into a warning.
    sleepDisabled(true);
    StayAwake::disarm();
    clock.advance(10);
    EXPECT_EQ(logLines().back(), "stay-awake: token removed, waiting for the watchdog");
    clock.advance(1);
    EXPECT_EQ(logLines().back(),
              "stay-awake: ⚠ token removed, but SleepDisabled is still on - the watchdog seems absent");
}

// Walks one machine through the states by adding one fact at a time, so the order of the steps
// matters: daemon file, flag, token, then beat.
TEST_F(StayAwakeDaemonTest, TheStatusTellsTheDaemonsBlockFromAnOrphanAndAForeignOne) {
    using enum StayAwake::Status;
    EXPECT_EQ(StayAwake::status(), needsSetup);
    installDaemon();
    EXPECT_EQ(StayAwake::status(), off);
    sleepDisabled(true);
    // The flag is on but there is no token of ours, so the block is taken as somebody else's.
    EXPECT_EQ(StayAwake::status(), foreign);
    StayAwake::writeToken(20, 0);
    // The token makes the block ours, but without a beat no running daemon stands behind it.
    EXPECT_EQ(StayAwake::status(), orphan);
    beat(29);
    EXPECT_EQ(StayAwake::status(), armed);
    EXPECT_EQ(StayAwake::statusText(), "Работает и при закрытой крышке, пока вы не выключите.");
    // A beat 29 seconds old counted as alive and one of 31 does not, so the limit lies between
    // them.
    beat(31);
    EXPECT_EQ(StayAwake::status(), orphan);
    EXPECT_EQ(StayAwake::shortStatusText(), "⚠ запрет стоит, служба не работает — см. Настройки");
    // The exact spaces also pin the report's column width.
    EXPECT_THAT(StayAwake::statusReport(), HasSubstr("\ndaemon heartbeat:              31s ago\n"));
    beat(0);
    EXPECT_THAT(StayAwake::statusReport(), HasSubstr("\ndaemon heartbeat:              0s ago (alive)\n"));
    StayAwake::logAtExit();
    EXPECT_EQ(logLines().back(), "stay-awake: exiting; experimental lock remains with daemon");
}

// The daemon's reason is root's: the launch reports each one once, and only a deadline or the
// battery turn the switch off.
TEST_F(StayAwakeDaemonTest, TheLaunchReportsHowTheLastBlockEndedOnce) {
    StayAwake::setLidClosedEnabled(true);
    // The reason "token" means that the token was gone when the block ended. It is reported, but
    // the switch stays on.
    writeFile(inSystem(StayAwake::reasonPath()), "token\n");
    EXPECT_FALSE(StayAwake::restoreAtLaunch());
    EXPECT_TRUE(StayAwake::lidClosedEnabled());
    EXPECT_THAT(logLinesStarting("stay-awake: "),
                ElementsAre("stay-awake: last session ended - checkbox cleared",
                            "stay-awake: SleepDisabled=0 lid-causes-sleep=no lid token=no watchdog=no"));
    EXPECT_TRUE(StayAwake::hasSystemAssertion()); // the local hold is taken in this mode too

    std::filesystem::remove(inSystem(StayAwake::reasonPath()));
    // The spaces around the word are deliberate: the reason has to be trimmed before it is
    // compared.
    writeFile(inSystem(StayAwake::reasonPath()), " deadline \n");
    StayAwake::restoreAtLaunch();
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
    EXPECT_EQ(logCount("stay-awake: last session ended - term expired"), 1);
    // A further launch with nothing new to tell must not repeat the line, hence the count is still
    // 1.
    StayAwake::restoreAtLaunch();
    EXPECT_EQ(logCount("stay-awake: last session ended - term expired"), 1);
}

TEST_F(StayAwakeDaemonTest, RemovalAndReleaseRunTheirCommandsAsAdministrator) {
    StayAwake::setLidClosedEnabled(true);
    StayAwake::writeToken(20, 0);
    // The outer optional tells whether the callback ran, the inner one carries the error. A set
    // outer with an empty inner is success.
    std::optional<std::optional<std::string>> removed;
    StayAwake::uninstall([&](std::optional<std::string> error) { removed = error; });
    clock.runUntilIdle();
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, std::nullopt);
    EXPECT_FALSE(StayAwake::lidClosedEnabled());
    EXPECT_FALSE(StayAwake::tokenExists());
    EXPECT_EQ(logLines().back(), "stay-awake: daemon removed, nothing left in the system");

    // From here on the administrator prompt is refused; the removal above ran with the default
    // answer.
    desktop.launchServices().setPrivilegedShellResult({-128, "User canceled."});
    // Any deadline other than 0 will do; it makes the reset below visible.
    StayAwake::setUntil(2e9);
    std::optional<std::string> released;
    StayAwake::releaseManually([&](std::optional<std::string> error) { released = error; });
    clock.runUntilIdle();
    EXPECT_EQ(released, "User canceled. (-128)");
    EXPECT_EQ(StayAwake::until(), 0) << "a manual release forgets the deadline, refused or not";
    EXPECT_EQ(logLines().back(), "stay-awake: could not release the block: User canceled. (-128)");
    // Both commands are recorded in order, the refused one included. The removal first allows
    // sleep again and then takes the daemon down, and its steps are joined with ";" so that a
    // launchctl call that fails does not keep the files from being deleted.
    EXPECT_THAT(
        privileged(),
        ElementsAre(
            "/usr/bin/pmset -a disablesleep 0; /bin/launchctl bootout system "
            "/Library/LaunchDaemons/com.marlet.stay-awake.plist 2>/dev/null; /bin/launchctl unload -w "
            "/Library/LaunchDaemons/com.marlet.stay-awake.plist 2>/dev/null; /bin/rm -f "
            "/Library/LaunchDaemons/com.marlet.stay-awake.plist; /bin/rm -rf "
            "'/Library/Application Support/Marlet/stay-awake'",
            "/usr/bin/pmset -a disablesleep 0"));
}

// The property list carries the script unchanged through its XML escaping and the install command's
// Base64; the script quotes its folders for the shell.
TEST_F(StayAwakeDaemonTest, TheInstalledPropertyListRunsTheScriptForItsFolders) {
    std::string command = StayAwake::installCommand();
    // Cuts the Base64 word out of the shell command: it starts after "echo " and ends at the next
    // space, which Base64 itself cannot contain.
    auto start = command.find("echo ") + 5;
    auto encoded = command.substr(start, command.find(' ', start) - start);
    auto plist = platform::PropertyList::parse(*platform::Crypto::base64Decode(encoded));
    ASSERT_TRUE(plist);
    EXPECT_EQ((*plist)["Label"], "com.marlet.stay-awake");
    EXPECT_EQ((*plist)["KeepAlive"], true);
    // Entry 2 is the script text. Comparing it with a freshly built script proves that nothing was
    // lost on the way through XML and Base64.
    EXPECT_EQ((*plist)["ProgramArguments"][2],
              StayAwake::daemonScript(StayAwake::stateDirectory(), StayAwake::daemonDirectory(),
                                      "/usr/bin/pmset", ::geteuid(), 3));
    EXPECT_THAT(command,
                ::testing::StartsWith("/bin/mkdir -p '/Library/Application Support/Marlet/stay-awake'; "
                                      "/usr/sbin/chown root:wheel '/Library/Application Support/Marlet/"
                                      "stay-awake'; /bin/chmod 755 "));
    // The order at the end matters: the file is written, given to root and set to 644 before
    // launchctl loads it, since launchd refuses a daemon file with the wrong owner or open to
    // writing by others. "load -w" runs just when "bootstrap" fails.
    EXPECT_THAT(command,
                ::testing::EndsWith(
                    " | /usr/bin/base64 -D > /Library/LaunchDaemons/com.marlet.stay-awake.plist; "
                    "/usr/sbin/chown root:wheel /Library/LaunchDaemons/com.marlet.stay-awake.plist; "
                    "/bin/chmod 644 /Library/LaunchDaemons/com.marlet.stay-awake.plist; /bin/launchctl "
                    "bootout system /Library/LaunchDaemons/com.marlet.stay-awake.plist 2>/dev/null; "
                    "/bin/launchctl bootstrap system /Library/LaunchDaemons/com.marlet.stay-awake.plist || "
                    "/bin/launchctl load -w /Library/LaunchDaemons/com.marlet.stay-awake.plist"));
    // This folder name holds the characters that break shell quoting and XML. In the shell an
    // apostrophe closes the quotes, is escaped and opens them again, so o'neil is written
    // o'\''neil.
    std::string script = StayAwake::daemonScript("/Users/o'neil/A&B <x>", "/run", "/usr/bin/pmset", 501, 3);
    EXPECT_THAT(script, ::testing::StartsWith("STATE='/Users/o'\\''neil/A&B <x>'\nRUN='/run'\n"));
    // In the property list just &, < and > change; the shell's quoting passes through as it is.
    EXPECT_THAT(StayAwake::daemonPlist(script), HasSubstr("STATE='/Users/o'\\''neil/A&amp;B &lt;x&gt;'"));
    EXPECT_EQ((*platform::PropertyList::parse(StayAwake::daemonPlist(script)))["ProgramArguments"][2],
              script);
}

// One pass of the real daemon script under /bin/sh, with a pmset that reports each call through a
// FIFO and answers "-g batt" with the battery text given.
class DaemonScriptTest : public testing::InstalledAppTest {
protected:
    std::filesystem::path state = home() / "state";
    std::filesystem::path run = home() / "run-daemon";
    std::filesystem::path calls = home() / "pmset-calls";
    std::filesystem::path battery = home() / "battery";
    std::shared_ptr<platform::Process> daemon;
    // Read end of the FIFO, -1 until the constructor has opened it.
    int reader = -1;

    DaemonScriptTest() {
        std::filesystem::create_directories(state);
        std::filesystem::create_directories(run);
        ::mkfifo(calls.c_str(), 0600);
        // Opening for reading and writing does not wait for a writer, and it keeps the FIFO from
        // reporting end of file between two pmset calls. O_NONBLOCK lets a read with nothing to
        // deliver return at once.
        reader = ::open(calls.c_str(), O_RDWR | O_NONBLOCK);
        writeFile(home() / "pmset", "#!/bin/sh\necho \"$*\" > '" + calls.string() +
                                        "'\n"
                                        "[ \"$1\" = -g ] && cat '" +
                                        battery.string() + "'\nexit 0\n");
        ::chmod((home() / "pmset").c_str(), 0700);
        // AC power is the default, so a test that says nothing about the battery cannot run into
        // the floor.
        batteryReads("Now drawing from 'AC Power'\n -InternalBattery-0 (id=1)\t100%; charged;\n");
    }
    ~DaemonScriptTest() override {
        // The script keeps running after its first pass, so it is killed and waited for before the
        // reader closes; otherwise its next pmset call would block on a FIFO with no reader.
        if (daemon) {
            daemon->kill();
            daemon->waitUntilExit();
        }
        ::close(reader);
    }
    void batteryReads(std::string_view text) { writeFile(battery, text); }
    // Writes the file as the app would leave it: deadline on the first line, floor on the second.
    void token(std::string_view contents) { writeFile(state / "armed", contents); }

    // Starts the daemon and answers the pmset calls of its first pass, up to the one that sets
    // "disablesleep".
    std::vector<std::string> firstPass(unsigned owner = ::geteuid()) {
        platform::Process::Options options;
        options.executable = "/bin/sh";
        options.arguments = {"-c",
                             StayAwake::daemonScript(state, run, (home() / "pmset").string(), owner, 3)};
        options.environment = {{"PATH", "/usr/bin:/bin"}};
        auto launched = platform::Process::launch(options);
        EXPECT_TRUE(launched);
        daemon = launched->process;
        std::vector<std::string> seen;
        std::string pending;
        while (seen.empty() || !seen.back().starts_with("-a disablesleep")) {
            pollfd ready{reader, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0) { // a guard against a script that never gets there
                ADD_FAILURE() << "pmset was not called";
                break;
            }
            char buffer[256];
            ssize_t count = ::read(reader, buffer, sizeof buffer);
            // A failed read gives -1 and must not be used as a length, so it adds nothing and the
            // loop polls again.
            pending.append(buffer, count > 0 ? static_cast<std::size_t>(count) : 0);
            // One read may bring several lines or part of one. From "-g batt\n-a dis" the first
            // call is taken and "-a dis" waits in pending for the rest.
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                seen.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        return seen;
    }
};

TEST_F(DaemonScriptTest, ATokenRaisesTheBlockOnACAndTheBeatIsTheDaemonsOwn) {
    // A deadline of 0 means no deadline, so the floor of 20 is the one limit, and AC power keeps
    // that from applying.
    token("0\n20\n");
    writeFile(run / "reason", "battery\n");
    EXPECT_THAT(firstPass(), ElementsAre("-g batt", "-a disablesleep 1"));
    // A new block clears the last end.
    EXPECT_TRUE(testing::runMainUntil([&] { return !std::filesystem::exists(run / "reason"); }));
    EXPECT_TRUE(std::filesystem::exists(state / "armed"));
    EXPECT_TRUE(std::filesystem::exists(run / "beat"));
    // The beat belongs in the daemon's own folder; one in the person's state folder would be a
    // file the person could write.
    EXPECT_FALSE(std::filesystem::exists(state / "beat"));
}

TEST_F(DaemonScriptTest, TheDeadlineAndTheFloorEndTheBlockWithTheirReason) {
    // Second 1 of 1970 is long past. The deadline decides before the battery is looked at, so no
    // "-g batt" call is seen.
    token("1\n20\n");
    EXPECT_THAT(firstPass(), ElementsAre("-a disablesleep 0"));
    EXPECT_TRUE(testing::runMainUntil([&] { return !std::filesystem::exists(state / "armed"); }));
    // Read without a wait of its own, so this relies on the reason being written before the token
    // is removed.
    EXPECT_EQ(readFile(run / "reason"), "deadline\n");

    // The first script must be gone before the new token is written, or it could act on that token
    // itself.
    daemon->kill();
    daemon->waitUntilExit();
    token("abc\n\n"); // no deadline, floor 20
    // Exactly at the floor: 20% against the default of 20 ends the block, so the comparison
    // includes equality.
    batteryReads("Now drawing from 'Battery Power'\n -InternalBattery-0 (id=1)\t20%; discharging;\n");
    EXPECT_THAT(firstPass(), ElementsAre("-g batt", "-a disablesleep 0"));
    EXPECT_TRUE(testing::runMainUntil([&] { return !std::filesystem::exists(state / "armed"); }));
    EXPECT_EQ(readFile(run / "reason"), "battery\n");
}

TEST_F(DaemonScriptTest, AboveTheFloorOnBatteryTheBlockHolds) {
    token("abc\n\n");
    // One percent above the default floor, the nearest value at which the block still holds on
    // battery.
    batteryReads("Now drawing from 'Battery Power'\n -InternalBattery-0 (id=1)\t21%; discharging;\n");
    EXPECT_THAT(firstPass(), ElementsAre("-g batt", "-a disablesleep 1"));
}

// Root never acts through the person's links: a token that is a link is no token and stays, and a
// state folder that is not the installing person's is left alone.
TEST_F(DaemonScriptTest, APlantedLinkOrAForeignStateFolderIsNotActedOn) {
    auto victim = home() / "victim";
    // The link's target is a valid token that would raise the block, so the refusal below can come
    // just from its being a link.
    writeFile(victim, "0\n20\n");
    std::filesystem::create_symlink(victim, state / "armed");
    EXPECT_THAT(firstPass(), ElementsAre("-a disablesleep 0"));
    EXPECT_TRUE(std::filesystem::is_symlink(state / "armed"));
    // Neither the link nor the file behind it may change, even though the script removes a token
    // it has acted on when that token ends.
    EXPECT_EQ(readFile(victim), "0\n20\n");

    daemon->kill();
    daemon->waitUntilExit();
    std::filesystem::remove(state / "armed");
    token("0\n20\n");
    // The folder belongs to the current user, so expecting the next user id makes it foreign. The
    // token is now a regular, valid file, which leaves the owner as the one reason for refusing
    // it.
    EXPECT_THAT(firstPass(::geteuid() + 1), ElementsAre("-a disablesleep 0"));
    EXPECT_EQ(readFile(state / "armed"), "0\n20\n");
}

} // namespace
} // namespace marlet
