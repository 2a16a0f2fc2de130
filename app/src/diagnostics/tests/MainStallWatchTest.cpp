/*
 * Runs the stall watch on a manually advanced clock, with stub callbacks for the front app, the
 * process list and the stack sampler, and checks what reaches the log. start() hands over the
 * stubs and lets the first ping be answered; blockMain() then moves to the next slow tick and
 * holds the main thread so that its ping waits a chosen time. Results are read back through
 * lines() and through the calls the stubs recorded. Defaults that a test needs are set before
 * start().
 */
#include "diagnostics/MainStallWatch.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <filesystem>
#include <gmock/gmock.h>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Main = platform::ManualClock::Main;

class MainStallWatchTest : public testing::AppTest {
protected:
    int listings = 0;
    std::vector<fs::path> samples;
    double firstTickAt = 0;

    // Returns with the clock on the first tick and that ping answered; firstTickAt becomes the
    // origin from which blockMain() counts slow ticks.
    void start() {
        MainStallWatch::start({.frontmostName = [] { return std::string("TextEdit"); },
                               .busiestProcesses =
                                   [this] {
                                       ++listings;
                                       // The last row has no command name, so the neighbours line
                                       // expected below names two processes, without their memory
                                       // column.
                                       return std::optional<std::string>(
                                           "%CPU   RSS COMMAND\n 51.0 1000 cc1plus\n"
                                           "  2.5 2000 Marlet\n  0.0 10\n");
                                   },
                               .sampleStacks =
                                   [this](const fs::path& file) {
                                       samples.push_back(file);
                                       (void)platform::Files::writeAtomically(file, "stacks");
                                       // The empty optional goes with the "stack sampled" line in
                                       // the log. The file is really written, as the pruning test
                                       // counts the files in the folder.
                                       return std::optional<std::string>();
                                   },
                               .samplerTool = "/usr/bin/gdb"});
        clock.advance(MainStallWatch::firstTick); // the first ping is answered at once
        firstTickAt = clock.uptime();
    }

    // The next tick pings; the main thread then stays busy for `seconds` before it answers.
    void blockMain(double seconds) {
        // Slow ticks lie at firstTickAt + n × slowInterval, and this picks the first one after
        // now: 4.5 intervals in gives 5, and exactly 4 also gives 5, as tick 4 has already run.
        // The 1e-9 keeps a quotient that rounding left just under a whole number from selecting
        // the tick of the present moment.
        double ticks = std::floor((clock.uptime() - firstTickAt) / MainStallWatch::slowInterval + 1e-9) + 1;
        clock.advanceTo(firstTickAt + ticks * MainStallWatch::slowInterval, Main::blocked);
        // The ping sent at the tick stays unanswered for this long, and runUntilIdle() then lets
        // the answer through, so 1.0 is reported as 1000 ms.
        clock.advance(seconds, Main::blocked);
        clock.runUntilIdle();
    }

    // Plain substring match, in log order. "stalled" finds the stall reports alone:
    // "stall/neighbours", "stall: stack sampled" and "stalls are not logged" do not contain it.
    static std::vector<std::string> lines(std::string_view containing) {
        std::vector<std::string> found;
        std::ranges::copy_if(logLines(), std::back_inserter(found), [containing](const std::string& line) {
            return line.find(containing) != std::string::npos;
        });
        return found;
    }
};

TEST_F(MainStallWatchTest, ABlockedMainThreadIsReportedOnceWithItsLabel) {
    start();
    MainStallWatch::noteMainThreadActivity("stats: atomic write to disk");
    blockMain(1.0);
    // Cleared only after the answer came in, so the label was still current when the stall ended.
    MainStallWatch::clearMainThreadActivity();
    clock.advance(10);
    EXPECT_THAT(lines("stalled"),
                ElementsAre("⚠ main thread stalled 1000 ms — meanwhile: stats: atomic write to "
                            "disk [front: TextEdit, run loop mode: kCFRunLoopDefaultMode]"));
    EXPECT_THAT(lines("neighbours"), ElementsAre("stall/neighbours: cc1plus 51.0%, Marlet 2.5%"));
    // 0.3 s is too short to be reported, while tests below expect a line for 0.5 s.
    blockMain(0.3);
    EXPECT_EQ(lines("stalled").size(), 1u);
}

// The label is set after the ping went out and cleared before the answer, so the name has to come
// from the tick in between. The 2500 ms count from the ping: one slow interval of 2 s plus the
// last 0.5 s.
TEST_F(MainStallWatchTest, ALabelATickSawIsNamedAfterItWasCleared) {
    start();
    clock.advance(MainStallWatch::slowInterval, Main::blocked); // a ping goes out
    MainStallWatch::noteMainThreadActivity("AX: asking for the focused field");
    clock.advance(MainStallWatch::slowInterval, Main::blocked); // a tick sees it outstanding
    MainStallWatch::clearMainThreadActivity();
    clock.advance(0.5, Main::blocked);
    clock.runUntilIdle();
    EXPECT_THAT(lines("stalled"),
                ElementsAre(HasSubstr("stalled 2500 ms — meanwhile: AX: asking for the focused field")));
    std::string label;
    platform::Thread other("other", [&] {
        MainStallWatch::noteMainThreadActivity("from elsewhere");
        label = MainStallWatch::currentMainThreadActivity();
    });
    // The join must come before `label` is read, since the other thread writes it.
    other.join();
    EXPECT_EQ(label, "—");
}

