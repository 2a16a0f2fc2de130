// Copies of the real Marlet on one home folder: the single-instance lock between two processes, the
// one-shot modes, and the handover to a replaced executable, whose new copy comes up before the old
// one quits.
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Process.hpp"
#include "tests/support/ChildProcesses.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Process;
using ::testing::HasSubstr;
using ::testing::Not;

class AppLifecycleTest : public testing::TempHomeTest {
protected:
    fs::path home = HomeBeforePlatform::home.path();
    fs::path log = home / "Library/Logs/Marlet/marlet.log";
    std::vector<std::shared_ptr<Process>> running;

    AppLifecycleTest() {
        fs::create_directories(home / "run");
        testing::finishFirstRunOfInstalledApp();
    }
    ~AppLifecycleTest() override {
        for (auto& process : running) {
            process->kill();
            process->waitUntilExit();
        }
    }

    // Marlet with only this home's folders: its temporary files and the sockets of distributed
    // notifications stay inside it.
    Process::Launched launch(std::vector<std::string> arguments = {},
                             const std::string& executable = MARLET_APP_EXECUTABLE) {
        Process::Options options;
        options.executable = executable;
        options.arguments = std::move(arguments);
        options.environment = {{"HOME", home.string()},
                               {"TMPDIR", home.string()},
                               {"XDG_RUNTIME_DIR", (home / "run").string()},
                               {"PATH", "/usr/bin:/bin"}};
        options.standardOutput = Process::Stdio::pipe();
        options.standardError = Process::Stdio::pipe();
        auto launched = Process::launch(options);
        if (!launched) {
            throw std::runtime_error(launched.error().message());
        }
        running.push_back(launched->process);
        return std::move(*launched);
    }
    static void plantFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream{path};
    }
    std::string logText() const { return testing::readBack(log).value_or(""); }
    long count(std::string_view line) const {
        std::string text = logText();
        long found = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++found;
        }
        return found;
    }
    bool logShows(std::string_view line, long times = 1) const {
        return testing::runMainUntil([&] { return count(line) >= times; });
    }
    static constexpr Process::Termination cleanExit{Process::Termination::Reason::exit, 0};
    static constexpr Process::Termination failedExit{Process::Termination::Reason::exit, 1};
};

TEST_F(AppLifecycleTest, ASecondCopyForwardsOnlyTheOnboardingPreviewToTheFirstAndQuits) {
    auto first = launch();
    ASSERT_TRUE(logShows("launch remains quiet"));
    const std::string firstPid = std::to_string(first.process->processIdentifier());
    EXPECT_EQ(testing::readBack(home / "Library/Application Support/Marlet/Runtime/gui-instance.lock"),
              "pid=" + firstPid + "\nbundle=com.marlet\n");

    auto plain = launch();
    EXPECT_EQ(plain.process->waitUntilExit(), cleanExit);
    auto preview = launch({"--onboarding-preview"});
    EXPECT_EQ(preview.process->waitUntilExit(), cleanExit);
    EXPECT_TRUE(logShows("onboarding: Dock icon visible")) << "the first copy presents the preview";

    std::string text = logText();
    EXPECT_EQ(count("⚠ Marlet is already running (pid " + firstPid +
                    ", identity com.marlet); closing duplicate "
                    "instance"),
              2);
    EXPECT_EQ(count("regular repeat launch leaves the live Marlet windows unchanged"), 1);
    EXPECT_EQ(count("forwarding an explicit presentation request to the live Marlet identity com.marlet"), 1);
    EXPECT_EQ(count("service exit: duplicate instance"), 2);
    EXPECT_EQ(count("non-owner process: skipping shared termination cleanup"), 2);
    EXPECT_EQ(count("=== Marlet launched ==="), 1);
    EXPECT_EQ(count("onboarding: Dock icon visible"), 1);
    EXPECT_EQ(count("onboarding: decision=none"), 1) << "the preview is no launch decision";

    first.process->terminate();
    EXPECT_EQ(first.process->waitUntilExit(), cleanExit);
}

