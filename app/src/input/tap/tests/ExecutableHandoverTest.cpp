#include "input/tap/ExecutableHandover.hpp"

#include "input/tap/EventTaps.hpp"
#include "input/tap/InputTap.hpp"
#include "input/tap/RunningExecutable.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class ExecutableHandoverTest : public testing::AppTest {
protected:
    bool executable = true;
    std::filesystem::path installed = "/Applications/Marlet.app/x";
    // Whether the installed copy comes up; none: its answer is kept for the test to give.
    std::optional<bool> starts = true;
    std::function<void(bool)> answer;
    int tailsRecords = 0;
    int relaunches = 0;
    std::vector<std::string> exits;

    ExecutableHandover::Effects effects() {
        return ExecutableHandover::Effects{
            .executablePath = [this] { return std::optional<std::filesystem::path>(installed); },
            .isExecutable = [this](const std::filesystem::path&) { return executable; },
            .startRelaunch =
                [this](std::function<void(bool)> told) {
                    ++relaunches;
                    if (starts) {
                        told(*starts);
                    } else {
                        answer = std::move(told);
                    }
                },
            .remainderRecordCount = [this] { return tailsRecords; },
            .serviceExit = [this](std::string_view reason) { exits.emplace_back(reason); },
        };
    }
    void attempt(double now, bool busy = false, int tails = 0) {
        ExecutableHandover::attempt(busy, tails, now, effects());
    }
};

TEST_F(ExecutableHandoverTest, ItWaitsForTheReplacementToSettleAndForBusyWorkToEnd) {
    attempt(100);
    attempt(109.9);
    attempt(110, true);
    EXPECT_EQ(relaunches, 0);
    EXPECT_TRUE(ExecutableHandover::keepsTapWhileBusy(true, 699.9));
    EXPECT_FALSE(ExecutableHandover::keepsTapWhileBusy(true, 700));
    EXPECT_FALSE(ExecutableHandover::keepsTapWhileBusy(false, 110));
    executable = false;
    attempt(110);
    attempt(111);
    EXPECT_EQ(relaunches, 0);
    EXPECT_EQ(ExecutableHandover::policy().failedAt, std::nullopt);
    executable = true;
    attempt(112);
    EXPECT_EQ(relaunches, 1);
    EXPECT_THAT(exits,
                ElementsAre("the executable was replaced on disk; handing over to the installed copy"));
    EXPECT_TRUE(logLines().empty()); // nothing was waiting
    EXPECT_FALSE(ExecutableHandover::keepsTapWhileBusy(true, 113));
    attempt(200);
    EXPECT_EQ(relaunches, 1);
}

// An installed copy that never comes up is tried again after 60 s, then after twice as long each time up to
// an hour, and told once: not one try and one line a minute for as long as the copy runs.
TEST_F(ExecutableHandoverTest, ACopyThatDoesNotComeUpIsTriedAfterAGrowingPauseAndToldOnce) {
    starts = false;
    attempt(0);
    // The try at each time, given the ones before: the first after the settle, then 60, 120, 240, ...
    // seconds after the last failure, never more than 3600.
    const std::vector<std::pair<double, int>> tries = {
        {10, 1},   {69, 1},   {70, 2},   {189, 2},  {190, 3},  {429, 3},  {430, 4},   {909, 4},   {910, 5},
        {1869, 5}, {1870, 6}, {3789, 6}, {3790, 7}, {7389, 7}, {7390, 8}, {10989, 8}, {10990, 9},
    };
    for (const auto& [at, expected] : tries) {
        attempt(at);
        EXPECT_EQ(relaunches, expected) << "at " << at;
    }
    EXPECT_EQ(
        logLinesStarting("executable handover:"),
        std::vector<std::string>{
            "executable handover: the installed copy did not come up; this copy goes on without the input "
            "tap and tries again after 60 s, each pause twice the one before up to an hour (said once)"});
    starts = true;
    tailsRecords = 2;
    attempt(14590, false, 1);
    EXPECT_EQ(logLines().back(),
              "executable handover: 1 dictation tail(s) still waited for their fields and 2 "
              "remainder record(s) were kept for the menu; both end here, the text is in history");
    EXPECT_EQ(exits.size(), 1u);
}

