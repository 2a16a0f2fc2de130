/*
 * Runs the health monitor on a test clock with a made-up process table and a recorded kill, and
 * reads its results back from the health log and the app log. A test fills `table`, hands
 * `effects()` to Health::start and advances the clock; a pulse then asks for the table, sweeps
 * abandoned sidecars, writes its figures and raises alarms. The launch streak, the alarm rules and
 * the log's rotation are also tested directly, without a running monitor. Lines that might block,
 * or that two processes write at once, come from child bodies registered by name.
 */
#include "diagnostics/Health.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/QueuedCopies.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Defaults;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Matches on the bundle folder and not on the program's name: `/usr/bin/whisper-server` is no
// sidecar. The app's own command matches too, which is why `abandoned` also compares the pid.
bool sidecar(std::string_view command) {
    return command.find("/Marlet.app/Contents/MacOS/") != std::string_view::npos;
}

[[maybe_unused]] const bool healthCopy =
    testing::registerChildBody("a copy writing a health line", [](const std::vector<std::string>& arguments) {
        Health::writeLog(arguments.at(0));
        return 0;
    });

[[maybe_unused]] const bool healthLine = testing::registerChildBody("a health line", [](const auto&) {
    Health::writeLog("START first known launch");
    return 0;
});

class HealthTest : public testing::AppTest {
protected:
    // Read anew at each request, so a test can change it between two pulses.
    std::string table;
    std::vector<pid_t> killed;
    int tablesAsked = 0;
    std::optional<double> tableTimeout;

    // The lambdas hold `this`, so the effects must not be used after the fixture is gone.
    Health::Effects effects() {
        return {.processTable =
                    [this](double timeout) {
                        ++tablesAsked;
                        tableTimeout = timeout;
                        return std::optional(table);
                    },
                .abandoned =
                    [](const std::vector<platform::ProcessRow>& rows, pid_t own) {
                        std::vector<pid_t> pids;
                        for (const auto& row : rows) {
                            // Parent 1 means that the process that launched it has ended and the
                            // system has adopted it.
                            if (row.ppid == 1 && row.pid != own && sidecar(row.command)) {
                                pids.push_back(row.pid);
                            }
                        }
                        return pids;
                    },
                .isSidecar = sidecar,
                .kill =
                    [this](const platform::ProcessRow& row) {
                        // Records the pid and reports success without sending a signal: the pids
                        // in the tables are invented and could belong to real processes on this
                        // machine.
                        killed.push_back(row.pid);
                        return true;
                    },
                .agentFilePath = "/home/p/Library/LaunchAgents/com.marlet.agent.plist"};
    }

    // One line of the process table: pid, parent, memory in KiB, command. 512000 shows up in the
    // figures as 500 MB.
    std::string row(pid_t pid, pid_t ppid, std::int64_t kb, std::string command) const {
        return std::to_string(pid) + " " + std::to_string(ppid) + " " + std::to_string(kb) + " " + command +
               "\n";
    }
    // Carries the real pid of the test process, by which the monitor finds the app's own memory.
    std::string ownRow(std::int64_t kb) const {
        return row(::getpid(), 1000, kb, "/opt/Marlet.app/Contents/MacOS/Marlet");
    }

    // The lines holding `containing`, without their first `timeWords` words (the time).
    static std::vector<std::string> linesOf(const std::string& path, std::string_view containing,
                                            int timeWords) {
        std::vector<std::string> found;
        std::istringstream text(testing::readBack(path).value_or(""));
        for (std::string line; std::getline(text, line);) {
            if (line.find(containing) != std::string::npos) {
                std::size_t start = 0;
                for (int i = 0; i < timeWords; ++i) {
                    // Moves past one word and its space. With two words, `2026-03-05 14:07:00
                    // exact` gives starts 11 and 20, leaving `exact`. If no space is left, npos +
                    // 1 wraps to 0 and the search begins again at the front of the line.
                    start = line.find(' ', start) + 1;
                }
                found.push_back(line.substr(start));
            }
        }
        return found;
    }
    // The health log's time is two words, date and clock, while the app log's is one. The empty
    // default matches each line.
    std::vector<std::string> healthLines(std::string_view containing = "") const {
        return linesOf(Health::logPath(), containing, 2);
    }
    std::vector<std::string> appLines(std::string_view containing) const {
        return linesOf(Log::filePath(), containing, 1);
    }
};