TEST_F(MainStallWatchTest, LongStallsAreSampledAtMostEveryTenMinutesAndListingsAMinuteApart) {
    (void)platform::Defaults::standard().set(MainStallWatch::samplerKey, true);
    start();
    EXPECT_EQ(lines("stack sampling ON").size(), 1u);
    blockMain(2.0);
    // The second stall comes about 5 minutes after the first: too early for another sample, late
    // enough for another listing.
    clock.advance(300);
    blockMain(2.0);
    EXPECT_EQ(samples.size(), 1u);
    EXPECT_EQ(listings, 2);
    clock.advance(360);
    blockMain(2.0); // eleven minutes after the first
    EXPECT_EQ(samples.size(), 2u);
    EXPECT_EQ(listings, 3);
    clock.advance(20);
    blockMain(0.5);
    // The limits hold back samples and listings, not reports: the short fourth stall is logged
    // too.
    EXPECT_EQ(lines("stalled").size(), 4u);
    EXPECT_EQ(listings, 3); // less than a minute after the last listing
    EXPECT_THAT(samples[0].filename().string(), ::testing::StartsWith("stall-"));
    EXPECT_THAT(lines("stack sampled"), ElementsAre("stall: stack sampled — " + samples[0].string(),
                                                    "stall: stack sampled — " + samples[1].string()));
}

TEST_F(MainStallWatchTest, AStallTheAnswerMeasuresIsSampledUnderItsMilliseconds) {
    (void)platform::Defaults::standard().set(MainStallWatch::samplerKey, true);
    start();
    blockMain(1.75); // answered before the next tick sees it
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].filename().string(), "stall-" + std::to_string(::getpid()) + "-1750ms.txt");
}

TEST_F(MainStallWatchTest, TakingASampleKeepsTheTwentyNewest) {
    (void)platform::Defaults::standard().set(MainStallWatch::samplerKey, true);
    ASSERT_TRUE(platform::Files::createPrivateFolder(MainStallWatch::samplesFolder()));
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // These 21 files and the new sample make 22, so two must go to leave 20: the oldest, numbers 0
    // and 1.
    for (int i = 0; i < 21; ++i) {
        auto file = MainStallWatch::samplesFolder() / ("stall-1-" + std::to_string(i) + "ms.txt");
        ASSERT_TRUE(platform::Files::writeAtomically(file, "x"));
        // Times a second apart give a definite order, which files written in quick succession
        // might lack; all lie about an hour back, so the new sample is the newest.
        fs::last_write_time(file, old + std::chrono::seconds(i));
    }
    start();
    blockMain(2.0);
    EXPECT_EQ(platform::Files::list(MainStallWatch::samplesFolder())->size(), 20u);
    EXPECT_FALSE(fs::exists(MainStallWatch::samplesFolder() / "stall-1-0ms.txt"));
    EXPECT_FALSE(fs::exists(MainStallWatch::samplesFolder() / "stall-1-1ms.txt"));
}

TEST_F(MainStallWatchTest, SwitchedOffItWatchesNothing) {
    (void)platform::Defaults::standard().set(MainStallWatch::enabledKey, false);
    start();
    // Asking for the fast cadence must not start a watch that the key switched off.
    MainStallWatch::scheduleTick(true);
    blockMain(3.0);
    EXPECT_EQ(lines("stall watchdog off by key stallWatch — stalls are not logged").size(), 1u);
    EXPECT_TRUE(lines("stalled").empty());
}

TEST_F(MainStallWatchTest, WhileADictationKeyIsDownTheWatchTicksFast) {
    start();
    MainStallWatch::scheduleTick(true);
    clock.advance(MainStallWatch::fastInterval, Main::blocked); // a ping goes out at the fast cadence
    clock.advance(0.5, Main::blocked);
    clock.runUntilIdle();
    EXPECT_THAT(lines("stalled"), ElementsAre(HasSubstr("stalled 500 ms")));
    MainStallWatch::scheduleTick(false);
    // Both waits together stay short of one slow interval, so the steps that gave a report above
    // now give none.
    clock.advance(MainStallWatch::fastInterval, Main::blocked); // the slow cadence sends nothing yet
    clock.advance(0.5, Main::blocked);
    clock.runUntilIdle();
    EXPECT_EQ(lines("stalled").size(), 1u);
}

} // namespace
} // namespace marlet
