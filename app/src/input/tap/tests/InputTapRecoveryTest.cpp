#include "input/tap/InputTapRecovery.hpp"

#include "input/tap/InputTapActivationPolicy.hpp"
#include "input/tap/InputTapHeartbeat.hpp"

#include <gtest/gtest.h>

using namespace marlet;

TEST(InputTapHeartbeatTest, TripsOnceAtThreeQuartersOfASecondAndOnlyResumeEndsTheTrip) {
    InputTapHeartbeat heartbeat;
    int disabled = 0;
    EXPECT_FALSE(heartbeat.check(100)) << "a disarmed heartbeat never trips";
    heartbeat.arm([&] { ++disabled; }, 10);
    EXPECT_FALSE(heartbeat.check(10.74));
    EXPECT_TRUE(heartbeat.performIfLive([] {}));
    EXPECT_TRUE(heartbeat.check(10.75));
    EXPECT_FALSE(heartbeat.check(11)) << "no second trip";
    EXPECT_EQ(disabled, 1);
    EXPECT_FALSE(heartbeat.performIfLive([] { FAIL() << "must not run while tripped"; }));

    heartbeat.noteTripActivity("layout: converting");
    heartbeat.beat(12);
    EXPECT_TRUE(heartbeat.isTripped()) << "a late beat cannot hide the trip";
    EXPECT_TRUE(heartbeat.resume(12));
    EXPECT_FALSE(heartbeat.isTripped());
    EXPECT_FALSE(heartbeat.check(12.7)) << "resume counts as a beat";
    EXPECT_EQ(heartbeat.takeTripActivity(), "layout: converting");
    EXPECT_EQ(heartbeat.takeTripActivity(), std::nullopt);

    heartbeat.noteTripActivity("not tripped");
    EXPECT_EQ(heartbeat.takeTripActivity(), std::nullopt);
    heartbeat.disarm();
    EXPECT_FALSE(heartbeat.resume(13));
    EXPECT_FALSE(heartbeat.performIfLive([] {}));
}

TEST(InputTapActivationPolicyTest, SettlesForASecondAndBacksOffUpToThirtySeconds) {
    InputTapActivationPolicy policy;
    EXPECT_FALSE(policy.evaluate(true, false, 100));
    EXPECT_TRUE(policy.isSettling);
    EXPECT_FALSE(policy.evaluate(true, false, 100.9));
    EXPECT_FALSE(policy.evaluate(true, true, 100.95)) << "blocked restarts the settling";
    EXPECT_FALSE(policy.isSettling);
    EXPECT_FALSE(policy.evaluate(true, false, 101));
    EXPECT_TRUE(policy.evaluate(true, false, 102));
    EXPECT_FALSE(policy.isSettling);

    std::vector<double> waits;
    for (int failure = 0; failure < 6; ++failure) {
        waits.push_back(policy.noteFailure(200) - 200);
    }
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 30, 30}));
    EXPECT_EQ(policy.failures, 5);
    EXPECT_FALSE(policy.evaluate(true, false, 229.9));
    EXPECT_TRUE(policy.evaluate(true, false, 230)) << "allowed at retryAfter itself";
    policy.noteSuccess();
    EXPECT_EQ(policy.noteFailure(300), 302) << "a success clears the back-off";
    EXPECT_FALSE(policy.evaluate(false, false, 301));
    EXPECT_EQ(policy.failures, 0) << "an ineligible tick forgets the back-off";
    EXPECT_FALSE(policy.evaluate(true, false, 301)) << "and the next eligible period settles again";
}

TEST(InputTapRecoveryTest, EachEpisodeIsPaidOnceWhoeverSeesItFirst) {
    using namespace InputTapRecovery;
    int payments = 0;
    auto pay = [&] {
        ++payments;
        return true;
    };
    auto refuse = [&] {
        ++payments;
        return false;
    };
    bool paid = false;
    EXPECT_EQ(notice(paid, false, true, [&] { ++payments; }), Notice::alreadyPaid)
        << "the watchdog's own disable";
    EXPECT_EQ(notice(paid, true, false, [&] { ++payments; }), Notice::echo);
    EXPECT_EQ(notice(paid, false, false, [&] { ++payments; }), Notice::pays);
    EXPECT_EQ(tapStep(paid, false, false, pay, [] { return true; }), TapStep::restored);
    EXPECT_EQ(payments, 1) << "the tap step does not pay the noticed episode again";
    EXPECT_FALSE(paid);

    bool resumed = false;
    EXPECT_EQ(stallStep(paid, false, pay, [&] { resumed = true; }), StallStep::none);
    EXPECT_EQ(stallStep(paid, true, refuse, [&] { resumed = true; }), StallStep::fuseRefused);
    EXPECT_FALSE(resumed) << "a refused stall stays tripped";
    EXPECT_EQ(stallStep(paid, true, pay, [&] { resumed = true; }), StallStep::none) << "already paid";
    EXPECT_EQ(tapStep(paid, true, true, pay, [] { return true; }), TapStep::keep);
    EXPECT_TRUE(paid) << "an enabled tap while tripped keeps the episode paid";

    paid = false;
    EXPECT_EQ(stallStep(paid, true, pay, [&] { resumed = true; }), StallStep::resumeInPlace);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(tapStep(paid, false, false, pay, [] { return false; }), TapStep::remove);
    paid = false;
    EXPECT_EQ(tapStep(paid, false, false, refuse, [] { return true; }), TapStep::fuseRefused);
    EXPECT_EQ(payments, 4);
}
