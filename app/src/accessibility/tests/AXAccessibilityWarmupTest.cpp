#include "accessibility/AXAccessibilityWarmup.hpp"

#include "accessibility/FocusSnapshot.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::AXError;
using ::testing::ElementsAre;
using Policy = AXAccessibilityWakePolicy;

constexpr std::string_view enhanced = "AXEnhancedUserInterface";
constexpr std::string_view manual = "AXManualAccessibility";

class AXAccessibilityWarmupTest : public testing::AppTest {
protected:
    AXAccessibilityWarmup& warmup = AXAccessibilityWarmup::shared();

    int writes(const std::shared_ptr<platform::StandInApp>& app, std::string_view attribute) {
        return app->accessibilityRoot()->wakeWrites(attribute);
    }
    void failWake(const std::shared_ptr<platform::StandInApp>& app, std::string_view attribute,
                  AXError error) {
        app->modify([&] { app->accessibilityRoot()->fail(std::string(attribute), error); });
    }
};

TEST_F(AXAccessibilityWarmupTest, ABrowserIsWokenOnceAndItsFocusReadAgain) {
    auto browser = platform::StandInApps::launchBrowser(desktop.workspace());
    FocusSnapshot::shared().startObserving();
    clock.advance(5);
    EXPECT_EQ(writes(browser, enhanced), 1);
    EXPECT_THAT(logLinesStarting("polish/ax:"),
                ElementsAre("polish/ax: accessibility preparation pid=" + std::to_string(browser->pid()) +
                            " attribute=AXEnhancedUserInterface result=0"));
    ASSERT_TRUE(FocusSnapshot::shared().current());
    EXPECT_EQ(FocusSnapshot::shared().current()->role, "AXTextField"); // the woken tree answers its field
    for (const auto& app : desktop.workspace().runningApplications()) {
        if (app.bundleIdentifier == "com.apple.finder") {
            desktop.workspace().activate(app.pid);
        }
    }
    clock.runUntilIdle();
    desktop.workspace().activate(browser->pid());
    clock.advance(5);
    EXPECT_EQ(writes(browser, enhanced), 1);
}

TEST_F(AXAccessibilityWarmupTest, RetryableFailuresAreSpacedAndStopAfterThreeUntilTheNextActivation) {
    auto browser = platform::StandInApps::launchBrowser(desktop.workspace());
    failWake(browser, enhanced, AXError::cannotComplete);
    warmup.refreshFrontmost();
    clock.advance(1);
    warmup.refreshFrontmost();
    clock.runUntilIdle();
    EXPECT_EQ(writes(browser, enhanced), 1); // the second ask came before 2.2 s had passed
    clock.advance(20);
    EXPECT_EQ(writes(browser, enhanced), 3);
    EXPECT_EQ(warmup.entryOf(browser->pid())->policy.attempts, Policy::maxAttempts);
    warmup.refreshFrontmost(true);
    clock.runUntilIdle();
    EXPECT_EQ(writes(browser, enhanced), 4);
}

TEST_F(AXAccessibilityWarmupTest, AnUnsupportedAttributeEndsTheAttemptsByBackend) {
    auto browser = platform::StandInApps::launchBrowser(desktop.workspace());
    failWake(browser, enhanced, AXError::attributeUnsupported);
    warmup.refreshFrontmost();
    clock.advance(5);
    EXPECT_EQ(writes(browser, enhanced), 1);
    EXPECT_TRUE(warmup.entryOf(browser->pid())->policy.requested);

    // An application that knows only the enhanced attribute but is no Chromium browser.
    auto other = launchEditor("com.example.Hybrid", "Hybrid", nullptr, std::string(enhanced));
    warmup.refreshFrontmost(false, true);
    clock.runUntilIdle();
    warmup.refreshFrontmost(false, true);
    clock.runUntilIdle();
    EXPECT_EQ(writes(other.app, manual), 1);
    EXPECT_TRUE(warmup.entryOf(other.pid())->policy.stopped);
    warmup.refreshFrontmost(true, true);
    clock.runUntilIdle();
    EXPECT_EQ(writes(other.app, manual), 2);
}

TEST_F(AXAccessibilityWarmupTest, TheSynchronousWakeLeavesBrowsersToTheAsynchronousRequest) {
    auto browser = platform::StandInApps::launchBrowser(desktop.workspace());
    EXPECT_FALSE(warmup.wakeFrontmostTree());
    clock.runUntilIdle();
    EXPECT_EQ(writes(browser, enhanced), 1);
    EXPECT_TRUE(FocusSnapshot::shared().current());
}

TEST_F(AXAccessibilityWarmupTest, WithoutTrustNothingIsWrittenOrCounted) {
    auto browser = platform::StandInApps::launchBrowser(desktop.workspace());
    desktop.permissions().setAccessibilityTrusted(false);
    EXPECT_FALSE(warmup.wakeFrontmostTree());
    warmup.refreshFrontmost(false, true);
    clock.advance(5);
    EXPECT_EQ(writes(browser, enhanced), 0);
    EXPECT_EQ(warmup.entryOf(browser->pid())->policy.attempts, 0);
}

TEST_F(AXAccessibilityWarmupTest, AWriteForAnApplicationThatQuitMeanwhileIsSkipped) {
    auto first = launchEditor("com.example.Notes", "Notes");
    platform::Semaphore gate;
    desktop.permissions().setAccessibilityTrusted(false); // so the gate goes first on the queue
    warmup.perform([&gate] { gate.wait(); });
    desktop.permissions().setAccessibilityTrusted(true);
    warmup.refreshFrontmost(false, true);
    desktop.workspace().terminate(first.pid());
    auto second = launchEditor("com.example.Notes", "Notes");
    gate.signal();
    clock.runUntilIdle();
    EXPECT_EQ(writes(first.app, manual), 0);
    EXPECT_EQ(warmup.entryOf(second.pid()), nullptr);
    warmup.prepare(first.pid()); // no longer frontmost: nothing
    clock.runUntilIdle();
    EXPECT_EQ(writes(second.app, manual), 0);
    warmup.prepare(second.pid());
    clock.runUntilIdle();
    EXPECT_EQ(writes(second.app, manual), 1);
    EXPECT_EQ(warmup.entryOf(second.pid())->policy.attempts, 1);
}

TEST(AXAccessibilityWakePolicyTest, ARearmWaitsForAPendingAttemptAndNeverUndoesARequest) {
    Policy policy;
    ASSERT_TRUE(policy.beginAttempt(true, 0));
    policy.rearm();
    EXPECT_EQ(policy.attempts, 1);
    policy.record(Policy::Result::permanentFailure, 0);
    EXPECT_FALSE(policy.beginAttempt(true, 0));
    policy.rearm();
    EXPECT_EQ(policy.attempts, 0);
    ASSERT_TRUE(policy.beginAttempt(true, 0));
    policy.record(Policy::Result::accepted, 0);
    policy.record(Policy::Result::permanentFailure, 0); // nothing pending: ignored
    policy.rearm();
    EXPECT_TRUE(policy.requested);
    EXPECT_FALSE(policy.stopped);
    EXPECT_FALSE(policy.beginAttempt(true, 100));
    EXPECT_EQ(Policy::resultFor(-25211), Policy::Result::retryableFailure);
    EXPECT_EQ(Policy::resultFor(-25212), Policy::Result::permanentFailure);
}

} // namespace
} // namespace marlet
