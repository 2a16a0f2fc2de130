#include "accessibility/AccessibilityGrant.hpp"

#include "common/LocalTime.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using App = AccessibilityGrant::App;
using Kind = App::Kind;
using ProbeRound = AccessibilityGrant::ProbeRound;
using Situation = AccessibilityRelaunchPolicy::Situation;

const platform::Date launched{700000000};

// The system as the tracker sees it, scripted: every effect is recorded, rounds and scheduled work
// run when the test says so.
struct ScriptedSystem {
    double uptime = 100;
    bool trusted = true;
    bool recheckEnabled = true;
    int posts = 0;
    std::vector<App> running;
    std::vector<std::vector<App>> probed;
    std::function<void(ProbeRound)> roundCompletion;
    std::vector<std::pair<double, std::function<void()>>> scheduled;
    Situation situation{.runsFromAppBundle = true, .restartEnabled = true};
    int relaunches = 0;
    bool relaunchStarts = true;
    std::vector<std::string> log;

    AccessibilityGrant::Effects effects() {
        return {
            .uptime = [this] { return uptime; },
            .wallClock = [] { return launched; },
            .trusted = [this] { return trusted; },
            .recheckPostEnabled = [this] { return recheckEnabled; },
            .postRecheck = [this] { ++posts; },
            .runningApplications = [this] { return running; },
            .probe =
                [this](std::vector<App> apps, std::function<void(ProbeRound)> completion) {
                    probed.push_back(std::move(apps));
                    roundCompletion = std::move(completion);
                },
            .schedule = [this](double seconds,
                               std::function<void()> action) { scheduled.emplace_back(seconds, action); },
            .situation = [this] { return situation; },
            .relaunch =
                [this](std::function<void(bool)> told) {
                    ++relaunches;
                    told(relaunchStarts);
                },
            .log = [this](std::string_view line) { log.emplace_back(line); },
        };
    }
    void runScheduled() {
        auto due = std::move(scheduled);
        scheduled.clear();
        for (auto& [seconds, action] : due) {
            action();
        }
    }
    void finishRound(ProbeRound round) {
        auto completion = std::move(roundCompletion);
        roundCompletion = nullptr;
        completion(std::move(round));
    }
};

std::string date(platform::Date d) {
    return LocalTime::format(d, "%d.%m %H:%M:%S");
}

class AccessibilityGrantTest : public testing::PlatformTest {
protected:
    ScriptedSystem system;
    std::shared_ptr<AccessibilityGrant> grant = std::make_shared<AccessibilityGrant>(system.effects());

    App front{101, "Editor", launched, Kind::frontmost};
    App regular{102, "Mail", launched, Kind::regular};
    App accessory{103, "Menu Helper", std::nullopt, Kind::accessory};

    // A grant seen in this process with the probe round left open.
    void grantWithRoundOpen() {
        system.running = {accessory, regular, front};
        grant->refresh(false);
        grant->refresh(true);
        system.runScheduled();
        system.log.clear();
    }
};

TEST_F(AccessibilityGrantTest, OnlyARefusedToGrantedChangeStartsTheGrantHandling) {
    grant->refresh(true);
    grant->refresh(true);
    EXPECT_EQ(system.posts, 0);
    EXPECT_THAT(system.log, IsEmpty());
    EXPECT_THAT(system.scheduled, IsEmpty());

    system.running = {accessory, regular, front};
    grant->refresh(false);
    grant->refresh(true);
    grant->refresh(true);
    EXPECT_EQ(system.posts, 1);
    EXPECT_THAT(system.log,
                ElementsAre("accessibility: granted while Marlet was running (process started " +
                            date(launched) + "); asking every application to check this process again"));
    ASSERT_EQ(system.scheduled.size(), 1u);
    EXPECT_EQ(system.scheduled.front().first, AccessibilityGrant::probeDelay);
    system.runScheduled();
    ASSERT_EQ(system.probed.size(), 1u);
    EXPECT_EQ(system.probed.front(), (std::vector<App>{front, regular, accessory}));
}

TEST_F(AccessibilityGrantTest, AGrantOverBudgetOrSwitchedOffSaysWhyNothingWasPosted) {
    system.recheckEnabled = false;
    grant->refresh(false);
    grant->refresh(true);
    system.recheckEnabled = true;
    grant->refresh(false);
    grant->refresh(true);
    grant->refresh(false);
    system.uptime += 0.5;
    grant->refresh(true);
    EXPECT_EQ(system.posts, 1);
    std::string head =
        "accessibility: granted while Marlet was running (process started " + date(launched) + "); ";
    EXPECT_THAT(system.log,
                ElementsAre(head + "the re-check request is switched off (accessibilityGrantRecheckPost)",
                            head + "asking every application to check this process again",
                            head + "the re-check request is over its budget (1 per second, 12 per hour)"));
}

