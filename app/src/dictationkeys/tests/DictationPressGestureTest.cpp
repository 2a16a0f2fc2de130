#include "dictationkeys/DictationPressGesture.hpp"

#include "dictationkeys/DictationKeyboardScope.hpp"
#include "dictationkeys/DictationStopPolicy.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using Action = DictationPressGesture::Action;

namespace {

// The key handlers pass the key event's date; here the manual clock's wall time moves it.
class DictationPressGestureTest : public marlet::testing::PlatformTest {
protected:
    double now() const { return clock.now().sinceReference; }

    bool press(bool recording, bool interrupted = false, bool doubleTapAllowed = true) {
        return gesture.keyDown(recording, interrupted, doubleTapAllowed, now());
    }
    Action release() { return gesture.keyUp(now()); }

    // Starts a recording with a short tap that latches it.
    void latchedRecording() {
        ASSERT_TRUE(press(false));
        clock.advance(0.125);
        ASSERT_EQ(release(), Action::latch);
    }

    DictationPressGesture gesture;
};

} // namespace

// Exact boundaries need exact times: dates far from zero cannot hold 0.3 s differences exactly.
TEST(DictationPressGestureBoundaries, TheLimitsAreStrict) {
    struct Row {
        const char* name;
        bool latched; // a recording latched at time 0
        double downAt, upAt;
        Action expected;
    };
    const Row rows[] = {
        {"tap", false, 0.0, 0.1, Action::latch},
        {"press of exactly the hold threshold", false, 0.0, 0.3, Action::stop},
        {"second tap", true, 0.2, 0.35, Action::drop},
        {"second press held", true, 0.2, 0.6, Action::stop},
        {"second press released at the hold threshold", true, 0.2, 0.5, Action::stop},
        {"second press exactly at the window's end", true, 0.3, 0.35, Action::stop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DictationPressGesture gesture;
        if (row.latched) {
            ASSERT_TRUE(gesture.keyDown(false, false, true, -0.1));
            ASSERT_EQ(gesture.keyUp(0.0), Action::latch);
        }
        EXPECT_EQ(gesture.keyDown(row.latched, false, true, row.downAt), !row.latched);
        EXPECT_EQ(gesture.keyUp(row.upAt), row.expected);
        EXPECT_EQ(gesture.latchedAt.has_value(), row.expected == Action::latch);
        EXPECT_FALSE(gesture.downAt);
    }
}

TEST_F(DictationPressGestureTest, HoldLatchAndDoubleTapOnTheClock) {
    ASSERT_TRUE(press(false));
    clock.advance(2);
    EXPECT_EQ(release(), Action::stop) << "held: records while held";

    latchedRecording();
    clock.advance(1);
    EXPECT_FALSE(press(true));
    clock.advance(0.125);
    EXPECT_EQ(release(), Action::stop) << "the next press ends a latched recording";

    latchedRecording();
    clock.advance(0.125);
    EXPECT_FALSE(press(true));
    clock.advance(0.125);
    EXPECT_EQ(release(), Action::drop);
    EXPECT_FALSE(gesture.latchedAt);
}

TEST_F(DictationPressGestureTest, TheDropLimitIsMeasuredFromTheClaim) {
    const double claimedAt = clock.uptime();
    latchedRecording();
    clock.advance(0.125);
    EXPECT_TRUE(doubleTapDiscards(clock.uptime() - claimedAt));
    clock.advanceTo(claimedAt + 1.5);
    EXPECT_FALSE(doubleTapDiscards(clock.uptime() - claimedAt));
    EXPECT_FALSE(doubleTapDiscards(-0.1)) << "a clock step back stops normally";
}

TEST_F(DictationPressGestureTest, InterruptionsAndRefusedPresses) {
    // Other modifiers held at the press: no recording, and its release does nothing.
    EXPECT_FALSE(press(false, true));
    EXPECT_EQ(release(), Action::ignore);

    // Interrupted after it started the capture: a stop, never a latch.
    ASSERT_TRUE(press(false));
    gesture.interrupt();
    clock.advance(0.1);
    EXPECT_EQ(release(), Action::stop);

    // A release without a press.
    EXPECT_EQ(release(), Action::ignore);

    // A second key-down keeps the first press's time.
    ASSERT_TRUE(press(false));
    const double first = *gesture.downAt;
    clock.advance(0.2);
    EXPECT_FALSE(press(false));
    EXPECT_EQ(gesture.downAt, first);
    EXPECT_EQ(release(), Action::latch);

    // An interrupt while the key is up forgets the latch, so the next tap is no double tap.
    gesture.interrupt();
    clock.advance(0.1);
    EXPECT_FALSE(press(true));
    clock.advance(0.1);
    EXPECT_EQ(release(), Action::stop);
}

TEST_F(DictationPressGestureTest, PracticeScopeAllowsNoDoubleTap) {
    latchedRecording();
    clock.advance(0.125);
    EXPECT_FALSE(press(true, false, false));
    clock.advance(0.1);
    EXPECT_EQ(release(), Action::stop);
}

TEST(DictationKeyboardScopeTest, ChangesAreReportedAndTheTrialIsTakenOnce) {
    DictationKeyboardScope scope;
    EXPECT_FALSE(scope.update(false, true, false)); // practice capture counts only while recording
    EXPECT_TRUE(scope.update(false, false, true));
    EXPECT_FALSE(scope.update(true, true, false));
    EXPECT_TRUE(scope.update(true, false, true));
    EXPECT_TRUE(scope.update(false, false, true));
    EXPECT_TRUE(scope.takeTrial());
    EXPECT_FALSE(scope.takeTrial());
}

TEST(DictationStopPolicyTest, OnlyAPlainPhysicalReturnSubmitsADictation) {
    using DictationStopPolicy::returnSubmits;
    EXPECT_TRUE(returnSubmits(true, false, true, 36, false));
    EXPECT_TRUE(returnSubmits(true, false, true, 76, false));
    EXPECT_FALSE(returnSubmits(true, false, true, 36, true));   // Shift held
    EXPECT_FALSE(returnSubmits(true, true, true, 36, false));   // command recording
    EXPECT_FALSE(returnSubmits(true, false, false, 36, false)); // posted by the app
    EXPECT_FALSE(returnSubmits(false, false, true, 36, false));
    EXPECT_FALSE(returnSubmits(true, false, true, 49, false));
}