TEST_F(HealthTest, QuickRelaunchesCountUpToTheLaunchLoopWarning) {
    // The first launch has nothing to compare with. The four gaps of 10 s count 1 to 4, and 60 s
    // is no longer under the limit, so the streak falls to 0.
    for (double gap : {0.0, 10.0, 10.0, 10.0, 10.0, 60.0}) {
        clock.setNow(clock.now() + gap);
        Health::noteLaunch();
    }
    EXPECT_THAT(healthLines("START"),
                ElementsAre("START first known launch", "START gap=10s streak=1", "START gap=10s streak=2",
                            "START gap=10s streak=3", "START gap=10s streak=4", "START gap=60s streak=0"));
    auto warnings = appLines("restarts in a row");
    // Streaks 3 and 4 each warn; 1 and 2 do not.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0],
                HasSubstr("⚠ health — restarts in a row: 3 with a gap under 60s (last 10s). This is a "
                          "launchd loop"));
    // The two spaces enclose an empty path: no effects with an `agentFilePath` were passed in this
    // test.
    EXPECT_THAT(warnings[0], HasSubstr("Check KeepAlive in  — it must be {SuccessfulExit=false}"));
}

TEST_F(HealthTest, APulseKillsOrphansAndWritesItsFigures) {
    (void)Defaults::standard().set(Health::secondsKey, 5);
    // Rows 301 and 303 are sidecars with parent 1 and are swept, 200 MB each. Rows 302 and 304
    // still have a parent and stay. Row 305 has parent 1 but lies outside the bundle, so it is
    // neither killed nor counted.
    table = ownRow(512000) + row(301, 1, 204800, "/opt/Marlet.app/Contents/MacOS/whisper-server -m x") +
            row(302, 900, 1500, "/opt/Marlet.app/Contents/MacOS/fixup-daemon --port 1") +
            row(303, 1, 204800, "/opt/Marlet.app/Contents/MacOS/whisper-server -m y") +
            row(304, 900, 1600, "/opt/Marlet.app/Contents/MacOS/fixup-daemon --port 2") +
            row(305, 1, 999999, "/usr/bin/whisper-server");
    // Counted before the monitor starts, and still reported by its first pulse.
    Health::count(Health::Event::dictation);
    Health::count(Health::Event::dictation);
    Health::count(Health::Event::retry);
    Health::start(effects());
    clock.runUntilIdle();
    EXPECT_THAT(killed, ElementsAre(301, 303));
    EXPECT_THAT(appLines("orphan sweep"),
                ElementsAre("orphan sweep: removed abandoned sidecars 2 (pid 301, 303), "
                            "freed 400 MB — no parent, nobody will come for them"));
    // The swept rows are left out of the figures taken from the same table, hence whisper_n=0 and
    // orphan_n=0. Memory is cut to whole MB per row before it is added: 1500 and 1600 KiB give 1 +
    // 1 = 2, where their sum would give 3.
    EXPECT_THAT(healthLines(), ElementsAre("START first known launch", "SWEEP n=2 freed_mb=400",
                                           "up=0m app_mb=500 whisper_mb=0 whisper_n=0 corr_mb=2 corr_n=2 "
                                           "orphan_n=0 dict=2 empty=0 lost=0 susp=0 retry=1"));
    // Exactly one interval, as the setting was put to 5 s above, so one more pulse is due.
    clock.advance(5);
    EXPECT_EQ(tablesAsked, 2); // healthMonitorSeconds
    EXPECT_EQ(tableTimeout, 5) << "the process table is awaited 5 s";
}

