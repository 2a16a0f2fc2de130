#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "dictation/DictationFormattingCommands.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/SecretStore.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/update/BundleInstaller.hpp"
#include "quick/OpenAIKeychain.hpp"
#include "screenreply/ScreenContextProbe.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppRelaunch.hpp"
#include "shell/AppState.hpp"
#include "shell/LaunchPresentationRequest.hpp"
#include "shell/ServiceModes.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace marlet {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using Arguments = std::vector<std::string>;
namespace fs = std::filesystem;

class LaunchTest : public testing::ShellTest {
protected:
    // The copy the settings keep of a domain with a key that did not read.
    static fs::path damagedCopy(const fs::path& preferences, const std::string& domain) {
        for (const auto& entry : fs::directory_iterator(preferences)) {
            if (entry.path().filename().string().starts_with(domain + ".damaged-")) {
                return entry.path();
            }
        }
        return {};
    }
    // A recording an earlier run left open to others, in the temporary folder.
    fs::path writeOldRecording() {
        fs::path recording = temporary() / "marlet_rec_1718000000000_1.wav";
        write(recording, "RIFF");
        ::chmod(recording.c_str(), 0644);
        return recording;
    }
    static long count(const std::string& text, const std::string& part) {
        long found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    }

    std::string launch(Arguments arguments) {
        arguments.insert(arguments.begin(), "Marlet");
        marlet::testing::finishFirstRun();
        AppDelegate::shared().setArguments(arguments);
        AppDelegate::shared().finishLaunching();
        clock.runUntilIdle();
        return read(Log::filePath());
    }
};

TEST_F(LaunchTest, TheLaunchWritesItsLinesInOrder) {
    bundle.writeResource("en.lproj/Localizable.strings", "");
    bundle.writeResource("ru.lproj/Localizable.strings", "");
    (void)platform::Defaults::standard().set("AppleLanguages",
                                             platform::Defaults::Array{platform::Defaults::Value("ru")});
    std::string log = launch({});
    EXPECT_THAT(log, ContainsRegex(
                         "=== Marlet launched ===\n"
                         ".* build: unstamped build\n"
                         ".* permission: Accessibility YES · listed in permissions as «\\?» · signed by "
                         "«unreadable» · identifier com\\.marlet\n"
                         ".* copy: .*/Marlet\\.app · signature unreadable\n"
                         ".* interface language: ru \\(shipped: en, ru, es, it, pt, de, fr, nl, pl, uk, tr, "
                         "id, vi, ja, ar, el\\)\n"
                         "(.*\n)*.* appearance: at start system\n"
                         ".* AX trusted: true\n"
                         ".* Smart Cleanup self-test: 302/302, failures=0, confirmed=0, "
                         "pack=ru-en-ordered-list-v3, skills=\\[ordered-list\\.bare-continuation,.*\\]\n"
                         ".* model choice at launch: automatic parakeet-tdt-v3, speech language auto\n"
                         ".* no recognition model is available \\(selected: parakeet-tdt-v3\\); launch "
                         "remains quiet\n"));
    EXPECT_THAT(log, HasSubstr(" onboarding: decision=none, microphone=true, AX=true\n"));
    EXPECT_THAT(log, Not(HasSubstr("preview=true"))) << "no preview was asked for";
    EXPECT_TRUE(AppDelegate::shared().ownsRuntimeInstance());
    EXPECT_EQ(mode(Log::filePath()), 0600u);
}

// A relaunch whose start failed after the wait left its line: the next launch tells it, once.
TEST_F(LaunchTest, TheLaunchTellsWhatAFailedRelaunchLeft) {
    write(AppRelaunch::failureFile(), "/Applications/Marlet.app/Contents/MacOS/Marlet could not be started "
                                      "after the wait (status 127)\n");
    std::string log = launch({});
    EXPECT_THAT(log,
                ContainsRegex("=== Marlet launched ===\n"
                              ".* relaunch: the last relaunch failed: /Applications/Marlet\\.app/Contents/"
                              "MacOS/Marlet could not be started after the wait \\(status 127\\)\n"));
    EXPECT_FALSE(fs::exists(AppRelaunch::failureFile()));
}