TEST(AXRecheckBudgetTest, OnePerSecondAndTwelvePerRollingHour) {
    AXRecheckBudget budget;
    EXPECT_TRUE(budget.allow(0));
    EXPECT_FALSE(budget.allow(0.5));
    EXPECT_FALSE(budget.allow(0.9)); // refusals record nothing: the next second still counts from 0
    for (int second = 1; second < 12; ++second) {
        EXPECT_TRUE(budget.allow(second));
    }
    EXPECT_FALSE(budget.allow(100)); // the thirteenth within the hour
    EXPECT_TRUE(budget.allow(3600)); // the first post is an hour old
    EXPECT_EQ(budget.sent.front(), 1);
}

TEST(AXTrustHistoryTest, OnlyARefusalFollowedByTrustIsAGrant) {
    AXTrustHistory started;
    EXPECT_FALSE(started.observe(true)); // already trusted at launch
    AXTrustHistory history;
    EXPECT_FALSE(history.observe(false));
    EXPECT_TRUE(history.observe(true));
    EXPECT_FALSE(history.observe(true));
    EXPECT_FALSE(history.observe(false));
    EXPECT_TRUE(history.observe(true));
}

TEST_F(AccessibilityGrantTest, TheTrustGateAsksAgainAtMostEveryTwoSeconds) {
    int asked = 0;
    double now = 100;
    AccessibilityGrant::setTrustGateHooks({[&] {
                                               ++asked;
                                               return true;
                                           },
                                           [&] { return now; }});
    EXPECT_TRUE(AccessibilityGrant::isTrustedCached()); // unknown: no question
    grant->refresh(false);                              // stored at uptime 100
    now = 101.9;
    EXPECT_FALSE(AccessibilityGrant::isTrustedCached());
    EXPECT_EQ(asked, 0);
    now = 102;
    EXPECT_TRUE(AccessibilityGrant::isTrustedCached());
    EXPECT_TRUE(AccessibilityGrant::isTrustedCached());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(AccessibilityGrant::isAPIDisabled(0, -25211));
    EXPECT_FALSE(AccessibilityGrant::isAPIDisabled(-25204, 0));
}

TEST(AccessibilityGrantProbeRoundTest, WindowsByKindAndACutWhenTrustIsLost) {
    double clock = 0;
    auto probeTakingOneSecond = [&](const App& app) {
        clock += 1;
        return app.pid == 2 ? -25211 : app.pid == 3 ? -25204 : 0;
    };
    std::vector<App> apps{{1, "A", {}, Kind::frontmost},
                          {2, "B", {}, Kind::regular},
                          {3, "C", {}, Kind::regular},
                          {4, "D", {}, Kind::accessory},
                          {5, "E", {}, Kind::regular}};
    auto round = AccessibilityGrant::runProbeRound(
        apps, [&] { return clock; }, [] { return true; }, probeTakingOneSecond);
    // D comes 3 s into the round, past the 2 s of accessory applications; E is still asked.
    EXPECT_EQ(round, (ProbeRound{{{1, 0}, {2, -25211}, {5, 0}}, {4}, false, 4}));

    clock = 0;
    bool trusted = true;
    auto losingTrust = [&](const App&) {
        trusted = false;
        return 0;
    };
    round = AccessibilityGrant::runProbeRound(
        apps, [&] { return clock; }, [&] { return trusted; }, losingTrust);
    EXPECT_EQ(round, (ProbeRound{{{1, 0}}, {2, 3, 4, 5}, true, 0}));
    EXPECT_EQ(AccessibilityGrant::runProbeRound(
                  {}, [] { return 0.0; }, [] { return true; }, losingTrust),
              ProbeRound{});

    // The end of a window is already past it: 2 s for accessory applications, 8 s for the others.
    for (auto [window, kind] : {std::pair{2.0, Kind::accessory}, std::pair{8.0, Kind::regular}}) {
        clock = 0;
        auto probeTakingTheWindow = [&](const App&) {
            clock += window;
            return 0;
        };
        round = AccessibilityGrant::runProbeRound(
            {{1, "A", {}, Kind::frontmost}, {4, "D", {}, kind}}, [&] { return clock; }, [] { return true; },
            probeTakingTheWindow);
        EXPECT_EQ(round, (ProbeRound{{{1, 0}}, {4}, false, window})) << window;
    }
}

