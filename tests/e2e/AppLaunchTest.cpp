/*
 * Launches the built app as a separate process in a temporary home and follows it through the
 * files it writes there: the log, the health log and the crash records. A test prepares the home,
 * starts the app, polls a file until a certain line appears, ends the process and then checks its
 * exit and what it left behind. The wait before the signal matters, since it fixes how far the
 * launch had come. Files persist between launches in the same home, which the tests of crashes and
 * restarts build on.
 */
#include "platform/audio/AudioDeviceDescription.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Process.hpp"
#include "tests/support/FifoInPlace.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Process;
using ::testing::HasSubstr;

using AppLaunchTest = testing::TempHomeTest;

// A log that does not exist yet reads as empty text, so the polling conditions can be evaluated
// before the app has created it.
std::string logOf(const fs::path& home) {
    return testing::readBack(home / "Library/Logs/Marlet/marlet.log").value_or("");
}

std::string healthLogOf(const fs::path& home) {
    return testing::readBack(home / "Library/Logs/Marlet/health.log").value_or("");
}

// A missing or unparsable record becomes a null value. Comparing its "pid" then gives false, and a
// poll simply tries again.
platform::Json crashRecord(const fs::path& home, std::string_view name) {
    auto text = testing::readBack(home / "Library/Application Support/Marlet/CrashDiagnostics" / name);
    return text ? platform::parseJson(*text).value_or(platform::Json()) : platform::Json();
}

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, std::string_view piece) {
    std::size_t found = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++found;
    }
    return found;
}

// `finishedFirstRun` false: the home as it is, which a settings file that does not read leaves empty.
Process::Launched launchApp(const fs::path& home, std::vector<std::string> arguments = {},
                            bool finishedFirstRun = true) {
    // By default the home is made to look as if the first run were over. Tests of a first run, and
    // those that prepare the home themselves, pass false.
    if (finishedFirstRun) {
        testing::finishFirstRunOfInstalledApp();
    }
    Process::Options options;
    options.executable = MARLET_APP_EXECUTABLE;
    options.arguments = std::move(arguments);
    // HOME and TMPDIR both point into the test's home, which keeps the app away from the settings
    // and logs of the person running the tests.
    options.environment = {{"HOME", home.string()}, {"TMPDIR", home.string()}, {"PATH", "/usr/bin:/bin"}};
    auto launched = Process::launch(options);
    // A launch that fails throws, which GoogleTest reports as a failure of the test; callers need
    // no check of their own.
    if (!launched) {
        throw std::runtime_error(launched.error().message());
    }
    return std::move(*launched);
}

TEST_F(AppLaunchTest, TheAppLaunchesWritesItsLogAndQuitsCleanlyOnSigterm) {
    fs::path home = HomeBeforePlatform::home.path();
    auto app = launchApp(home);
    ASSERT_TRUE(
        testing::runMainUntil([&] { return logOf(home).find("launch remains quiet") != std::string::npos; }));
    app.process->terminate();
    auto ended = app.process->waitUntilExit();
    EXPECT_EQ(ended, (Process::Termination{Process::Termination::Reason::exit, 0}));
    // The log is read again after the exit, so that it holds everything the process wrote.
    std::string log = logOf(home);
    EXPECT_THAT(log, HasSubstr("=== Marlet launched ===\n"));
    EXPECT_THAT(log, HasSubstr(" build: "));
    EXPECT_THAT(log, HasSubstr(" copy: "));
    EXPECT_THAT(log, HasSubstr(" interface language: en (shipped: en, ru,"));
}

