/*
 * Checks the keyboard and click taps together with the main thread, the watchdog and the fuse, on
 * a manual clock that can run with the main thread blocked. Keys played through the simulated
 * input pass the tap first; those it lets through reach the editor and are noted in a list by a
 * monitor. The tests compare that list with the app's counters and log, which separates a
 * swallowed key from one that passed without being handled. Events the app posts itself carry a
 * marker and must go through untouched.
 */
#include "audio/EarlyCapture.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "input/DictationInputMode.hpp"
#include "input/PendingHotkeyRelease.hpp"
#include "input/PolishPhysicalInputEpoch.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "input/tap/EventTaps.hpp"
#include "input/tap/InputRivals.hpp"
#include "input/tap/InputTapThread.hpp"
#include "input/tap/InputTapWatchdog.hpp"
#include "input/tap/TapCallbacks.hpp"
#include "input/tap/TapFuse.hpp"
#include "input/tap/tests/InputTapTest.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/Semaphore.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace marlet;
using namespace platform;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;

namespace {

constexpr std::uint64_t cmd = EventFlags::command;
constexpr std::uint64_t opt = EventFlags::option;
constexpr std::uint64_t ctrl = EventFlags::control;

class EventTapTest : public marlet::testing::InputTapTest {
protected:
    // The monitor asks for key-downs and key-ups only, so held modifiers leave no entry in the
    // list. It is added after the members below are set up, which it relies on.
    EventTapTest() {
        input.addGlobalMonitor(eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::keyUp),
                               [this](const Event& event) {
                                   received.push_back((event.type == EventType::keyDown ? "down " : "up ") +
                                                      std::to_string(event.keyCode()));
                               });
    }

    // Plays the person's key while the main thread is busy.
    void tapWhileBlocked(std::uint16_t keyCode) {
        input.tapKey(keyCode);
        // Lets everything but the main thread run, so the tap has to deal with the key without an
        // answer from there.
        clock.runUntilIdle(ManualClock::Main::blocked);
    }
    void post(EventType type, std::uint16_t keyCode, std::uint64_t flags) {
        Event event =
            input.makeKeyboardEvent(EventSourceState::privateState, keyCode, type == EventType::keyDown);
        event.flags = flags;
        // The marker tells the tap that the event is the app's own; without it the event would
        // count as the person's key.
        event.setField(EventField::eventSourceUserData, SyntheticEventMarker::value);
        input.post(TapLocation::session, event);
        clock.runUntilIdle();
    }
    std::string down(int keyCode) { return "down " + std::to_string(keyCode); }
    std::string up(int keyCode) { return "up " + std::to_string(keyCode); }

    InputEvents& input = desktop.inputEvents();
    std::shared_ptr<StandInApp> editor = launchTextEditor();
    std::vector<std::string> received; // what reached the editor, as its keys' monitor saw it
};

} // namespace

TEST_F(EventTapTest, KeysTypedInAnotherApplicationPassThroughTheTap) {
    auto ownTaps = std::ranges::count_if(*input.tapList(), [](const InputEvents::TapInformation& tap) {
        // Filters by this process, so taps of other programs in the list do not change the count.
        return tap.tappingProcess == ::getpid() && tap.enabled;
    });
    EXPECT_EQ(ownTaps, 2) << "the keyboard and the click tap";
    EXPECT_EQ(
        logCount(
            "event tap installed · dictation: right ⌘ · commands: right ⌥ · polish: right ⇧ (polish OFF)"),
        1);
    EXPECT_TRUE(InputRivals::scan().empty()) << "the app's own tap is no rival";

    // The epoch is compared with its value before typing, not with zero. Five letters make ten key
    // events, yet the counters move by five, because key-ups are not counted.
    const auto epoch = PolishPhysicalInputEpoch::shared().value();
    typeKeys("hello");
    EXPECT_EQ(editor->fieldValue(), "hello");
    EXPECT_EQ(LayoutSwitcher::shared().typedGen(), 5);
    EXPECT_EQ(PolishPhysicalInputEpoch::shared().value(), epoch + 5);
    EXPECT_EQ(observedPhysicalInputEpoch(), epoch + 5);
}

