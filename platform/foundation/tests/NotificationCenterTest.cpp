/*
 * Checks which handlers a post reaches, on which queue, and how long an observer stays registered.
 * Lambdas registered through observe write into the test's locals, which are compared after the
 * posts. The returned tokens hold the registrations, so they are kept in locals even where nothing
 * reads them. A handler given a queue runs once clock.runUntilIdle() drains it, while one without
 * a queue has run by the time post returns.
 */
#include "platform/foundation/NotificationCenter.hpp"

#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/PlatformTest.hpp"

#include <atomic>
#include <gtest/gtest.h>

using namespace marlet::platform;

namespace {

class NotificationCenterTest : public marlet::testing::PlatformTest {
protected:
    NotificationCenter center;
};

} // namespace

TEST_F(NotificationCenterTest, DeliversByNameAndSenderWithTheUserInfo) {
    int senderA = 0;
    int senderB = 0;
    std::vector<std::string> any;
    std::vector<std::string> onlyA;
    auto all = center.observe("MarletThingDidChange", [&](const Notification& n) {
        any.push_back(jsonString(n.userInfo, "value").value_or(""));
    });
    auto fromA = center.observe(
        "MarletThingDidChange",
        [&](const Notification& n) { onlyA.push_back(jsonString(n.userInfo, "value").value_or("")); },
        &senderA);

    center.post("MarletThingDidChange", &senderA, {{"value", "a"}});
    center.post("MarletThingDidChange", &senderB, {{"value", "b"}});
    center.post("MarletOtherDidChange", &senderA, {{"value", "other"}});
    // With no sender and no user info this still reaches the observer of every sender, which
    // records "" through value_or, but not the one bound to senderA.
    center.post("MarletThingDidChange");

    EXPECT_EQ(any, (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(onlyA, std::vector<std::string>{"a"});
}

TEST_F(NotificationCenterTest, QueuedObserversRunOnTheirQueueAndNotAfterRemoval) {
    DispatchQueue serial("com.marlet.test.observer");
    std::atomic<int> onSerial = 0;
    int onMain = 0;
    auto serialToken = center.observe(
        "MarletThingDidChange",
        [&](const Notification&) {
            if (serial.isCurrent()) {
                ++onSerial;
            }
        },
        nullptr, &serial);
    // A run off the main thread adds 100, so it cannot pass for the single run expected.
    auto mainToken = center.observe(
        "MarletThingDidChange", [&](const Notification&) { onMain += Thread::isMainThread() ? 1 : 100; },
        nullptr, &DispatchQueue::main());

    center.post("MarletThingDidChange");
    EXPECT_EQ(onMain, 0);
    clock.runUntilIdle();
    EXPECT_EQ(onSerial, 1);
    EXPECT_EQ(onMain, 1);

    // Posted while registered, removed before the queue ran it: never delivered.
    center.post("MarletThingDidChange");
    mainToken.reset();
    clock.runUntilIdle();
    EXPECT_EQ(onMain, 1);
    EXPECT_EQ(onSerial, 2);
}

TEST_F(NotificationCenterTest, AHandlerMayRemoveObserversWhileItRuns) {
    NotificationCenter::Token self;
    NotificationCenter::Token later;
    int selfCalls = 0;
    int laterCalls = 0;
    self = center.observe("MarletThingDidChange", [&](const Notification&) {
        ++selfCalls;
        // Resetting later here, before its turn in the same post, keeps laterCalls at 0; the
        // second post then finds neither observer, so selfCalls stays 1.
        self.reset();
        later.reset();
    });
    later = center.observe("MarletThingDidChange", [&](const Notification&) { ++laterCalls; });

    center.post("MarletThingDidChange");
    center.post("MarletThingDidChange");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_FALSE(self);
}

TEST_F(NotificationCenterTest, TokensMayOutliveTheirCenter) {
    // Hides the fixture's member, because this center has to be destroyed before its token.
    auto center = std::make_unique<NotificationCenter>();
    auto token = center->observe("MarletThingDidChange", [](const Notification&) {});
    center.reset();
    token.reset();
    SUCCEED();
}