// An empty home is a first run: the tour is decided on, its download question waits for the person,
// and a termination still ends the process cleanly.
TEST_F(AppLaunchTest, AnEmptyHomeWaitsOnTheDownloadQuestionAndStillQuitsCleanly) {
    fs::path home = HomeBeforePlatform::home.path();
    auto app = launchApp(home, {}, false);
    ASSERT_TRUE(testing::runMainUntil([&] {
        return logOf(home).find("onboarding: decision=full, microphone=true, AX=true\n") != std::string::npos;
    }));
    // Here the wait is expected to run out. For one second no tour window may be logged, since
    // nobody has answered the question.
    EXPECT_FALSE(testing::runMainUntil(
        [&] { return logOf(home).find("onboarding: window visible=") != std::string::npos; }, 1.0))
        << "the question is answered before the tour opens";
    app.process->terminate();
    EXPECT_EQ(app.process->waitUntilExit(), (Process::Termination{Process::Termination::Reason::exit, 0}));
}

TEST_F(AppLaunchTest, HangupAndInterruptQuitAsCleanlyAsSigterm) {
    for (int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        // Each signal gets its own home. In a shared one, the lines logged by the first run would
        // satisfy the waits and checks of the second at once.
        fs::path home = HomeBeforePlatform::home.path() / std::to_string(signal);
        fs::create_directories(home);
        testing::finishFirstRunOfInstalledApp(home);
        auto app = launchApp(home, {}, false);
        // The event tap must be in place before the signal is sent, as the check below looks for
        // its removal.
        ASSERT_TRUE(testing::runMainUntil(
            [&] { return logOf(home).find("event tap installed") != std::string::npos; }));
        ASSERT_EQ(::kill(app.process->processIdentifier(), signal), 0);
        EXPECT_EQ(app.process->waitUntilExit(),
                  (Process::Termination{Process::Termination::Reason::exit, 0}));
        EXPECT_THAT(logOf(home), HasSubstr(" event tap removed: event tap watchdog stopped\n"));
    }
}

TEST_F(AppLaunchTest, ACorruptSettingsFileIsSetAsideAndTheLogSaysWhere) {
    fs::path home = HomeBeforePlatform::home.path();
    fs::path preferences = home / "Library/Preferences";
    fs::create_directories(preferences);
    ASSERT_TRUE(platform::Files::writeAtomically(preferences / "com.marlet.json", "{not json"));
    auto app = launchApp(home, {}, false);
    ASSERT_TRUE(testing::runMainUntil([&] {
        return logOf(home).find("onboarding: decision=full") != std::string::npos;
    })) << "settings that do not read are a fresh install";
    // Set aside once it stayed as it is for a quiet moment: no program is still writing it.
    ASSERT_TRUE(testing::runMainUntil([&] {
        return logOf(home).find(" ⚠ settings: defaults domain com.marlet: corrupt (") != std::string::npos;
    }));
    app.process->terminate();
    app.process->waitUntilExit();
    fs::path aside = preferences / "com.marlet.corrupt-1.json";
    // The unreadable text is kept unchanged under the new name, so a person can still recover it.
    EXPECT_EQ(testing::readBack(aside).value_or(""), "{not json");
    std::string log = logOf(home);
    EXPECT_THAT(log, HasSubstr(" ⚠ settings: defaults domain com.marlet: corrupt ("));
    EXPECT_THAT(log, HasSubstr(", kept as " + aside.string() + "\n"));
}

