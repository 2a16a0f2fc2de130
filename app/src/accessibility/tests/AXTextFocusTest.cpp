#include "accessibility/AXText.hpp"
#include "accessibility/AccessibilityGrant.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::AXError;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Miss = AXText::OwnerFocusMiss;

const AXCallSite site{"Marlet/Test", "resolve()", 7};

class AXTextFocusTest : public testing::AppTest {
protected:
    // An application whose tree answers no focused element, each question taking `latency`. The focus
    // snapshot has just read it, so a resolution asks only the application.
    Editor launchUnfocused(double latency = 0.125) {
        auto editor = launchEditor("com.example.Blank", "Blank");
        editor.app->focus(nullptr);
        FocusSnapshot::shared().requestCurrent();
        clock.runUntilIdle();
        editor.app->setAccessibilityLatency(latency);
        return editor;
    }
};

TEST_F(AXTextFocusTest, AnAsleepTreeIsWokenOnceAndTheFocusResolves) {
    auto editor = launchEditor("com.example.Sleepy", "Sleepy", nullptr, "AXManualAccessibility", true);
    auto element = AXText::focusedElement(site);
    ASSERT_TRUE(element);
    EXPECT_EQ(*element, editor.field->element());
    EXPECT_FLOAT_EQ(element->messagingTimeout(), AXText::focusedElementTimeout);
    EXPECT_EQ(AXText::lastOwnerFocusMiss(), std::nullopt);
    EXPECT_EQ(editor.app->accessibilityRoot()->wakeWrites("AXManualAccessibility"), 1);
    EXPECT_THAT(logLinesStarting("polish/ax:"),
                ElementsAre("polish/ax: accessibility preparation pid=" + std::to_string(editor.pid()) +
                            " attribute=AXManualAccessibility result=0"));
    // The woken tree answers from now on without another wake.
    EXPECT_EQ(AXText::focusedElementNoTimeout(site), element);
    EXPECT_EQ(editor.app->accessibilityRoot()->wakeWrites("AXManualAccessibility"), 1);
}

TEST_F(AXTextFocusTest, AMissRecordsTheLastQueryTheWakeAndTheTime) {
    auto editor = launchUnfocused();
    EXPECT_EQ(AXText::focusedElement(site), std::nullopt);
    // Two queries and the wake write between them.
    EXPECT_EQ(AXText::lastOwnerFocusMiss(), (Miss{editor.pid(), -25212, 375, true}));
    EXPECT_EQ(AXText::ownerMatch(AXText::lastOwnerFocusMiss(), editor.pid()), true);
    EXPECT_EQ(AXText::ownerMatch(std::nullopt, editor.pid()), std::nullopt);
}

TEST_F(AXTextFocusTest, AFailedWakeAsksNoSecondTime) {
    auto editor = launchUnfocused();
    editor.app->modify(
        [&] { editor.app->accessibilityRoot()->fail("AXManualAccessibility", AXError::failure); });
    int asked = desktop.accessibility().questionsAsked();
    EXPECT_EQ(AXText::focusedElement(site), std::nullopt);
    EXPECT_EQ(desktop.accessibility().questionsAsked() - asked, 2); // the query and the wake write
    EXPECT_EQ(AXText::lastOwnerFocusMiss(), (Miss{editor.pid(), -25212, 250, false}));
}

TEST_F(AXTextFocusTest, WithoutTrustTheMissHoldsApiDisabled) {
    auto editor = launchEditor("com.example.Notes", "Notes");
    desktop.permissions().setAccessibilityTrusted(false);
    AccessibilityGrant::shared().refresh(false);
    EXPECT_EQ(AXText::focusedElement(site), std::nullopt);
    EXPECT_EQ(AXText::lastOwnerFocusMiss(), (Miss{editor.pid(), -25211, 0, false}));
}

TEST_F(AXTextFocusTest, NoFrontmostApplicationClearsTheMiss) {
    auto editor = launchUnfocused();
    (void)AXText::focusedElement(site);
    ASSERT_TRUE(AXText::lastOwnerFocusMiss());
    for (const auto& app : desktop.workspace().runningApplications()) {
        desktop.workspace().terminate(app.pid);
    }
    clock.runUntilIdle();
    EXPECT_EQ(AXText::focusedElement(site), std::nullopt);
    EXPECT_EQ(AXText::lastOwnerFocusMiss(), std::nullopt);
}

TEST_F(AXTextFocusTest, ARefusalIsLoggedWithTheMissAndAFollowUpRead) {
    auto editor = launchUnfocused(0);
    auto app = desktop.workspace().runningApplication(editor.pid());
    AXText::logFocusRefusal("live-typing", app);
    clock.runUntilIdle();
    (void)AXText::focusedElement(site);
    AXText::logFocusRefusal("selected-polish", app);
    clock.runUntilIdle();
    EXPECT_THAT(
        logLinesStarting("AX focus refusal"),
        ElementsAre("AX focus refusal origin=live-typing app=Blank: owner-match=unknown, lookup=unavailable",
                    "AX focus refusal origin=live-typing app=Blank: system-wide read requested after "
                    "refusal, current generation: sees no element",
                    "AX focus refusal origin=selected-polish app=Blank: owner-match=true, lookup=AX -25212, "
                    "0 ms, tree-wake-now=true",
                    "AX focus refusal origin=selected-polish app=Blank: system-wide read requested after "
                    "refusal, current generation: sees no element"));
}

TEST_F(AXTextFocusTest, ARefusalDuringARunningReadSkipsTheComparison) {
    auto editor = launchEditor("com.example.Notes", "Notes");
    editor.app->setAccessibilityLatency(0.1);
    FocusSnapshot::shared().requestCurrent();
    clock.runUntilIdle(platform::ManualClock::Main::blocked); // the read has started and waits for the app
    AXText::logFocusRefusal("live-typing", desktop.workspace().runningApplication(editor.pid()));
    clock.advance(1);
    EXPECT_THAT(
        logLinesStarting("AX focus refusal"),
        Contains("AX focus refusal origin=live-typing app=Notes: comparison skipped: query was already in "
                 "flight before refusal"));
}

} // namespace
} // namespace marlet