// A launch without its lock stays, its runtime not started, while its status menu tells the person
// why; their quit (here SIGTERM) ends it as the failure it is.
TEST_F(AppLifecycleTest, ALinkPlantedAsTheLockFileStopsTheLaunchAndIsNotFollowed) {
    fs::create_directories(home / "Library/Application Support/Marlet/Runtime");
    fs::create_symlink(home / "target",
                       home / "Library/Application Support/Marlet/Runtime/gui-instance.lock");
    auto app = launch();
    ASSERT_TRUE(logShows("⛔ single-instance lock is unavailable (errno 40: Too many levels of symbolic "
                         "links); Marlet will not start its runtime\n"));
    EXPECT_TRUE(app.process->isRunning()) << "the status menu tells the person why";
    app.process->terminate();
    EXPECT_EQ(app.process->waitUntilExit(), failedExit);
    EXPECT_THAT(logText(), Not(HasSubstr("=== Marlet launched ===")));
    EXPECT_FALSE(fs::exists(home / "target"));
}

// A launch that cannot start its runtime, without its lock, ends with a failure status at the person's
// quit; when its log cannot take the reason, standard error has it.
TEST_F(AppLifecycleTest, ALaunchThatCannotStartEndsWithAFailureAndSaysWhy) {
    const fs::path runtime = home / "Library/Application Support/Marlet/Runtime";
    const std::string library =
        "open folder " + (home / "Library").string() + ": a file is there, not a folder of this user";
    const std::string logOff = "⚠ log off: " + library + " (the log is written only in folders of its own)\n";
    const std::string notLogged = " (not in the log: " + library + ")\n";
    struct Case {
        std::string name;
        std::function<void()> plant;
        std::string logged;
        std::string standardError;
    };
    for (const Case& c : std::vector<Case>{
             {"the lock a folder", [&] { fs::create_directories(runtime / "gui-instance.lock"); },
              "⛔ single-instance lock is unavailable (errno 21: Is a directory); Marlet will not start its "
              "runtime\n",
              ""},
             // A home where nothing can be made, whoever runs the test: its Library is a file.
             {"nothing writable in the home", [&] { plantFile(home / "Library"); }, "",
              logOff +
                  "⛔ single-instance lock is unavailable (errno 20: Not a directory); Marlet will not start "
                  "its "
                  "runtime" +
                  notLogged},
         }) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home / "Library");
        c.plant();
        auto app = launch();
        // What the launch said first, in its log or on standard error, then the person's quit.
        EXPECT_TRUE(c.logged.empty() || logShows(c.logged));
        std::string error;
        while (error.size() < c.standardError.size()) {
            auto piece = app.error.read();
            if (!piece || piece->empty()) {
                break;
            }
            error += *piece;
        }
        EXPECT_TRUE(app.process->isRunning()) << "the status menu tells the person why";
        app.process->terminate();
        std::string output = app.output.readToEnd().value_or("");
        error += app.error.readToEnd().value_or("");
        EXPECT_EQ(app.process->waitUntilExit(), failedExit);
        EXPECT_EQ(output, "");
        EXPECT_EQ(error, c.standardError);
        if (!c.logged.empty()) {
            EXPECT_THAT(logText(), HasSubstr(c.logged));
            EXPECT_THAT(logText(), Not(HasSubstr("=== Marlet launched ===")));
        }
    }
}

