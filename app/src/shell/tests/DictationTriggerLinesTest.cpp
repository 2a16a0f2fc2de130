// The trigger lines of the dictation key in the app launched as it starts: key events posted on the
// stand-in desktop reach the input router through the taps, on the manual clock.

#include "audio/DictationStorage.hpp"
#include "dictation/DictationTrigger.hpp"
#include "dictationkeys/DictationKeyPress.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/Scenario.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace KeyCode = platform::KeyCode;
using platform::ManualClock;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The app is launched as in real use, but the storage figures come from the fixture, so free disk
// space on the test machine cannot decide whether a dictation starts.
class DictationTriggerLinesTest : public testing::ShellTest {
protected:
    DictationTriggerLinesTest() {
        marlet::testing::finishFirstRun();
        AppDelegate::shared().setArguments({"Marlet"});
        AppDelegate::shared().finishLaunching();
        clock.advance(1.0); // the event taps settle
        EXPECT_TRUE(scenario.run("launch texteditor").ok());
        auto& storage = DictationStorage::callbacks();
        // Reads the member at each call, so a test can lower the capacity after the launch.
        storage.availableCapacity = [this] { return capacity; };
        storage.readImportantUsageCapacity = [] { return std::nullopt; };
        // Dialogs and notices do nothing here, so a storage refusal shows only in the log.
        storage.runDialog = [](const DictationStorage::Dialog&) {};
        storage.presentNotice = [](const InterfaceText&, const InterfaceText&) {};
    }

    void down(std::uint16_t key = KeyCode::rightCommand) {
        // The clock runs until idle after each key, so the event has passed the tap and the main
        // thread before the next one is posted.
        input.pressKey(key);
        clock.runUntilIdle();
    }
    void up(std::uint16_t key = KeyCode::rightCommand) {
        input.releaseKey(key);
        clock.runUntilIdle();
    }
    static std::vector<std::string> triggerLines() { return logLinesStarting("dictation/trigger: "); }

    static constexpr std::uint16_t keyD = 2;

    platform::InputEvents& input = desktop.inputEvents();
    testing::Scenario scenario{desktop, clock};
    // 2^40 bytes, 1 TiB: ample room unless a test sets less.
    std::optional<std::uint64_t> capacity = std::uint64_t{1} << 40;
};

TEST_F(DictationTriggerLinesTest, AChordTheBlockedMainThreadAnsweredTooLateIsLoggedAsBusy) {
    storeDictationHotkey(testing::key(keyD, testing::control | testing::option));
    down(KeyCode::control);
    down(KeyCode::option);
    input.pressKey(keyD);
    // With the main thread blocked the tap can still see the key, but the answer has to wait. The
    // second passes in that state, and only the next unblocked run lets the main thread reply,
    // hence queue=1000ms.
    clock.runUntilIdle(ManualClock::Main::blocked);
    clock.advance(1.0, ManualClock::Main::blocked);
    clock.runUntilIdle();

    EXPECT_FALSE(isDictationRecording());
    const auto lines = triggerLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], StartsWith("dictation/trigger: dictation-chord hold key=2 mods=ctrl+opt "));
    EXPECT_THAT(lines[0], HasSubstr(" queue=1000ms "));
    EXPECT_THAT(lines[0], EndsWith(" -> not started: main-thread-busy"));
}

// The presses fall at 0, 3 and 6 s. The first is logged, the second comes within five seconds of
// it and is only counted, and the third is logged with that count, +1.
TEST_F(DictationTriggerLinesTest, RefusalsWithinFiveSecondsAreCountedIntoTheNextLoggedOne) {
    // One byte under the reserve, the largest capacity that must still be refused.
    capacity = DictationStorage::reserveBytes - 1;
    for (double gap : {0.0, 3.0, 3.0}) {
        clock.advance(gap);
        down();
        up();
    }
    const auto lines = triggerLines();
    ASSERT_EQ(lines.size(), 2u) << "the press 3 s after the first is held back";
    EXPECT_THAT(lines[0], EndsWith(" -> not started: storage-low"));
    EXPECT_THAT(lines[1], EndsWith(" -> not started: storage-low (+1 refused presses not logged)"));
    // The previous key is the held-back press at 3 s, not the logged one at 0 s: 6 - 3 = 3000 ms.
    // Its hold is 0 ms because the clock does not move between down() and up(), and no click came
    // before.
    EXPECT_THAT(lines[1], HasSubstr(" prev-key=3000ms prev-click=- prev-release=3000ms prev-held=0ms "));
}

TEST_F(DictationTriggerLinesTest, TheKeysClicksAndScrollsOfAHoldAreCountedUntilItsRelease) {
    down();
    ASSERT_TRUE(isDictationRecording());
    EXPECT_THAT(triggerLines().back(), EndsWith(" -> started"));
    EXPECT_THAT(triggerLines().back(), HasSubstr(" mic=tap ")) << "the recording began from the key tap";
    // A press with its release counts as one key, and the held dictation key itself is not
    // counted.
    down(keyD);
    up(keyD);
    input.click({200, 200});
    // One scroll event of three units counts as 1, not 3.
    input.scroll(-3);
    clock.runUntilIdle();
    clock.advance(0.5);
    // Asked while the key is still down. The clock has moved only by the 0.5 s above, so the hold
    // is 500 ms.
    EXPECT_EQ(DictationTrigger::describeHold(KeyCode::rightCommand, clock.now()),
              "held 500 ms; while held: 1 clicks, 1 scrolls, 1 keys");
}

} // namespace
} // namespace marlet