// A replaced version waiting beside the place while a new one was on trial, and the trial's note.
class TrialLaunchTest : public LaunchTest {
protected:
    fs::path place = bundle.path();
    fs::path staging = place.parent_path() / ".marlet-update-trial";
    fs::path staged = staging / "unpacked/Marlet.app";
    fs::path aside = place.parent_path() / ".marlet-failed-update-1.3";

    // 1.3 took the place of 1.2, which waits where 1.3 was staged; its launch did not run.
    void leaveUnfinishedTrial() {
        bundle.setInfo(
            platform::Json{{"CFBundleIdentifier", "com.marlet"}, {"CFBundleShortVersionString", "1.3"}});
        write(staged / "Contents/Info.json",
              R"({"CFBundleIdentifier": "com.marlet", "CFBundleShortVersionString": "1.2"})");
        write(staging / "trial.json", R"({"version": "1.3", "replaces": "1.2", "quit": false})");
    }
    static std::string launchNotice() {
        auto row = AppState::shared().warningRow(AppState::WarningRow::launchNotice);
        return row && !row->isHidden() ? row->title() : std::string();
    }
};

// The replaced version its keeper started again from where it waited puts itself back at the place,
// runs from there, and its status menu says which version runs, how the new one ended and where it is
// kept; the new one's folder is noted as told.
TEST_F(TrialLaunchTest, TheReplacedVersionStartedAgainPutsItselfBackAndSaysWhichRunsAndWhy) {
    leaveUnfinishedTrial();
    ASSERT_TRUE(platform::Bundle::setMain(staged));
    AppDelegate::shared().setFailedCopy(
        platform::Handover::Failure{platform::Handover::Failure::Kind::signalled, 11});
    const std::string log = launch({});
    EXPECT_EQ(platform::update::BundleInstaller::versionOf(place), "1.2");
    EXPECT_EQ(platform::Bundle::main().bundlePath(), place);
    EXPECT_EQ(platform::update::BundleInstaller::versionOf(aside / "unpacked/Marlet.app"), "1.3");
    EXPECT_THAT(
        log, HasSubstr(" ⚠ updater: the launch of 1.3 did not run to its end (it died of signal 11); 1.2 is "
                       "back at " +
                       place.string() + ", and 1.3 is kept aside in " + aside.string() + "\n"));
    EXPECT_THAT(log, HasSubstr("=== Marlet launched ==="));
    EXPECT_EQ(launchNotice(),
              "Marlet 1.3 не смогла запуститься (она упала с сигналом 11) — снова работает 1.2, а "
              "1.3 отложена в " +
                  aside.string());
    EXPECT_TRUE(platform::update::BundleInstaller::setAside(place)->told);
}

// The new version the person starts again after its launch did not run puts the replaced one back and
// hands over to it, its launch waiting; should the version back at the place not come up (here one
// that names no program), this copy goes on with its launch from where it is kept rather than none
// running, and its status menu says so.
TEST_F(TrialLaunchTest, TheNewVersionStartedAgainPutsTheReplacedOneBackAndHandsOverToIt) {
    leaveUnfinishedTrial();
    const std::string log = launch({});
    EXPECT_EQ(platform::update::BundleInstaller::versionOf(place), "1.2");
    EXPECT_THAT(
        log,
        HasSubstr(" ⚠ updater: the launch of 1.3 did not run to its end (it ended before the launch ran, "
                  "and no keeper saw how); 1.2 is back at " +
                  place.string() + ", and 1.3 is kept aside in " + aside.string() + "\n"));
    const std::string refused =
        " relaunch: the new copy could not be started (" + place.string() + " names no executable)\n";
    ASSERT_THAT(log, HasSubstr(refused));
    const std::string after = log.substr(log.find(refused));
    EXPECT_THAT(after, HasSubstr(" ⚠ updater: 1.2 is back at " + place.string() +
                                 " but did not come up; 1.3 runs on from " + aside.string() + "\n"));
    EXPECT_THAT(after, HasSubstr("=== Marlet launched ===")) << "only once the hand over failed";
    EXPECT_TRUE(logLinesStarting("service exit:").empty());
    EXPECT_EQ(platform::Bundle::main().bundlePath(), aside / "unpacked/Marlet.app");
    EXPECT_EQ(launchNotice(), "Marlet 1.3 не смогла запуститься в прошлый раз — 1.2 возвращена на место " +
                                  place.string() + ", но не запустилась; работает 1.3 из " + aside.string());
}