// A launch under a file-size limit of 0, as on a disk that takes nothing: the app comes up holding its
// lock without its owner in it, each line it cannot write is left out whole (standard error says so
// once), and SIGTERM quits it as always.
TEST_F(AppLifecycleTest, ALaunchThatCanWriteNothingComesUpAndSaysSo) {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "ThreadSanitizer's runtime writes a file of its own as the process starts, which the "
                    "limit ends before the app can ignore the limit's signal";
#endif
    auto app = [&] {
        const testing::FileSizeLimit none(0);
        return launch(); // the limit goes with it; its signal it ignores itself
    }();
    const std::string told = "⚠ log: write " + log.string() +
                             ": File too large (lines are left out whole until the disk has room)\n";
    std::string error;
    while (error.size() < told.size()) {
        auto piece = app.error.read();
        if (!piece || piece->empty()) {
            break;
        }
        error += *piece;
    }
    EXPECT_EQ(error, told);
    ASSERT_TRUE(app.process->isRunning());
    app.process->terminate();
    EXPECT_EQ(app.process->waitUntilExit(), cleanExit);
    EXPECT_EQ(testing::readBack(log), "");
    EXPECT_EQ(testing::readBack(home / "Library/Application Support/Marlet/Runtime/gui-instance.lock"), "");
}

// A log folder that cannot be used stops nothing: whatever stands on the log's way (a file, a link to a
// folder others can write in, another user's folder as a copy run as root leaves it), the runtime starts
// without its file log, standard error says why once, naming where it stands, nothing is written where
// the link leads or into the other user's folder, and SIGTERM quits the app as always, as the owner of
// its runtime.
TEST_F(AppLifecycleTest, ALogFolderThatCannotBeUsedLeavesTheAppRunningWithoutItsFileLog) {
    const fs::path elsewhere = home / "elsewhere";
    struct Case {
        std::string name;
        fs::path at;
        std::function<bool(const fs::path&)> plant;
        fs::path named;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"a file as the log folder", log.parent_path(),
              [](const fs::path& at) {
                  plantFile(at);
                  return true;
              },
              log.parent_path(), "a file is there"},
             {"a link to a folder others can write in as ~/Library/Logs", home / "Library/Logs",
              [&](const fs::path& at) {
                  fs::create_directory_symlink(elsewhere, at);
                  fs::permissions(elsewhere, fs::perms::all);
                  return true;
              },
              elsewhere, "a folder others can write in is there"},
             {"another user's folder as the log folder", log.parent_path(),
              [](const fs::path& at) {
                  fs::create_directories(at);
                  return ::chown(at.c_str(), 4242, 4242) == 0;
              },
              log.parent_path(), "a folder of another user is there"},
         }) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home / "Library");
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        fs::create_directories(c.at.parent_path());
        if (!c.plant(c.at)) {
            ASSERT_NE(::geteuid(), 0u) << "only another user's folder needs root to be made";
            continue;
        }
        auto app = launch();
        const std::string told =
            "⚠ log off: open folder " + c.named.string() + ": " + c.reason +
            ", not a folder of this user (the log is written only in folders of its own)\n";
        std::string error;
        while (error.size() < told.size()) {
            auto piece = app.error.read();
            if (!piece || piece->empty()) {
                break;
            }
            error += *piece;
        }
        EXPECT_EQ(error, told);
        ASSERT_TRUE(app.process->isRunning());
        app.process->terminate();
        EXPECT_EQ(app.process->waitUntilExit(), cleanExit) << "the runtime started and quit as its owner";
        EXPECT_EQ(app.error.readToEnd().value_or(""), "") << "told once";
        EXPECT_TRUE(fs::is_empty(elsewhere));
        if (fs::is_directory(fs::symlink_status(c.at))) {
            EXPECT_TRUE(fs::is_empty(c.at)) << "nothing in the other user's folder";
        }
    }
}