TEST_F(HealthTest, AlarmsAreThrottledPerKey) {
    // 6145 MB, one above the threshold, so each pulse finds the alarm's condition met and only the
    // throttle holds it back.
    table = ownRow(6144LL * 1024 + 1024);
    Health::start(effects());
    clock.runUntilIdle();
    clock.advance(60);
    EXPECT_THAT(healthLines("ALARM"),
                ElementsAre("ALARM memory: total 6145 MB (app 6145, whisper 0, corrector 0) — "
                            "above the 6144 MB threshold"));
    EXPECT_EQ(appLines("⚠ health — memory").size(), 1u);
    clock.advance(780);
    EXPECT_EQ(healthLines("ALARM").size(), 1u) << "840 s after the first";
    clock.advance(60);
    EXPECT_EQ(healthLines("ALARM").size(), 2u) << "900 s after the first";
    clock.advance(60);
    // Throttling concerns the alarm alone: the figures are written at 0, 60, … 960 s, which makes
    // 17 pulses.
    EXPECT_EQ(healthLines("app_mb=6145").size(), 17u);
}

// The first pulse that measures the app sets the baseline the leak alarm compares with.
TEST_F(HealthTest, TheFirstMeasuredAppMemoryIsTheLeakBaseline) {
    // The 0 MB of this pulse must not become the baseline. The next one sets it to 350, and 700 is
    // then twice as much, which raises the alarm.
    table = row(301, 900, 1024, "/usr/bin/true"); // the app's own row missing: 0 MB
    Health::start(effects());
    clock.runUntilIdle();
    for (std::int64_t mb : {350, 700}) {
        table = ownRow(mb * 1024);
        clock.advance(60);
    }
    EXPECT_THAT(healthLines("ALARM"),
                ElementsAre("ALARM app memory: 350 MB at start → 700 MB now — looks like a leak"));
}

TEST_F(HealthTest, TheAnalysisRules) {
    struct Case {
        Health::Snapshot snapshot;
        std::int64_t baseline;
        bool noBaseline;
        std::vector<std::string> keys;
    };
    auto keys = [](const std::vector<std::string>& alarms) {
        std::vector<std::string> found;
        for (const auto& alarm : alarms) {
            // The key is the text before the colon, so `app memory: 350 MB at start` gives `app
            // memory`; an alarm without a colon gives its first word.
            found.push_back(alarm.substr(0, alarm.find(alarm.find(':') == std::string::npos ? ' ' : ':')));
        }
        return found;
    };
    // The leak alarm needs a doubling: 700 against 350 raises it, 650 does not. 300 against 150 is
    // a doubling too, but too small in itself. `noBaseline` silences it even with 350 given. The
    // total must pass 6144: that figure itself is quiet, 6000 + 145 is not. Two whisper processes
    // or a single orphan are enough for their alarms.
    for (const auto& c : std::vector<Case>{{{.appMB = 700}, 350, false, {"app memory"}},
                                           {{.appMB = 650}, 350, false, {}},
                                           {{.appMB = 300}, 150, false, {}},
                                           {{.appMB = 700}, 350, true, {}},
                                           {{.appMB = 6144}, 0, true, {}},
                                           {{.appMB = 6000, .whisperMB = 145}, 0, true, {"memory"}},
                                           {{.whisperMB = 10, .whisperN = 2}, 0, true, {"recognition"}},
                                           {{.whisperMB = 10, .whisperN = 1}, 0, true, {}},
                                           {{.orphanN = 1}, 0, true, {"orphans"}}}) {
        EXPECT_EQ(keys(Health::analyze(c.snapshot, c.baseline, c.noBaseline)), c.keys) << c.snapshot.appMB;
    }
}