// A new version whose last launch quit in order before it ran is no version that failed: its next
// launch goes on with the trial, puts nothing back, and once it ran its quiet spell the replaced version
// goes, with nothing of the update left beside the place.
TEST_F(TrialLaunchTest, AQuitInOrderBeforeTheLaunchRanLeavesTheTrialToTheNextLaunch) {
    leaveUnfinishedTrial();
    write(staging / "trial.json", R"({"version": "1.3", "replaces": "1.2", "quit": true})");
    const std::string log = launch({});
    EXPECT_THAT(log, HasSubstr(" updater: 1.3 goes on with its trial at " + place.string() +
                               ": its last launch quit in order before it ran\n"));
    EXPECT_THAT(log, Not(HasSubstr("⚠ updater")));
    EXPECT_EQ(platform::update::BundleInstaller::versionOf(place), "1.3");
    const auto found = platform::update::BundleInstaller::findTrial(place);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->trial.quit) << "this launch is the trial now";

    clock.advance(platform::Handover::Timing{}.quietSpell - 0.5);
    EXPECT_TRUE(fs::exists(staging)) << "not before the quiet spell has passed";
    clock.advance(0.5);
    ASSERT_TRUE(testing::runMainUntil([&] { return !fs::exists(staging); }));
    EXPECT_EQ(logCount("updater: 1.3 ran its launch and 20 s after it; 1.2 goes from " + staging.string()),
              1);
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(place.parent_path())) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"Marlet.app"});
}

// The quiet spell starts once the launch's last step ran, not at its launch line: a launch whose later
// steps held the main thread longer than the spell (here the last one) has not run the moment they
// end, and the replaced version stays a whole spell after them.
TEST_F(TrialLaunchTest, TheQuietSpellStartsOnceTheLastStepRanHoweverLongTheStepsTook) {
    leaveUnfinishedTrial();
    write(staging / "trial.json", R"({"version": "1.3", "replaces": "1.2", "quit": true})");
    const double spell = platform::Handover::Timing{}.quietSpell;
    AppDelegate::shared().setHooks({.timing = {}, .beforeStep = [this, spell](std::string_view step) {
                                        if (step == AppDelegate::launchStepNames().back()) {
                                            clock.advance(spell + 1, platform::ManualClock::Main::blocked);
                                        }
                                    }});
    launch({});
    EXPECT_TRUE(fs::exists(staging)) << "not as the steps end";
    clock.advance(spell - 0.5);
    EXPECT_TRUE(fs::exists(staging)) << "not before a whole spell after the last step";
    clock.advance(0.5);
    EXPECT_TRUE(testing::runMainUntil([&] { return !fs::exists(staging); }));
}