// FIFOs in place of the settings, the ducking lease and the statistics neither hold the launch nor
// the quit, are left where they are and are named in the log.
TEST_F(AppLaunchTest, FilesThatAreNoFilesAreLeftAsTheyAreAndLogged) {
    fs::path home = HomeBeforePlatform::home.path();
    fs::path support = home / "Library/Application Support/Marlet";
    fs::create_directories(home / "Library/Preferences");
    fs::create_directories(support / "AudioDucking");
    // Opening a FIFO to read normally blocks until someone opens it to write. With one in place of
    // each file, a launch that opened them without looking at their type would hang. The folders
    // are created beforehand, as a FIFO needs an existing parent.
    testing::FifoInPlace settings(home / "Library/Preferences/com.marlet.json");
    testing::FifoInPlace lease(support / "AudioDucking/lease.json");
    testing::FifoInPlace stats(support / "monthly-stats.json");
    auto app = launchApp(home, {}, false);
    // Settings that do not read are a first run, whose download question the termination ends.
    ASSERT_TRUE(testing::runMainUntil(
        [&] { return logOf(home).find("onboarding: decision=full") != std::string::npos; }));
    app.process->terminate();
    EXPECT_EQ(app.process->waitUntilExit(), (Process::Termination{Process::Termination::Reason::exit, 0}));
    std::string log = logOf(home);
    EXPECT_THAT(log, HasSubstr(" ⚠ settings unreadable: not a regular file (" + settings.path().string() +
                               ") — left as it is, changes are not saved\n"));
    EXPECT_THAT(
        log,
        HasSubstr(" audio ducking recovery: the recovery lease is temporarily unreadable; will retry\n"));
    EXPECT_THAT(log,
                HasSubstr(" stats: monthly numbers unreadable (not a regular file) — the file left as it "
                          "is, this run's numbers are not saved\n"));
    // Checked after the quit, so that a replacement written on the way out would be noticed too.
    for (const auto& fifo : {settings.path(), lease.path(), stats.path()}) {
        EXPECT_TRUE(fs::is_fifo(fifo)) << fifo;
    }
}

TEST_F(AppLaunchTest, AServiceModeEndsTheProcessByItself) {
    fs::path home = HomeBeforePlatform::home.path();
    auto app = launchApp(home, {"--stay-awake-status"});
    // No signal is sent, so this returns because the mode finishes by itself.
    auto ended = app.process->waitUntilExit();
    EXPECT_EQ(ended, (Process::Termination{Process::Termination::Reason::exit, 0}));
    EXPECT_THAT(logOf(home), HasSubstr("service exit: --stay-awake-status\n"));
}

// A launch killed without warning is found by the next one; the health log counts the quick
// relaunches up to the launch-loop warning.
TEST_F(AppLaunchTest, ALaunchKilledOutrightIsRecordedByTheNextAndQuickRelaunchesAreALoop) {
    fs::path home = HomeBeforePlatform::home.path();
    // The argument is the total number of pulses in the health log, which grows across launches in
    // the same home. The second launch therefore waits for two; waiting for one would be satisfied
    // by the pulse of the first.
    auto launchUntilPulse = [&](std::size_t launches) {
        auto app = launchApp(home);
        EXPECT_TRUE(testing::runMainUntil([&] { return count(healthLogOf(home), " app_mb=") >= launches; }));
        return app;
    };
    auto first = launchUntilPulse(1);
    pid_t firstPid = first.process->processIdentifier();
    // The record has to be on disk before the kill, or the next launch would find nothing to
    // report.
    EXPECT_TRUE(testing::runMainUntil([&] { return crashRecord(home, "current.json")["pid"] == firstPid; }));
    // Unlike terminate(), this leaves the process no chance to mark its shutdown as clean.
    first.process->kill();
    first.process->waitUntilExit();

    auto second = launchUntilPulse(2);
    // Once the current record carries the second pid, the one of the killed run has been moved to
    // previous.json and can be read.
    EXPECT_TRUE(testing::runMainUntil(
        [&] { return crashRecord(home, "current.json")["pid"] == second.process->processIdentifier(); }));
    platform::Json previous = crashRecord(home, "previous.json");
    EXPECT_EQ(previous["pid"], firstPid);
    EXPECT_FALSE(previous["session"]["cleanShutdown"].get<bool>());
    ASSERT_TRUE(previous.contains("endedBefore"));
    // The moment of death is not known. The next launch records a time before which it must have
    // happened, and that cannot lie earlier than the last update.
    EXPECT_GE(previous["endedBefore"].get<double>(), previous["updatedAt"].get<double>());
    second.process->terminate();
    EXPECT_EQ(second.process->waitUntilExit(), (Process::Termination{Process::Termination::Reason::exit, 0}));
    EXPECT_TRUE(crashRecord(home, "current.json")["session"]["cleanShutdown"].get<bool>());
    EXPECT_THAT(logOf(home), HasSubstr("⚰ Marlet exited: normal exit/atexit (not a signal)\n"));

    // The first launch has no predecessor, so launches 2, 3 and 4 are the restarts that bring the
    // streak to 3.
    for (std::size_t launch = 3; launch <= 4; ++launch) {
        auto next = launchUntilPulse(launch);
        next.process->terminate();
        next.process->waitUntilExit();
    }
    std::string health = healthLogOf(home);
    EXPECT_THAT(health, HasSubstr(" START first known launch\n"));
    EXPECT_THAT(health, HasSubstr("s streak=3\n"));
    // The pulse counts every recognition and correction server of this user, and other tests may run
    // theirs meanwhile.
    EXPECT_THAT(health,
                ::testing::ContainsRegex(
                    "up=0m app_mb=[0-9]+ whisper_mb=[0-9]+ whisper_n=[0-9]+ corr_mb=[0-9]+ corr_n=[0-9]+ "
                    "orphan_n=0 dict=0 empty=0 lost=0 susp=0 retry=0"));
    // The warning comes once, when the third restart in a row is reached, and not for the two
    // before it.
    EXPECT_EQ(count(logOf(home), "⚠ health — restarts in a row: 3 with a gap under 60s"), 1u);
    EXPECT_EQ(crashRecord(home, "previous.json")["pid"], firstPid); // clean quits leave it as it was
}