TEST_F(HealthTest, SettingsAndStreaks) {
    EXPECT_EQ(Health::monitorSeconds(), 60);
    // Zero and negative values fall back to the default of 60, so a bad setting cannot leave the
    // monitor without a usable interval.
    for (auto [stored, seconds] :
         std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 60}, {-3, 60}, {5, 5}}) {
        (void)Defaults::standard().set(Health::secondsKey, stored);
        EXPECT_EQ(Health::monitorSeconds(), seconds);
    }
    EXPECT_EQ(Health::nextStreak(2, 59.9), 3);
    EXPECT_EQ(Health::nextStreak(2, -5), 3); // a clock set back counts as quick
    EXPECT_EQ(Health::nextStreak(2, 60), 0);
    (void)Defaults::standard().set(Health::enabledKey, false);
    // Switched off, the start writes no START line and asks for no process table.
    Health::start(effects());
    clock.runUntilIdle();
    EXPECT_TRUE(healthLines().empty());
    EXPECT_EQ(tablesAsked, 0);
}

TEST_F(HealthTest, TheLogMovesAsideOnceItPassesFourMebibytes) {
    // Four bytes under 4 MiB (4194304), so the next line takes the file past the limit.
    ASSERT_TRUE(platform::Files::writeAtomically(Health::logPath(), std::string(4194300, 'x')));
    ASSERT_TRUE(platform::Files::writeAtomically(Health::logPath() + ".1", "older"));
    Health::writeLog("START first known launch");
    // 20 bytes of date, time and space, then 24 of text and the newline. The line that crosses the
    // limit goes with the old file, which replaces the `.1` already there.
    EXPECT_EQ(fs::file_size(Health::logPath() + ".1"), 4194300u + 20 + 25);
    // `file_size` throws if there is no file, so this also shows that a new, empty log is created
    // at once.
    EXPECT_EQ(fs::file_size(Health::logPath()), 0u);
    Health::writeLog("next");
    EXPECT_THAT(healthLines(), ElementsAre("next"));
}

// Two copies whose lines both take the health log past its limit: the one that gets the file's lock
// first moves it aside with both lines, the other finds the new file and leaves it, so the full
// generation is kept. The test holds the lock until both wait for it.
TEST_F(HealthTest, TwoCopiesThatFillTheHealthLogRotateItOnce) {
    const std::string path = Health::logPath();
    fs::create_directories(fs::path(path).parent_path());
    // Nine bytes short of the limit with its newline, so either copy's line alone is enough to
    // pass it.
    const std::string filled = std::string(Health::logRotationBytes - 10, 'h') + "\n";
    ASSERT_TRUE(platform::Files::writeAtomically(path, filled));
    ASSERT_TRUE(platform::Files::writeAtomically(path + ".1", "the older generation\n"));
    const auto ends = testing::copiesQueuedOnLock(path, "a copy writing a health line",
                                                  {{{"PULSE of copy a"}, {"PULSE of copy b"}}});
    ASSERT_TRUE(ends[0] && ends[1]) << "each copy takes the full file's lock before it rotates it";
    EXPECT_TRUE(testing::exitedWith(ends[0], 0));
    EXPECT_TRUE(testing::exitedWith(ends[1], 0));
    const std::string rotated = testing::readBack(path + ".1").value_or("");
    // A second rotation would have put the new, nearly empty file over this one and lost the full
    // generation.
    EXPECT_TRUE(rotated.starts_with(filled));
    EXPECT_NE(rotated.find(" PULSE of copy a\n"), std::string::npos);
    EXPECT_NE(rotated.find(" PULSE of copy b\n"), std::string::npos);
    // The fallback text keeps a log that is absent from passing as an empty one.
    EXPECT_EQ(testing::readBack(path).value_or("gone"), "");
}

// What stands at the health log's path is named once however many lines it refuses; a line that ends
// exactly at the limit leaves the log where it is, the next one past it rotates it.
TEST_F(HealthTest, ALogOffIsToldOnceAndTheLogRotatesOnlyPastItsLimit) {
    const std::string path = Health::logPath();
    fs::create_directories(path);
    Health::writeLog("one");
    Health::writeLog("two");
    EXPECT_EQ(logLinesStarting("⚠ health log off: open " + path + ": a folder is there").size(), 1u);

    fs::remove(path);
    // 26 bytes: 20 for the time, 5 for the word, 1 for the newline. Only the length of the time
    // matters, not its value, so a file this much shorter than the limit is filled to the byte.
    const std::size_t line = std::string("2026-03-05 14:07:00 exact\n").size();
    ASSERT_TRUE(platform::Files::writeAtomically(path, std::string(Health::logRotationBytes - line, 'h')));
    Health::writeLog("exact");
    EXPECT_EQ(fs::file_size(path), Health::logRotationBytes);
    EXPECT_FALSE(fs::exists(path + ".1"));
    Health::writeLog("past");
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_TRUE(fs::exists(path + ".1"));
}