// A launch on trial that quits in order before it ran notes so, and its replaced version stays.
TEST_F(TrialLaunchTest, ALaunchOnTrialThatQuitsBeforeItRanNotesItsQuit) {
    leaveUnfinishedTrial();
    write(staging / "trial.json", R"({"version": "1.3", "replaces": "1.2", "quit": true})");
    launch({});
    clock.advance(1);
    AppDelegate::shared().setSharedCleanup(recordingCleanup(std::make_shared<std::vector<std::string>>()));
    AppDelegate::shared().terminate();
    const auto found = platform::update::BundleInstaller::findTrial(place);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->trial.quit);
    EXPECT_EQ(platform::update::BundleInstaller::versionOf(staged), "1.2");
    EXPECT_EQ(
        logCount("updater: 1.3 quits before its launch ran; 1.2 stays beside it, and the next launch of 1.3 "
                 "goes on with the trial"),
        1);
}

// A relaunch or a handover whose new copy did not run has nothing to put back: the copy started again
// says how the new one ended, in the person's words, and runs.
TEST_F(TrialLaunchTest, ACopyStartedAgainAfterARelaunchSaysHowTheNewOneEnded) {
    using Kind = platform::Handover::Failure::Kind;
    AppDelegate::shared().setFailedCopy(platform::Handover::Failure{Kind::hung, 120});
    const std::string log = launch({});
    EXPECT_THAT(
        log,
        HasSubstr(" ⚠ relaunch: the new copy did not run its launch to its end (it had not run 120 s after "
                  "it came up); this copy runs again\n"));
    EXPECT_EQ(launchNotice(),
              "Новая копия Marlet не смогла запуститься (она не ответила за 120 с) — снова работает "
              "прежняя");
}

TEST_F(LaunchTest, SettingsFilesThatCannotBeUsedAreLoggedOnceEach) {
    auto logging = AppDelegate::logSettingsFiles();
    const fs::path preferences = home() / "Library/Preferences";
    fs::create_directories(preferences / "com.example.folder.json");
    write(preferences / "com.example.broken.json", "{not json");
    write(preferences / "com.example.keys.json", R"({"bad": {"$data": "@@@@"}, "voiceCommands": 1})");
    for (const char* domain : {"com.example.folder", "com.example.broken", "com.example.keys"}) {
        auto defaults = platform::Defaults::suite(domain).value();
        (void)defaults.set("AppleFontSmoothing", 0);
        (void)defaults.set("AppleFontSmoothing", 1);
    }
    // The broken file is told once it stayed as it is for a quiet moment: no program was writing it.
    clock.advance(platform::SettledRead::quiet);
    EXPECT_EQ(
        logLinesStarting("⚠ settings"),
        (std::vector<std::string>{"⚠ settings unreadable: not a regular file (" +
                                      (preferences / "com.example.folder.json").string() +
                                      ") — left as it is, changes are not saved",
                                  "⚠ settings: defaults domain com.example.keys: bad did not read and stay "
                                  "as stored until changed; every other key read; the file is kept as " +
                                      damagedCopy(preferences, "com.example.keys").string(),
                                  "⚠ settings: defaults domain com.example.broken: corrupt (" +
                                      platform::parseJson("{not json").error().message + "), kept as " +
                                      (preferences / "com.example.broken.corrupt-1.json").string()}));
    EXPECT_EQ(platform::Defaults::suite("com.example.keys")->integer("voiceCommands"), 1);
    EXPECT_TRUE(fs::is_directory(preferences / "com.example.folder.json"));
}

// A write of the settings the writer could not make (no room for the file) is logged once, however
// many writes fail so, with its reason; the change holds.
TEST_F(LaunchTest, AWriteOfTheSettingsThatFailedIsLoggedOnce) {
    auto logging = AppDelegate::logSettingsFiles();
    auto defaults = platform::Defaults::suite("com.example.full").value();
    ASSERT_TRUE(defaults.set("small", 1));
    ASSERT_TRUE(defaults.flush());
    {
        const testing::FileSizeLimit full(4096);
        for (int change = 0; change < 3; ++change) {
            (void)defaults.set("large", std::string(8192, static_cast<char>('a' + change)));
            EXPECT_FALSE(defaults.flush());
        }
    }
    clock.runUntilIdle();
    const auto lines = logLinesStarting("⚠ settings");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("⚠ settings: defaults domain com.example.full: not saved ("));
    EXPECT_THAT(lines[0], HasSubstr("File too large"));
    EXPECT_EQ(defaults.string("large"), std::string(8192, 'c'));
}