// Something else at the log's path never holds the app, nor is it changed: the runtime starts without
// its file log, standard error says so once, and SIGTERM quits the app as always.
TEST_F(AppLifecycleTest, SomethingElseAtTheLogsPathLeavesTheAppRunningWithoutItsFileLog) {
    const fs::path notes = home / "notes.txt";
    const fs::path health = log.parent_path() / "health.log";
    struct Case {
        std::string name;
        std::function<void()> plant;
        fs::file_type kind;
    };
    for (const Case& c : std::vector<Case>{
             {"a FIFO", [&] { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); }, fs::file_type::fifo},
             {"a folder", [&] { fs::create_directory(log); }, fs::file_type::directory},
             {"a link to the person's file",
              [&] {
                  std::ofstream(notes) << "kept\n";
                  fs::permissions(notes, fs::perms(0644));
                  fs::create_symlink(notes, log);
              },
              fs::file_type::symlink},
         }) {
        SCOPED_TRACE(c.name);
        fs::remove_all(log.parent_path());
        fs::create_directories(log.parent_path());
        c.plant();
        auto app = launch();
        const bool started = testing::runMainUntil([&] {
            return testing::readBack(health).value_or("").find(" START ") != std::string::npos ||
                   !app.process->isRunning();
        });
        if (!started || !app.process->isRunning()) {
            app.process->kill();
            ADD_FAILURE() << "the runtime did not start";
            continue;
        }
        app.process->terminate();
        const bool quit = testing::runMainUntil([&] { return !app.process->isRunning(); });
        if (!quit) {
            app.process->kill();
        }
        EXPECT_TRUE(quit) << "SIGTERM did not quit the app";
        EXPECT_EQ(app.process->waitUntilExit(), cleanExit);
        EXPECT_THAT(app.error.readToEnd().value_or(""),
                    ::testing::MatchesRegex("⚠ log off: open " + log.string() +
                                            ": [^\n]+ \\(only a file of the log's own is written\\)\n"));
        EXPECT_EQ(fs::symlink_status(log).type(), c.kind);
        if (c.kind == fs::file_type::symlink) {
            EXPECT_EQ(testing::readBack(notes), "kept\n");
            EXPECT_EQ(fs::status(notes).permissions(), fs::perms(0644));
        }
    }
}

// Each mode prints its report on standard output and exits by itself, with a failure status when it
// could not do its job; the runtime never starts.
TEST_F(AppLifecycleTest, TheOneShotModesPrintTheirReportsAndExit) {
    struct Case {
        std::vector<std::string> arguments;
        std::string printed;
        Process::Termination ending = cleanExit;
    };
    const fs::path meetings = home / "Library/Application Support/Marlet/Meetings";
    const std::string meeting = (meetings / "2024-05-01 10-00 Standup").string();
    fs::create_directories(meeting);
    for (const Case& c : std::vector<Case>{
             {{"--stay-awake-status"}, "public mode:                   idle-sleep prevention\n"},
             {{"--meeting-recover"}, "no abandoned recordings\ntranscribed: 0\n"},
             {{"--meeting-notes-send"}, "specify the meeting folder\n", failedExit},
             {{"--meeting-notes-send", "/etc"},
              "not a meeting folder: /etc (only folders inside ",
              failedExit},
             {{"--meeting-notes-send", meeting},
              "failed: There is no transcript, so there is nothing to make notes from. Transcribe the "
              "meeting first.\n",
              failedExit},
             {{"--meeting-retranscribe"}, "specify the meeting folder\n", failedExit},
             {{"--meeting-retranscribe", meeting + "/../../.."},
              "not a meeting folder: " + meeting + "/../../.. (only folders inside " + meetings.string() +
                  " are transcribed)\n",
              failedExit},
             // A folder without audio has no words: its transcript is saved empty, after the wait for the
             // corrector that the dictation polish, off here, leaves to start.
             {{"--meeting-retranscribe", meeting}, "done in "},
             {{"--migrate-autostart"}, "migration not needed: no legacy agent ("},
         }) {
        auto app = launch(c.arguments);
        std::string output = app.output.readToEnd().value_or("");
        EXPECT_EQ(app.process->waitUntilExit(), c.ending) << c.arguments.front();
        EXPECT_THAT(output, ::testing::StartsWith(c.printed)) << c.arguments.front();
        EXPECT_THAT(logText(), HasSubstr("service exit: " + c.arguments.front() + "\n"));
    }
    EXPECT_THAT(logText(), Not(HasSubstr("=== Marlet launched ===")));
}