TEST_F(EventTapTest, KeysPassWhileTheMainThreadIsBlockedAndOneLineReportsTheMiss) {
    // This label comes back at the end of the report as what the main thread was last doing.
    MainStallWatch::noteMainThreadActivity("layout: loading models");
    input.pressKey(KeyCode::a);
    clock.runUntilIdle(ManualClock::Main::blocked);
    EXPECT_EQ(editor->fieldValue(), "") << "the key waits for the main thread";
    clock.advance(0.2, ManualClock::Main::blocked);
    EXPECT_EQ(editor->fieldValue(), "a") << "after 0.2 s it passes unchanged";
    input.releaseKey(KeyCode::a);
    // On a Mac keyboard the three key codes after a are s, d and f, which gives "asdf".
    for (std::uint16_t key : {KeyCode::a + 1, KeyCode::a + 2, KeyCode::a + 3}) {
        clock.advance(0.2, ManualClock::Main::blocked);
        tapWhileBlocked(key);
    }
    EXPECT_EQ(editor->fieldValue(), "asdf") << "the later keys pass at once";
    // Even after more time has passed the switcher has seen nothing: the passed keys wait in line
    // until the main thread runs.
    clock.advance(0.2, ManualClock::Main::blocked);
    EXPECT_EQ(LayoutSwitcher::shared().typedGen(), 0) << "nothing reached the main thread yet";

    // Without the blocked argument the main thread runs again and takes the four waiting keys.
    clock.runUntilIdle();
    EXPECT_EQ(LayoutSwitcher::shared().typedGen(), 4) << "every passed key reached the main thread late";
    auto misses = logLinesStarting("event tap: main thread did not answer");
    ASSERT_EQ(misses.size(), 1u);
    // The 0.2 s steps can add up to a hair under 800 ms, so both values are accepted.
    EXPECT_THAT(misses[0],
                ContainsRegex("^event tap: main thread did not answer for (799|800) ms - 4 keys passed "
                              "to the app without layers, in order \\(main thread: layout: loading "
                              "models\\)$"));
    typeKeys("g");
    EXPECT_EQ(editor->fieldValue(), "asdfg");
    EXPECT_EQ(LayoutSwitcher::shared().typedGen(), 5) << "decided on the main thread again";
    EXPECT_EQ(logLinesStarting("event tap: main thread did not answer").size(), 1u);
}

TEST_F(EventTapTest, ASwallowedKeyDownSwallowsItsKeyUpForTwoSeconds) {
    tapKey(KeyCode::z, cmd | opt);
    EXPECT_EQ(logCount("polish/undo: no fresh corrections — nothing to undo"), 1);
    tapKey(KeyCode::v, ctrl | opt);
    tapKey(KeyCode::v, ctrl | opt | EventFlags::shift);
    // Three chords were played and only the third is seen, with its key-down and its key-up.
    EXPECT_THAT(received, ElementsAre(down(KeyCode::v), up(KeyCode::v)))
        << "the polish undo chord and the clipboard shortcut are swallowed with their key-ups; with Shift it "
           "is "
           "not the clipboard shortcut";

    received.clear();
    input.pressKey(KeyCode::command);
    input.pressKey(KeyCode::option);
    input.pressKey(KeyCode::z);
    // Three seconds is past the 2 s for which a swallowed key-down is remembered. Command and
    // Option stay down, so the next z is the chord again.
    clock.advance(3);
    input.releaseKey(KeyCode::z);
    clock.runUntilIdle();
    EXPECT_THAT(received, ElementsAre(up(KeyCode::z))) << "the swallowed key-down expired after 2 s";
    input.pressKey(KeyCode::z);
    clock.runUntilIdle();
    post(EventType::keyUp, KeyCode::z, cmd | opt);
    input.releaseKey(KeyCode::z);
    clock.runUntilIdle();
    // The first entry is the expired release from before, the second the app's own key-up. Had
    // that one used up the memory, the person's release would appear as a third.
    EXPECT_THAT(received, ElementsAre(up(KeyCode::z), up(KeyCode::z)))
        << "the app's own key-up passes and leaves the person's swallowed key-up its entry";
}

