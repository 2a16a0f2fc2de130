/*
 * Runs the dictation key timer on a manual clock with simulated key input and reads each outcome
 * from the log. A key that was seen held and is then gone for two ticks brings one report, while a
 * key never seen held brings only a notice. Cancelling the timer or handing over to live typing
 * must silence it, even when a report is already queued.
 */
#include "dictationkeys/KeyWatchdog.hpp"

#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
namespace KeyCode = platform::KeyCode;

namespace {

class KeyWatchdogTest : public marlet::testing::AppTest {
protected:
    // The count covers the whole test so far, so a check for 1 after more time also proves that no
    // second report came.
    long stops() const {
        return static_cast<long>(logLinesStarting("⚠ key watchdog: recording runs").size());
    }
    platform::InputEvents& input = desktop.inputEvents();
};

} // namespace

TEST_F(KeyWatchdogTest, ALostKeyUpStopsTheRecordingTwoTicksAfterTheRelease) {
    input.pressKey(KeyCode::rightCommand);
    armDictationKeyTimer(marlet::testing::lone(54));
    // Releasing at 0.95 s leaves one tick without the key by 1.05 s and the second by 1.15 s,
    // which pins the report to the second.
    clock.advance(0.95);
    input.releaseKey(KeyCode::rightCommand);
    clock.advance(0.1);
    EXPECT_EQ(stops(), 0) << "one tick without the key";
    clock.advance(0.1);
    EXPECT_EQ(stops(), 1) << "two ticks without the key";
    EXPECT_EQ(logLines().back(),
              "⚠ key watchdog: recording runs but the key is already released — the key-up event "
              "did not arrive or stopRec is queued. Stopping myself");
    clock.advance(1.0);
    EXPECT_EQ(stops(), 1) << "the timer ended with its report";
}

TEST_F(KeyWatchdogTest, AKeyNeverReportedHeldIsLeftAlone) {
    armDictationKeyTimer(marlet::testing::key(2, marlet::testing::control | marlet::testing::option));
    // 0.29 s and then 0.31 s bracket the moment of the notice, so it may come neither earlier nor
    // later.
    clock.advance(0.29);
    EXPECT_TRUE(logLinesStarting("key watchdog").empty());
    clock.advance(0.02);
    EXPECT_EQ(logLinesStarting("key watchdog"),
              std::vector<std::string>{"key watchdog disabled: ⌃⌥D is not reported "
                                       "held; recording remains untouched"});
    EXPECT_EQ(stops(), 0);
}

TEST_F(KeyWatchdogTest, AReportOfAnOlderGenerationDoesNothing) {
    input.pressKey(KeyCode::rightCommand);
    armDictationKeyTimer(marlet::testing::lone(54));
    clock.advance(0.5);
    input.releaseKey(KeyCode::rightCommand);
    // Time passes while the main thread's work is held back, so the report waits in the queue. The
    // cancel comes before runUntilIdle delivers it, and the late report must then find itself
    // outdated.
    clock.advance(0.25, platform::ManualClock::Main::blocked);
    cancelDictationKeyTimer();
    clock.runUntilIdle();
    EXPECT_EQ(stops(), 0) << "the key-up stopped the recording while the report was queued";

    armDictationKeyTimer(marlet::testing::lone(54));
    disableKeyWatchdogForLiveTyping();
    // The repeated call must be harmless: the log line below is expected once, not twice.
    disableKeyWatchdogForLiveTyping();
    EXPECT_EQ(logCount("key watchdog disabled for live typing; physical key-up remains active"), 1);
    clock.advance(1);
    EXPECT_TRUE(logLinesStarting("key watchdog disabled:").empty()) << "no tick after live typing took over";
}