// A folder where the older generation goes: the health log grows on with every line, and the app
// log says why once.
TEST_F(HealthTest, AHealthLogThatCannotRotateSaysWhyOnce) {
    const std::string path = Health::logPath();
    // A file cannot be renamed over a folder, so each attempt to rotate fails.
    fs::create_directories(path + ".1");
    ASSERT_TRUE(platform::Files::writeAtomically(path, std::string(Health::logRotationBytes, 'h')));
    Health::writeLog("one");
    Health::writeLog("two");
    EXPECT_EQ(logLinesStarting("⚠ health log not rotated: rotate " + path + ": ").size(), 1u);
    // The file starts at its limit and both lines, 24 bytes each, are still added: a failed
    // rotation loses no line.
    EXPECT_EQ(fs::file_size(path),
              Health::logRotationBytes + 2 * std::string("2026-03-05 14:07:00 one\n").size());
    EXPECT_TRUE(fs::is_directory(path + ".1"));
}

// A FIFO at the health log's path that nobody reads holds no writer: the line is dropped at once.
TEST_F(HealthTest, AFifoAtTheLogsPathHoldsNoWriter) {
    fs::create_directories(fs::path(Health::logPath()).parent_path());
    ASSERT_EQ(::mkfifo(Health::logPath().c_str(), 0600), 0);
    // In a child the test outlives, should the line wait.
    EXPECT_TRUE(testing::exitedWith(testing::endOfChild("a health line"), 0))
        << "the line waits for a reader";
    // The writer must leave the FIFO in place and not put a file of its own there.
    EXPECT_EQ(fs::symlink_status(Health::logPath()).type(), fs::file_type::fifo);
}

TEST_F(HealthTest, APulseIsDroppedWhileOneIsInFlight) {
    table = ownRow(1024);
    Health::start(effects());
    // Asked before the clock has run, so the pulse from the start is still under way and this one
    // is dropped, not queued. Once the clock is idle the next request goes through.
    Health::requestPulse();
    clock.runUntilIdle();
    EXPECT_EQ(tablesAsked, 1);
    Health::requestPulse();
    clock.runUntilIdle();
    EXPECT_EQ(tablesAsked, 2);
}

TEST_F(HealthTest, AStoppedMonitorPulsesNoMoreAndDropsThePulseInFlight) {
    (void)Defaults::standard().set(Health::secondsKey, 5);
    table = ownRow(1024) + row(301, 1, 204800, "/opt/Marlet.app/Contents/MacOS/whisper-server -m x");
    Health::start(effects());
    clock.runUntilIdle();
    ASSERT_EQ(tablesAsked, 1);
    ASSERT_THAT(killed, ElementsAre(301));
    Health::requestPulse(); // in flight while the app quits
    Health::stop();
    clock.runUntilIdle();
    clock.advance(20);
    // The process table had already been requested when the stop came, so the count still rises to
    // 2. The 20 s cover four intervals in which no further pulse comes.
    EXPECT_EQ(tablesAsked, 2) << "the pulse already asked, none after it";
    // The recorded kill leaves row 301 in the table, so a sweep after the stop would add it a
    // second time.
    EXPECT_THAT(killed, ElementsAre(301)) << "nothing swept after the stop";
    // A stopped monitor turns down direct requests as well as its own timed pulses.
    Health::requestPulse();
    clock.runUntilIdle();
    EXPECT_EQ(tablesAsked, 2);
}

} // namespace
} // namespace marlet