TEST_F(EventTapTest, TapsRemovedAndInstalledAgainForgetTheKeyUpsTheyWereToSwallow) {
    input.pressKey(KeyCode::command);
    input.pressKey(KeyCode::option);
    input.pressKey(KeyCode::z);
    clock.runUntilIdle();
    ASSERT_EQ(logCount("polish/undo: no fresh corrections — nothing to undo"), 1) << "the chord was swallowed";
    removeEventTaps("test");
    ASSERT_TRUE(installEventTaps());
    received.clear();
    // No time has passed since the chord, so the 2 s limit cannot explain why this release gets
    // through; the removal of the taps does.
    input.releaseKey(KeyCode::z);
    clock.runUntilIdle();
    EXPECT_THAT(received, ElementsAre(up(KeyCode::z)));
}

TEST_F(EventTapTest, TheAppsOwnEventsAreNeverSwallowedNorCounted) {
    const auto epoch = PolishPhysicalInputEpoch::shared().value();
    // The same chords as in the swallowing test, now marked as the app's own.
    post(EventType::keyDown, KeyCode::z, cmd | opt);
    post(EventType::keyUp, KeyCode::z, cmd | opt);
    post(EventType::keyDown, KeyCode::v, ctrl | opt);
    EXPECT_THAT(received, ElementsAre(down(KeyCode::z), up(KeyCode::z), down(KeyCode::v)));
    EXPECT_EQ(logCount("polish/undo: no fresh corrections — nothing to undo"), 0);
    EXPECT_EQ(PolishPhysicalInputEpoch::shared().value(), epoch);
    EXPECT_EQ(LayoutSwitcher::shared().typedGen(), 0);
}

TEST_F(EventTapTest, TheReleaseOfAConsumedHotkeyChordIsSwallowedOnTheTapThread) {
    // Stands for a chord the app has already acted on while the key is still down. The first tap
    // below is swallowed whole and the second passes.
    PendingHotkeyRelease::shared().record(KeyCode::x, PendingHotkeyRelease::Kind::polish);
    tapKey(KeyCode::x);
    EXPECT_THAT(received, ElementsAre()) << "a repeat of the consumed chord, then its release";
    EXPECT_FALSE(PendingHotkeyRelease::shared().holds(KeyCode::x)) << "the key-up cleared the record";
    tapKey(KeyCode::x);
    EXPECT_THAT(received, ElementsAre(down(KeyCode::x), up(KeyCode::x)));
}

TEST_F(EventTapTest, AStalledHeartbeatTripsTheWatchdogAndTheHealthCheckRestoresTheTap) {
    MainStallWatch::noteMainThreadActivity("meeting: saving");
    auto& heartbeat = InputTapWatchdog::shared().heartbeat();
    platform::Semaphore never;
    // Blocks the tap thread for a second, since nothing signals the semaphore. The task holds a
    // reference to a local, so the wait must end before the test does; the clock steps below reach
    // 1.05 s.
    InputTapThread::shared().loop()->perform([&never] { never.waitFor(1.0); });
    clock.advance(0.7);
    EXPECT_FALSE(heartbeat.isTripped());
    // The main thread is kept blocked so that the health check cannot restore the tap before the
    // tripped state is looked at. The clock now stands at 0.85 s.
    clock.advance(0.15, ManualClock::Main::blocked);
    EXPECT_TRUE(heartbeat.isTripped()) << "at the first check at least 0.75 s after the last beat";
    EXPECT_FALSE(isKeyboardTapEnabled()) << "the watchdog switched the tap off";
    // With the tap off physical input goes unseen, so there is no epoch to report rather than an
    // old one.
    EXPECT_EQ(observedPhysicalInputEpoch(), std::nullopt);

    clock.advance(0.2);
    EXPECT_FALSE(heartbeat.isTripped()) << "the health check resumed the heartbeat";
    EXPECT_TRUE(isKeyboardTapEnabled());
    auto lines = logLines();
    auto stall = std::ranges::find(lines, "input tap disabled: reason=mainStall, count=1/3");
    ASSERT_NE(stall, lines.end());
    // Compares everything logged after the stall line, so any extra line here fails the test.
    EXPECT_THAT(
        std::vector(stall + 1, lines.end()),
        ElementsAre("input tap: watchdog removed the event tap on a main thread stall; at the trip main "
                    "thread: meeting: saving",
                    "input tap: restored after eligibility and recovery-budget checks"));
    clock.advance(1);
    EXPECT_FALSE(heartbeat.isTripped()) << "the tap thread beats again";
    typeKeys("ok");
    EXPECT_EQ(editor->fieldValue(), "ok");
}