// A run that crashed with the speakers lowered left its lease; the next launch puts them back.
TEST_F(AppLaunchTest, TheLaunchRestoresTheVolumeARecentlyCrashedRunLowered) {
    fs::path home = HomeBeforePlatform::home.path();
    // Seconds since 1970 by the system clock, as the lease's times must be comparable across
    // processes.
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const fs::path lease = home / "Library/Application Support/Marlet/AudioDucking/lease.json";
    fs::create_directories(lease.parent_path());
    // The lease says that a run lowered the speakers from 0.62 and last updated it 20 s ago,
    // without having put the volume back. The launch has to restore 0.62, logged as 62%.
    ASSERT_TRUE(platform::Files::writeAtomically(
        lease, platform::dumpJson(
                   platform::Json{{"version", 1},
                                  {"deviceUID", platform::AudioDeviceDescription::builtInSpeakersUID},
                                  {"before", 0.62},
                                  {"requested", 0.2},
                                  {"applied", platform::AudioDeviceDescription::builtInSpeakersVolume},
                                  {"muteState", "unmuted"},
                                  {"ownerPID", 4242},
                                  {"createdAt", now - 25},
                                  {"updatedAt", now - 20},
                                  {"phase", "applied"}})));
    auto app = launchApp(home);
    EXPECT_TRUE(testing::runMainUntil(
        [&] { return logOf(home).find("audio ducking recovery: restored 62%\n") != std::string::npos; }));
    // The lease is removed after the restoration, while the app still runs, so a later launch does
    // not restore the same volume again.
    EXPECT_FALSE(fs::exists(lease));
    app.process->terminate();
    EXPECT_EQ(app.process->waitUntilExit(), (Process::Termination{Process::Termination::Reason::exit, 0}));
}

// Without its library and model the worker refuses to start; the app's own launch never runs.
TEST_F(AppLaunchTest, TheWorkerModeIsHandedOnBeforeAnythingOfTheApp) {
    fs::path home = HomeBeforePlatform::home.path();
    auto app = launchApp(home, {"--native-asr-worker"});
    auto ended = app.process->waitUntilExit();
    EXPECT_EQ(ended, (Process::Termination{Process::Termination::Reason::exit, 2}));
    // The missing log shows that the worker mode branched off before the app opened its log.
    EXPECT_FALSE(fs::exists(home / "Library/Logs/Marlet/marlet.log"));
}

} // namespace
} // namespace marlet