TEST_F(LaunchTest, SmokeModeSaysSoAndStillStartsTheServices) {
    platform::Environment::current().set("MARLET_QUICK_ACTIONS_SMOKE", "1");
    platform::Environment::current().set("MARLET_SOLAR_CALIBRATION", "1");
    fs::path recording = writeOldRecording();
    std::string log = launch({});
    EXPECT_THAT(log, HasSubstr("Quick Actions smoke mode: dictation and text changes disabled\n"));
    EXPECT_THAT(log, HasSubstr(" event tap: permission granted")) << "the taps start all the same";
    EXPECT_TRUE(AppState::shared().statusItem()) << "the status item is installed directly";
    // Nothing that records: no model, no sweep of old recordings, no listening indicator.
    EXPECT_THAT(log, Not(HasSubstr("model choice at launch")));
    EXPECT_THAT(log, Not(HasSubstr("recordings: ")));
    EXPECT_EQ(mode(recording), 0644u);
    EXPECT_EQ(AppState::shared().indicatorGeneration(), 0);
}

// Once the launch has settled, the settings window is drawn ahead hidden for its first show, and let
// go unshown after its spell; the smoke mode's launch asks for it too.
TEST_F(LaunchTest, OnceTheLaunchHasSettledTheSettingsWindowIsDrawnAheadHidden) {
    (void)launch({});
    PrefsWindow& settings = PrefsWindow::shared();
    EXPECT_EQ(settings.host(), nullptr) << "not while the launch settles";
    clock.advance(PrefsWindow::aheadAfterLaunch + 1);
    ASSERT_NE(settings.host(), nullptr);
    EXPECT_FALSE(settings.isVisible());
    EXPECT_TRUE(settings.host()->holdsDrawnAhead());
    clock.advance(PrefsWindow::aheadHeld);
    EXPECT_FALSE(settings.host()->holdsDrawnAhead());
}

TEST_F(LaunchTest, AnOrdinaryLaunchLocksOldRecordings) {
    fs::path recording = writeOldRecording();
    EXPECT_THAT(launch({}), HasSubstr(" recordings: 1 old files locked to mode 0600\n"));
    EXPECT_EQ(mode(recording), 0600u);
}