// A person whose library moved to another disk and was linked back: Marlet starts, holds its lock, logs
// and saves its settings where their link leads, and leaves the link as it is.
TEST_F(AppLifecycleTest, ALibraryThatIsThePersonsOwnLinkServesAsTheAppsFolders) {
    const fs::path moved = home / "Volumes/Big/Library";
    fs::create_directories(moved.parent_path());
    fs::rename(home / "Library", moved);
    fs::create_directory_symlink(moved, home / "Library");
    auto app = launch();
    ASSERT_TRUE(logShows("launch remains quiet"));
    EXPECT_THAT(testing::readBack(moved / "Logs/Marlet/marlet.log").value_or(""),
                HasSubstr("=== Marlet launched ==="));
    EXPECT_EQ(testing::readBack(moved / "Application Support/Marlet/Runtime/gui-instance.lock"),
              "pid=" + std::to_string(app.process->processIdentifier()) + "\nbundle=com.marlet\n");
    EXPECT_THAT(testing::readBack(moved / "Preferences/com.marlet.json").value_or(""),
                HasSubstr("AppleFontSmoothing"))
        << "the settings it saves at launch are saved there";
    app.process->terminate();
    EXPECT_EQ(app.process->waitUntilExit(), cleanExit);
    EXPECT_THAT(logText(), Not(HasSubstr("⛔")));
    EXPECT_TRUE(fs::is_symlink(home / "Library")) << "the person's link stays";
}

// An update's new copy, started from where it was staged while the installed copy runs and holds the
// lock: it says it came up once its launch opened the lock file and before it went past it; once the
// installed copy has quit it takes the lock and its bundle takes the place in one step, while the old
// bundle waits where it was staged until the new launch has run its quiet spell, and goes then. What an
// earlier, interrupted update left went at the installed copy's launch.
TEST_F(AppLifecycleTest, AnUpdatesNewCopyComesUpWhereItWasStagedAndTakesThePlaceOnceItHoldsTheLock) {
    const fs::path applications = home / "Applications";
    const fs::path place = applications / "Marlet.app";
    const fs::path staging = applications / ".marlet-update-now";
    const fs::path staged = staging / "unpacked/Marlet.app";
    const auto makeBundle = [](const fs::path& bundle, const std::string& version) {
        fs::create_directories(bundle / "Contents/MacOS");
        auto info = platform::parseJson(
            testing::readBack(fs::path(MARLET_APP_EXECUTABLE).parent_path().parent_path() / "Info.json")
                .value_or(""));
        ASSERT_TRUE(info);
        (*info)["CFBundleShortVersionString"] = version;
        std::ofstream(bundle / "Contents/Info.json") << platform::dumpJson(*info);
        fs::copy_file(MARLET_APP_EXECUTABLE, bundle / "Contents/MacOS/Marlet");
    };
    const auto versionAt = [](const fs::path& bundle) {
        auto info = platform::parseJson(testing::readBack(bundle / "Contents/Info.json").value_or(""))
                        .value_or(platform::Json());
        return info.value("CFBundleShortVersionString", "");
    };
    makeBundle(place, "1.2");
    fs::create_directories(applications / ".marlet-update-interrupted/unpacked");
    auto old = launch({}, (place / "Contents/MacOS/Marlet").string());
    ASSERT_TRUE(logShows("launch remains quiet"));
    EXPECT_EQ(count("updater: what an update left went: " +
                    (applications / ".marlet-update-interrupted").string() + " (no bundle)"),
              1);
    makeBundle(staged, "1.3");

    auto next = launch({"--take-over-from", std::to_string(old.process->processIdentifier()), "20",
                        (home / "relaunch-failure.log").string(), place.string()},
                       (staged / "Contents/MacOS/Marlet").string());
    std::string word;
    while (word.size() < std::string("came up\n").size()) {
        auto piece = next.output.read();
        if (!piece || piece->empty()) {
            break;
        }
        word += *piece;
    }
    ASSERT_EQ(word, "came up\n");
    EXPECT_EQ(count("=== Marlet launched ==="), 1) << "said before its launch went past the lock";
    EXPECT_EQ(versionAt(place), "1.2") << "nothing moved while the installed copy holds the lock";

    old.process->terminate();
    EXPECT_EQ(old.process->waitUntilExit(), cleanExit);
    ASSERT_TRUE(logShows("updater: the new version came up and took its place at " + place.string() +
                         "; 1.2 stays beside it in " + staging.string() + " until this launch has run"));
    ASSERT_TRUE(logShows("=== Marlet launched ===", 2));
    EXPECT_EQ(versionAt(place), "1.3");
    EXPECT_EQ(versionAt(staged), "1.2")
        << "the replaced version waits beside the place while the new one is on trial";
    std::string lock;
    ASSERT_TRUE(testing::runMainUntil([&] {
        lock = testing::readBack(home / "Library/Application Support/Marlet/Runtime/gui-instance.lock")
                   .value_or("");
        return lock.starts_with("pid=") &&
               lock != "pid=" + std::to_string(old.process->processIdentifier()) + "\nbundle=com.marlet\n";
    }));
    const pid_t copy = std::stoi(lock.substr(4));
    EXPECT_EQ(fs::canonical(fs::read_symlink("/proc/" + std::to_string(copy) + "/exe")),
              fs::canonical(place / "Contents/MacOS/Marlet"))
        << "the copy that came up runs from the place";

    ASSERT_TRUE(logShows("updater: 1.3 ran its launch and 20 s after it; 1.2 goes from " + staging.string()));
    ASSERT_TRUE(logShows("updater: what an update left went: " + staging.string() + " (version 1.2)"));
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(applications)) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"Marlet.app"});
    EXPECT_EQ(next.process->waitUntilExit(), cleanExit) << "its keeper let go of it once it ran";
    ::kill(copy, SIGTERM);
    EXPECT_TRUE(testing::runMainUntil([&] { return testing::hasEnded(copy); }));
}