TEST_F(EventTapTest, ATapDisabledBySystemIsChargedOncePerEpisode) {
    // Disables the tap the way the system does; the notice reaches the app through the usual path
    // and costs one count.
    input.disableTapByUserInput(EventTaps::shared().keyboardTap);
    clock.runUntilIdle();
    EXPECT_TRUE(isKeyboardTapEnabled()) << "the health check that follows re-enables it";
    // Called by hand when the tap is already on again, so the fuse must not count a second
    // disable.
    handleTapDisabled(EventType::tapDisabledByTimeout);
    EXPECT_EQ(logLinesStarting("input tap disabled"),
              std::vector<std::string>{"input tap disabled: reason=userInput, count=1/3"})
        << "a notice for an enabled tap is an echo";
    EXPECT_EQ(logCount("input tap: restored after eligibility and recovery-budget checks"), 1);
}

TEST_F(EventTapTest, WhileTypingCorrectionsArePausedKeysPassTheLayers) {
    const double now = clock.uptime();
    for (int disable = 0; disable < 3; ++disable) {
        // Three disables at the same moment fill the 60 s window and make a first burst, which
        // pauses the corrections but keeps the tap.
        TapFuse::record(TapFuse::Reason::timeout, now);
    }
    typeKeys("ab");
    EXPECT_EQ(editor->fieldValue(), "ab");
    // The undo chord is swallowed in normal running. Here it reaches the editor, as the pause
    // skips the layer that handles it.
    tapKey(KeyCode::z, cmd | opt);
    EXPECT_EQ(LayoutSwitcher::shared().typedGen(), 0) << "the layout switcher saw nothing";
    EXPECT_EQ(logCount("polish/undo: no fresh corrections — nothing to undo"), 0);
    EXPECT_THAT(received, ElementsAre(down(KeyCode::a), up(KeyCode::a), down(11), up(11), down(KeyCode::z),
                                      up(KeyCode::z)));
}

TEST_F(EventTapTest, EarlyCaptureGetsTheModifierShortcutsUnlessARecorderHasTheKeys) {
    using Key = EarlyCapture::Key;
    // Asks for the keys anew at each check, as they change with the settings during the test.
    auto gate = [] { return EarlyCapture::shared().keys(); };
    // The third value is the set of modifiers that refuse the capture. It is empty here and holds
    // everything but Command once toggle mode is stored.
    EXPECT_EQ(gate().dictation, (Key{54, cmd, 0}));
    EXPECT_EQ(gate().command, (Key{61, opt, 0}));

    DictationInputMode::store(platform::Defaults::standard(), DictationInputMode::toggle);
    // Storing the mode does not by itself update the keys in this test, so the sync is called by
    // hand.
    syncEarlyCaptureKeys();
    EXPECT_EQ(gate().dictation, (Key{54, cmd, ShortcutBinding::relevantModifierMask & ~cmd}))
        << "in toggle mode other modifiers refuse the capture";

    // No sync call follows, on purpose: the switch has to bring the gate up to date itself, both
    // on and off.
    setShortcutRecordingActive(true);
    EXPECT_EQ(gate(), EarlyCapture::Gate{}) << "the tap's key sync ran at the change";
    setShortcutRecordingActive(false);
    EXPECT_TRUE(gate().dictation);

    // Key 40 with Command and Control is an ordinary key with modifiers, unlike the bare modifier
    // keys 54 and 61 above.
    storeCommandHotkey(marlet::testing::key(40, cmd | ctrl));
    syncEarlyCaptureKeys();
    EXPECT_EQ(gate().command, std::nullopt) << "a key binding starts no early capture";
}