TEST_F(LaunchTest, ALaunchRemovesDownloadsLeftByAProcessThatEndedDuringThem) {
    const fs::path folder = NativePilotAssets::folderURL();
    auto partial = [&](double age) {
        fs::path path = folder / (".parakeet-q8.gguf.download-" + platform::Crypto::uuidString());
        write(path, "partial");
        auto seconds = static_cast<std::time_t>((clock.now() - age).unix());
        timespec times[2] = {{seconds, 0}, {seconds, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return path;
    };
    fs::path left = partial(2 * 3600);
    fs::path running = partial(60);
    EXPECT_THAT(launch({}), HasSubstr(" model: removed 1 interrupted downloads (7 bytes) from " +
                                      folder.string() + "\n"));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
}

TEST_F(LaunchTest, ALaunchRemovesWhatWritesKilledMidwayLeftInTheAppsFolders) {
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string killed = ".tmp-" + std::to_string(gone) + "-0";
    const fs::path left[] = {
        home() / "Library/Preferences" / (".com.marlet.json" + killed),
        home() / "Library/Keychains" / (".marlet-secrets.json" + killed),
        fs::path(AppIdentity::supportDirectory()) / "Meetings/2026-01-01 10-00" / (".meta.json" + killed),
    };
    for (const auto& path : left) {
        fs::create_directories(path.parent_path());
        write(path, std::string(1024, 'x'));
    }
    const fs::path kept = home() / "Library/Preferences" / ("com.example.notes" + killed);
    write(kept, "another application's");
    EXPECT_THAT(launch({}), HasSubstr(" launch: removed 3 temporary files of interrupted writes (3 KB)\n"));
    for (const auto& path : left) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(LaunchTest, TheServicesStartOnceAProcess) {
    bool started = false;
    for (int call = 0; call < 2; ++call) {
        AppDelegate::shared().startServices(started, false);
        clock.runUntilIdle();
        EXPECT_TRUE(started);
    }
    std::string log = read(Log::filePath());
    EXPECT_EQ(count(log, " model choice at launch: "), 1);
    EXPECT_EQ(count(log, " Smart Cleanup self-test: "), 1);
}

// The services compile the formatting commands' patterns on the utility queue, once their start on
// the main thread is over, so the first dictation compiles none of them. A process compiles them
// once: the test runs in a process of its own, in which no launch has compiled them before it.
TEST_F(LaunchTest, TheServicesCompileTheFormattingCommandsOffTheMainThreadForTheFirstDictation) {
    if (!testing::inOwnProcess()) {
        EXPECT_TRUE(testing::passesInOwnProcess());
        return;
    }
    auto& utility = platform::DispatchQueue::global(platform::QualityOfService::utility);
    const unsigned workers = platform::DispatchQueue::globalWidth();
    // Every worker of the queue waits until the start on the main thread has returned.
    platform::Semaphore held;
    for (unsigned worker = 0; worker < workers; ++worker) {
        utility.async([&held] { held.wait(); });
    }
    bool started = false;
    AppDelegate::shared().startServices(started, false);
    const std::size_t byTheMainThread = platform::Regex::cacheCount();
    for (unsigned worker = 0; worker < workers; ++worker) {
        held.signal();
    }
    clock.runUntilIdle();
    const std::size_t afterTheQueue = platform::Regex::cacheCount();
    EXPECT_GT(afterTheQueue, byTheMainThread) << "the queue compiled them";
    // A partial text of no known language asks every table and pattern; a final one as a dictation ends.
    (void)DictationFormattingCommands::apply("привет вставь новый", std::nullopt, false, false, true, false);
    (void)DictationFormattingCommands::apply("hello insert new paragraph there", "en", false, true, true,
                                             false);
    EXPECT_EQ(platform::Regex::cacheCount(), afterTheQueue) << "the first dictation compiled patterns";
}

class SolarCalibrationTest
    : public LaunchTest,
      public ::testing::WithParamInterface<std::pair<std::optional<std::string>, int>> {};

TEST_P(SolarCalibrationTest, OnlyTheValueOneShowsListeningOnTheNextTurnOfTheMainQueue) {
    auto [value, shown] = GetParam();
    platform::Environment::current().set("MARLET_SOLAR_CALIBRATION", value);
    marlet::testing::finishFirstRun();
    AppDelegate::shared().setArguments({"Marlet"});
    AppDelegate::shared().finishLaunching();
    EXPECT_EQ(AppState::shared().indicatorGeneration(), 0);
    clock.runUntilIdle();
    EXPECT_EQ(AppState::shared().indicatorGeneration(), shown);
}

INSTANTIATE_TEST_SUITE_P(Values, SolarCalibrationTest,
                         ::testing::Values(std::pair{std::optional<std::string>("1"), 1},
                                           std::pair{std::optional<std::string>("true"), 0},
                                           std::pair{std::optional<std::string>("01"), 0},
                                           std::pair{std::optional<std::string>(" 1"), 0},
                                           std::pair{std::optional<std::string>(), 0}));

TEST_F(LaunchTest, AServiceModeQuitsBeforeTheOrdinaryLaunch) {
    std::string log = launch({"--layout-preflight", "--meeting-recover"});
    EXPECT_THAT(log, HasSubstr("service exit: --layout-preflight\n"));
    EXPECT_THAT(log, HasSubstr("non-owner process: skipping shared termination cleanup\n"));
    EXPECT_THAT(log, Not(HasSubstr("=== Marlet launched ===")));
    EXPECT_FALSE(AppDelegate::shared().ownsRuntimeInstance());
    EXPECT_TRUE(AppDelegate::shared().hasTerminated());
}

TEST_F(LaunchTest, TheLayoutPreflightPrintsTheReadinessReportAndQuits) {
    ::testing::internal::CaptureStdout();
    std::string log = launch({"--layout-preflight"});
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(printed, HasSubstr("=== can this machine switch the keyboard ===\n"
                                   "enabled layouts: Russian, U.S.\n"
                                   "cyrillic: com.apple.keylayout.Russian\n"
                                   "latin:    com.apple.keylayout.US\n\n"
                                   "✓ ready - the exact pair is enabled, both directions work"));
    EXPECT_THAT(log, HasSubstr("service exit: --layout-preflight\n"));
    EXPECT_THAT(log, Not(HasSubstr("=== Marlet launched ===")));
}

TEST_F(LaunchTest, TheLaunchLogsTheLayoutReadinessAndTheCapturedKeyMaps) {
    std::string log = launch({});
    EXPECT_THAT(log, HasSubstr("layout/readiness: ready cyrillic=[com.apple.keylayout.Russian] "
                               "latin=[com.apple.keylayout.US]\n"));
    EXPECT_THAT(log,
                HasSubstr("layout/maps: captured from the system — en=com.apple.keylayout.US «U.S.» 49+49 "
                          "keys, ru=com.apple.keylayout.Russian «Russian» 49+49 keys\n"));
}

TEST_F(LaunchTest, ScreenContextProbeComesFirst) {
    platform::Environment::current().set("MARLET_SCREEN_CONTEXT_PROBE", "2");
    EXPECT_THAT(launch({"--meeting-preflight"}), HasSubstr("service exit: --screen-context-probe\n"));
}

// The preview asked for on the command line goes to the onboarding's model check, not its ordinary
// launch decision.
TEST_F(LaunchTest, AnOnboardingPreviewLaunchAsksTheOnboardingForItsPreview) {
    const std::string log = launch({"--onboarding-preview"});
    EXPECT_EQ(count(log, "onboarding: window visible=true, key=true, preview=true\n"), 1);
    EXPECT_EQ(count(log, "onboarding: decision="), 0);
}

TEST_F(LaunchTest, ArgumentsDecidePresentationAndLock) {
    using enum LaunchPresentationRequest;
    struct Case {
        Arguments arguments;
        LaunchPresentationRequest presentation;
        bool skipsLock;
        bool meetingCommand;
    };
    for (const Case& c : std::vector<Case>{
             {{"--onboarding-preview"}, onboardingPreview, false, false},
             {{"Marlet", "-x", "--onboarding-preview"}, onboardingPreview, false, false},
             {{"--onboarding-preview-now"}, automatic, false, false},
             {{"--meeting-preflight"}, automatic, true, false},
             {{"--meeting-recover"}, automatic, false, true},
             {{"--layout-preflight", "--meeting-recover"}, automatic, true, true},
             {{"--stay-awake-status"}, automatic, true, false},
         }) {
        EXPECT_EQ(LaunchPresentation::fromArguments(c.arguments), c.presentation);
        EXPECT_EQ(ServiceModes::skipsLock(c.arguments), c.skipsLock);
        EXPECT_EQ(ServiceModes::isMeetingCommand(c.arguments), c.meetingCommand);
    }
    EXPECT_EQ(LaunchPresentation::notificationName("com.marlet", onboardingPreview),
              "com.marlet.showOnboardingPreview");
    EXPECT_EQ(LaunchPresentation::notificationName("com.marlet", automatic), std::nullopt);
}

TEST_F(LaunchTest, ProbeCountIsASignedDecimal) {
    for (auto [value, count] : std::vector<std::pair<std::optional<std::string>, long long>>{
             {std::nullopt, 0}, {"0", 0}, {"two", 0}, {"-3", -3}, {"2", 2}, {"+4", 4}, {"2x", 0}}) {
        platform::Environment::current().set("MARLET_SCREEN_CONTEXT_PROBE", value);
        EXPECT_EQ(ScreenContextProbe::level(), count) << value.value_or("unset");
    }
    // A probe of one screen or more runs beside the app, without its lock.
    for (auto [value, skips] :
         std::vector<std::pair<std::string, bool>>{{"0", false}, {"1", true}, {"-3", false}}) {
        platform::Environment::current().set("MARLET_SCREEN_CONTEXT_PROBE", value);
        EXPECT_EQ(ServiceModes::skipsLock(Arguments{}), skips) << value;
    }
}

TEST_F(LaunchTest, KeychainRepairIsRetriedUntilItSucceeds) {
    launch({});
    EXPECT_FALSE(platform::Defaults::standard().boolValue("keychain.accessRepaired.v1"));

    // One call per launch: a failed recreation is tried again; once it succeeded, never again.
    auto& defaults = platform::Defaults::standard();
    std::vector<bool> outcomes = {false, true, true};
    int recreations = 0;
    KeychainRepair repair{.migrateFromLegacyServices = [] { return false; },
                          .recreateTrustingApp = [&] { return outcomes.at(recreations++); }};
    for (int launchCount = 0; launchCount < 3; ++launchCount) {
        AppDelegate::repairKeychainAccessOnce(defaults, repair);
    }
    EXPECT_EQ(recreations, 2);
    EXPECT_EQ(defaults.boolValue("keychain.accessRepaired.v1"), true);

    // A migrated item counts as repaired without a recreation.
    ASSERT_TRUE(defaults.remove("keychain.accessRepaired.v1"));
    AppDelegate::repairKeychainAccessOnce(
        defaults, {.migrateFromLegacyServices = [] { return true; },
                   .recreateTrustingApp = [&] { return outcomes.at(recreations++); }});
    EXPECT_EQ(recreations, 2);
    EXPECT_EQ(defaults.boolValue("keychain.accessRepaired.v1"), true);
}

TEST_F(LaunchTest, TheKeyRepairMovesAFormerKeyOnceAndLeavesAPersonWithoutAKeyAlone) {
    auto& defaults = platform::Defaults::standard();
    auto& secrets = platform::SecretStore::shared();
    const auto& service = OpenAIKeychain::shared().service();
    const auto keyLines = [this] { return logLinesStarting("Keychain: "); };

    AppDelegate::repairKeychainAccessOnce(defaults);
    EXPECT_TRUE(keyLines().empty()) << "no key anywhere: nothing to say";
    EXPECT_FALSE(defaults.boolValue("keychain.accessRepaired.v1")) << "tried again at the next launch";

    ASSERT_EQ(secrets.add({"com.torvane.marlet.openai", "api-key"}, {"sk-former"}),
              platform::SecretStore::success);
    AppDelegate::repairKeychainAccessOnce(defaults);
    EXPECT_EQ(keyLines(), std::vector<std::string>{"Keychain: migrated the API key to the Marlet service"});
    EXPECT_EQ(defaults.boolValue("keychain.accessRepaired.v1"), true);
    EXPECT_EQ(OpenAIKeychain::shared().apiKey(), "sk-former");
    EXPECT_TRUE(secrets.attributes({"com.torvane.marlet.openai", "api-key"})) << "the former item stays";
    EXPECT_EQ(service, "com.marlet.openai");

    AppDelegate::repairKeychainAccessOnce(defaults);
    EXPECT_EQ(keyLines().size(), 1u) << "later launches neither migrate nor recreate";
}

} // namespace
} // namespace marlet
