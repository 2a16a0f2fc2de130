#include "input/tap/ExecutableHandover.hpp"

#include "input/tap/EventTaps.hpp"
#include "input/tap/InputTap.hpp"
#include "input/tap/RunningExecutable.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class ExecutableHandoverTest : public testing::AppTest {
protected:
    bool executable = true;
    bool starts = true;
    int tailsRecords = 0;
    int relaunches = 0;
    std::vector<std::string> exits;

    ExecutableHandover::Effects effects() {
        return ExecutableHandover::Effects{
            .executablePath =
                [] { return std::optional<std::filesystem::path>("/Applications/Marlet.app/x"); },
            .isExecutable = [this](const std::filesystem::path&) { return executable; },
            .startRelaunch = [this] { return ++relaunches, starts; },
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

TEST_F(ExecutableHandoverTest, AFailedStartIsRetriedAfterAMinuteAndSaidOnceInTenMinutes) {
    starts = false;
    attempt(0);
    attempt(10);
    attempt(69);
    attempt(70);
    attempt(130);
    EXPECT_EQ(relaunches, 3);
    EXPECT_EQ(
        logCount(
            "executable handover: the installed copy could not be started; this copy goes on without the "
            "input tap and tries again every 60 s (said once in 10 min)"),
        1);
    attempt(610);
    EXPECT_EQ(logLines().size(), 2u);
    starts = true;
    tailsRecords = 2;
    attempt(670, false, 1);
    EXPECT_EQ(logLines().back(),
              "executable handover: 1 dictation tail(s) still waited for their fields and 2 "
              "remainder record(s) were kept for the menu; both end here, the text is in history");
    EXPECT_EQ(exits.size(), 1u);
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

} // namespace
} // namespace marlet