TEST_F(AccessibilityGrantTest, TheVerdictListsOnlyStillRunningRefusersThatDidNotAnswerMeanwhile) {
    App relaunched{104, "Notes", launched, Kind::regular};
    App accepting{105, "Pages", launched, Kind::regular};
    system.running = {front, regular, accessory, relaunched, accepting};
    grant->refresh(false);
    grant->refresh(true);
    system.runScheduled();
    system.log.clear();
    system.situation.capturing = true;
    grant->accepted(accepting.pid);
    system.running[3].started = launched + 60; // Notes quit and started again
    system.finishRound({{{101, 0}, {102, -25211}, {104, -25211}, {105, -25211}}, {103}, false, 0.25});
    EXPECT_EQ(grant->refusing(), (std::vector<App>{regular}));
    EXPECT_TRUE(grant->relaunchPending());
    EXPECT_THAT(system.log,
                ElementsAre("accessibility grant probe: asked=4 refused=1 unanswered=0 skipped=1 ms=250 "
                            "regular=4/4; still refusing (AX -25211): Mail pid=102 started=" +
                                date(launched),
                            "accessibility grant: restart waits (capture); it is considered again when "
                            "the tour closes, not on its own"));
}

TEST_F(AccessibilityGrantTest, ARoundWithoutVerdictKeepsTheRefusersAndAskedForRoundsFollowOnce) {
    grantWithRoundOpen();
    grant->refresh(false);
    grant->refresh(true);
    system.runScheduled(); // a start while the round runs only asks for one more
    system.uptime += 2;
    grant->refresh(false);
    grant->refresh(true);
    system.runScheduled();
    ASSERT_EQ(system.probed.size(), 1u);
    system.trusted = false;
    system.finishRound({{}, {101, 102, 103}, true, 0.1});
    EXPECT_THAT(system.log,
                Contains("accessibility grant probe: no verdict - Accessibility was switched off again "
                         "while the round ran; asked=0 skipped=3 ms=100"));
    EXPECT_EQ(system.probed.size(), 1u); // the follow-up needs trust
}

TEST_F(AccessibilityGrantTest, AFollowUpRoundRunsAfterTheOneThatWasRunning) {
    grant->refresh(false);
    grant->refresh(true);
    system.runScheduled();
    system.uptime += 2;
    grant->refresh(false);
    grant->refresh(true);
    system.runScheduled();
    system.finishRound({});
    EXPECT_EQ(system.probed.size(), 2u);
    EXPECT_THAT(system.log,
                Contains("accessibility grant probe: asked=0 refused=0 unanswered=0 skipped=0 ms=0 "
                         "regular=0/0"));
}

TEST_F(AccessibilityGrantTest, ARefusalIsReportedOncePerLaunch) {
    EXPECT_EQ(grant->refused(regular, "R1"), AccessibilityGrant::noWindowProof);
    EXPECT_EQ(grant->refused(regular, "R2"), AccessibilityGrant::noWindowProof);
    std::string context = " trusted=true grantObserved=not-in-this-process marletStarted=" + date(launched);
    EXPECT_THAT(system.log,
                ElementsAre("AX refused while trusted: Mail pid=102 started=" + date(launched) + context +
                            " - no grant was seen in this process, so nothing is asked to check again; "
                            "lookup retries kept targetRequest=R1"));
    grantWithRoundOpen();
    system.uptime += 2;
    App again = regular;
    again.started = launched + 5;
    EXPECT_EQ(grant->refused(again, "R3"), AccessibilityGrant::recheckRequested);
    EXPECT_EQ(grant->refused(again, "R4"), AccessibilityGrant::refusedReason);
    EXPECT_EQ(system.posts, 2);
    EXPECT_THAT(system.log,
                ElementsAre("AX refused after grant: Mail pid=102 started=" + date(*again.started) +
                            " trusted=true grantObserved=" + date(launched) +
                            " marletStarted=" + date(launched) +
                            " - this application remembers the process as refused; asked it to check "
                            "again, one more lookup attempt targetRequest=R3"));
    system.trusted = false;
    EXPECT_EQ(grant->refused(front, "R5"), AccessibilityGrant::noWindowProof);
    system.log.clear();
    grant->accepted(again.pid);
    grant->accepted(999);
    EXPECT_THAT(system.log, ElementsAre("AX accepted again: pid=102 answers this process"));
}

} // namespace
} // namespace marlet