// The running copy's executable is replaced: after the 10 s settle it starts the installed copy as its
// new one and quits once that came up; the new copy goes on once the old one has gone.
TEST_F(AppLifecycleTest, AReplacedExecutableHandsOverToTheInstalledCopy) {
    fs::path bundle = home / "Applications/Marlet.app/Contents";
    fs::create_directories(bundle / "MacOS");
    fs::copy_file(fs::path(MARLET_APP_EXECUTABLE).parent_path().parent_path() / "Info.json",
                  bundle / "Info.json");
    fs::copy_file(MARLET_APP_EXECUTABLE, bundle / "MacOS/Marlet");
    auto old = launch({}, (bundle / "MacOS/Marlet").string());
    ASSERT_TRUE(logShows("launch remains quiet"));

    fs::copy_file(MARLET_APP_EXECUTABLE, bundle / "MacOS/Marlet.new");
    fs::rename(bundle / "MacOS/Marlet.new", bundle / "MacOS/Marlet");
    EXPECT_EQ(old.process->waitUntilExit(), cleanExit);
    EXPECT_EQ(count("input tap: no tap - the executable was replaced on disk - this copy is stale"), 1);
    EXPECT_EQ(count("service exit: the executable was replaced on disk; handing over to the installed copy"),
              1);
    EXPECT_EQ(count(" came up and takes over once this copy has ended"), 1) << "before the old copy quit";
    const std::string oldLock =
        "pid=" + std::to_string(old.process->processIdentifier()) + "\nbundle=com.marlet\n";
    running.clear(); // the last handles go, and the ended process with them
    old.process.reset();

    ASSERT_TRUE(logShows("=== Marlet launched ===", 2));
    std::string lock;
    ASSERT_TRUE(testing::runMainUntil([&] {
        lock = testing::readBack(home / "Library/Application Support/Marlet/Runtime/gui-instance.lock")
                   .value_or("");
        return lock.starts_with("pid=") && lock != oldLock;
    }));
    pid_t relaunched = std::stoi(lock.substr(4));
    EXPECT_TRUE(logShows("launch remains quiet", 2));
    ::kill(relaunched, SIGTERM);
    EXPECT_TRUE(testing::runMainUntil([&] { return ::kill(relaunched, 0) != 0; }));
}

} // namespace
} // namespace marlet