// While the installed copy has not yet answered, the health checks that follow start no second one; its
// answer decides.
TEST_F(ExecutableHandoverTest, OneAttemptAtATimeAndItsAnswerDecides) {
    starts = std::nullopt;
    attempt(0);
    attempt(10);
    attempt(11);
    attempt(200);
    ASSERT_EQ(relaunches, 1);
    EXPECT_TRUE(exits.empty()) << "nothing quits before the answer";
    auto told = std::move(answer);
    told(true);
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_TRUE(ExecutableHandover::handoverStarted());
    attempt(300);
    EXPECT_EQ(relaunches, 1);
}

TEST_F(ExecutableHandoverTest, OnlyAReplacedFileOrAnUnresolvableOwnPathMakesTheCopyStale) {
    const ExecutableIdentity launch{1, 10};
    struct Case {
        bool resolvable;
        std::optional<ExecutableIdentity> launch;
        std::optional<ExecutableIdentity> current;
        bool intact;
    };
    for (const Case& c : std::vector<Case>{{true, launch, launch, true},
                                           {true, launch, ExecutableIdentity{1, 11}, false},
                                           {true, launch, ExecutableIdentity{2, 10}, false},
                                           {true, std::nullopt, launch, true},
                                           {true, launch, std::nullopt, true},
                                           {false, launch, launch, false}}) {
        EXPECT_EQ(RunningExecutable::isIntact(c.resolvable, c.launch, c.current), c.intact);
    }
}

// The tap health check sees the file at the executable path replaced: the tap goes, and with the new
// file not yet executable nothing is started.
TEST_F(ExecutableHandoverTest, TheHealthCheckTakesTheTapAwayFromAStaleCopy) {
    testing::FixtureBundle app(home() / "Applications", platform::Json{{"CFBundleIdentifier", "com.marlet"},
                                                                       {"CFBundleExecutable", "Marlet"}});
    auto executablePath = app.path() / "Contents/MacOS/Marlet";
    std::filesystem::create_directories(executablePath.parent_path());
    std::ofstream(executablePath) << "old";
    startInputTap();
    clock.advance(1);
    ASSERT_NE(EventTaps::shared().keyboardTap, nullptr);

    std::ofstream(app.path() / "Contents/MacOS/Marlet.new") << "new";
    std::filesystem::rename(app.path() / "Contents/MacOS/Marlet.new", executablePath);
    clock.advance(15);
    EXPECT_EQ(EventTaps::shared().keyboardTap, nullptr);
    EXPECT_EQ(logCount("input tap: no tap - the executable was replaced on disk - this copy is stale"), 1);
    EXPECT_FALSE(ExecutableHandover::handoverStarted());
    stopInputTap();
}

// An installed copy that came up and did not run its launch, so that its keeper started this one again,
// gets no handover while it stands at the path, and this copy, the one that works, keeps its tap; told
// once. Another installed at the path is handed over to as ever.
TEST_F(ExecutableHandoverTest, NoHandoverGoesToAnExecutableWhoseCopyDidNotRun) {
    installed = home() / "Applications/Marlet.app/Contents/MacOS/Marlet";
    std::filesystem::create_directories(installed.parent_path());
    std::ofstream(installed) << "the copy that did not run";
    ExecutableHandover::refuse(platform::FileIdentity::of(installed));
    attempt(0);
    attempt(20);
    attempt(3000);
    EXPECT_EQ(relaunches, 0);
    EXPECT_TRUE(ExecutableHandover::keepsTapWhileBusy(false, 3000));
    EXPECT_THAT(logLines(), ElementsAre("executable handover: the installed copy at " + installed.string() +
                                        " did not run its launch to its end; this copy goes on with the "
                                        "input tap until another is installed there"));

    std::ofstream(installed.string() + ".new") << "a fixed build";
    std::filesystem::rename(installed.string() + ".new", installed);
    attempt(3001);
    EXPECT_EQ(relaunches, 1);
    EXPECT_FALSE(ExecutableHandover::keepsTapWhileBusy(false, 3001));
}

} // namespace
} // namespace marlet
