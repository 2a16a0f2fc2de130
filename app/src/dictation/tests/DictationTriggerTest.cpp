/*
 * Checks the log line written for a press of the dictation key: where the event came from, what
 * happened before it and whether dictation started. noteEvent keeps a running history of input,
 * fromEvent combines the event with that history into a press, and recordPress logs it with its
 * outcome. A press can also open a hold, which gathers other input until describeHold closes it,
 * and the closed hold supplies the prev-release and prev-held values of a later press. This
 * history is shared state, so the order of calls decides the results.
 */
#include "dictation/DictationTrigger.hpp"

#include "keyexit/SyntheticEventMarker.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <unistd.h>

namespace marlet::testing {
namespace {

using platform::EventField;
using platform::EventType;
using Route = DictationTriggerPress::Route;
using Outcome = DictationTriggerOutcome;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr std::int64_t rightCommand = platform::KeyCode::rightCommand;

class DictationTriggerTest : public AppTest {
protected:
    // Counts from the fixture's fixed start, so advancing the clock in a test does not shift these
    // times.
    platform::Date at(double seconds) const { return start + seconds; }

    static platform::Event keyEvent(std::int64_t pid, std::int64_t state, std::int64_t userData = 0) {
        platform::Event event;
        event.type = EventType::flagsChanged;
        // The general command bit plus the one for the right-hand key, printed together as
        // flags=0x100010.
        event.flags = platform::EventFlags::command | platform::EventFlags::rightCommandDevice;
        event.setField(EventField::keyboardEventKeycode, rightCommand);
        event.setField(EventField::eventSourceUnixProcessID, pid);
        event.setField(EventField::eventSourceStateID, state);
        event.setField(EventField::eventSourceUserID, 501);
        event.setField(EventField::eventSourceUserData, userData);
        event.setField(EventField::keyboardEventKeyboardType, 40);
        return event;
    }
    // A refused press of the dictation key that arrived and was handled at `seconds`.
    void refuseAt(double seconds) {
        // The event is noted before the press is built, the same order the other tests use for a
        // press.
        DictationTrigger::noteEvent(EventType::flagsChanged, rightCommand, at(seconds));
        auto press = DictationTriggerPress::fromEvent(Route::dictationKey, DictationInputMode::hold,
                                                      keyEvent(0, 1), at(seconds), false);
        DictationTrigger::recordPress(press, Outcome::refused(Outcome::Reason::paused), std::nullopt,
                                      at(seconds));
    }
    static std::vector<std::string> triggerLines() { return logLinesStarting("dictation/trigger: "); }

    const platform::Date start = clock.now();
};

TEST_F(DictationTriggerTest, ThePressLineTellsWhereTheKeyCameFromAndWhatBecameOfIt) {
    const auto editor = launch("com.example.editor", "Editor");
    // Both events precede the press and show up in its line as prev-click=2500ms and
    // prev-key=12ms.
    DictationTrigger::noteEvent(EventType::leftMouseDown, 0, at(-2.5));
    DictationTrigger::noteEvent(EventType::keyDown, 0, at(-0.0123));
    DictationTrigger::noteEvent(EventType::flagsChanged, rightCommand, at(0));
    // The final true opens a hold for this key, which describeHold closes further down.
    auto press = DictationTriggerPress::fromEvent(Route::dictationKey, DictationInputMode::hold,
                                                  keyEvent(editor->pid(), 1), at(0), true);
    clock.advance(0.05);
    // The queue part is taken from the 20 ms given here, not from the clock, which already stands
    // at 50 ms. The capture start at 31 ms through the tap becomes "mic=tap 31ms".
    DictationTrigger::recordPress(press, Outcome::started(), at(0.02), clock.now(),
                                  DictationTrigger::CaptureStart{at(0.031), true});
    EXPECT_THAT(
        triggerLines(),
        ElementsAre(
            "dictation/trigger: dictation-key hold key=54 mods=cmd flags=0x100010 state=1 hid "
            "poster=" +
            std::to_string(editor->pid()) +
            " «Editor» uid=501 user=0 kbd=40 hid=+1000000ms prev-key=12ms prev-click=2500ms "
            "prev-release=- prev-held=- queue=20ms mic=tap 31ms front=com.example.editor -> started"));

    // Closes the hold and remembers its end and length. The next press at 13.5 therefore reports
    // 13.5 - 1.2344 = 12.3 s since the release and 1234 ms held.
    auto held = DictationTrigger::describeHold(rightCommand, at(1.2344));
    EXPECT_EQ(held, "held 1234 ms; while held: 0 clicks, 0 scrolls, 0 keys");
    auto second = DictationTriggerPress::fromEvent(Route::dictationKey, DictationInputMode::toggle,
                                                   keyEvent(::getpid(), -1, SyntheticEventMarker::value),
                                                   at(13.5), false);
    DictationTrigger::recordPress(second, Outcome::refused(Outcome::Reason::mainBusy), std::nullopt, at(13.5),
                                  DictationTrigger::CaptureStart{at(14), false});
    EXPECT_THAT(triggerLines().back(),
                HasSubstr(" toggle key=54 mods=cmd flags=0x100010 state=-1 private poster=" +
                          std::to_string(::getpid()) + " self uid=501 user=marlet "));
    EXPECT_THAT(triggerLines().back(),
                EndsWith(" prev-release=12.3s prev-held=1234ms queue=0ms front=com.example.editor"
                         " -> not started: main-thread-busy"))
        << "no capture part for a refusal";
}

TEST_F(DictationTriggerTest, RefusalsWithinFiveSecondsOfTheLastLoggedOneAreCountedNotLogged) {
    refuseAt(0);
    // Three seconds after the logged refusal, so it only raises the count to 1.
    refuseAt(3);
    EXPECT_EQ(triggerLines().size(), 1u);
    auto started = DictationTriggerPress::fromEvent(Route::dictationKey, DictationInputMode::hold,
                                                    keyEvent(0, 1), at(4), false);
    DictationTrigger::recordPress(started, Outcome::started(), std::nullopt, at(4));
    EXPECT_THAT(triggerLines().back(), EndsWith("-> started"))
        << "a start is always logged, without the count";
    // The start at 4 neither reset the count nor moved the window, which still runs from the
    // refusal at 0. This one makes the count 2.
    refuseAt(4.5);
    // Six seconds after the refusal at 0, so it is logged, reports the two skipped ones and opens
    // a new window.
    refuseAt(6);
    EXPECT_THAT(triggerLines().back(), EndsWith("-> not started: paused (+2 refused presses not logged)"));
    // Exactly five seconds after the one at 6 is outside the window. The count was cleared by the
    // previous line, so no suffix appears.
    refuseAt(11);
    EXPECT_THAT(triggerLines().back(), EndsWith("-> not started: paused"));
    refuseAt(10) /* earlier than the last logged one: logged */;
    // Logged at 0, 4, 6, 11 and 10; the refusals at 3 and 4.5 were only counted.
    EXPECT_EQ(triggerLines().size(), 5u);
}

TEST_F(DictationTriggerTest, AHoldCountsOtherKeyDownsClicksAndScrollsUntilItsRelease) {
    EXPECT_EQ(DictationTrigger::describeHold(rightCommand, at(0)), std::nullopt) << "no press started a hold";
    DictationTrigger::noteEvent(EventType::flagsChanged, rightCommand, at(1));
    DictationTriggerPress::fromEvent(Route::dictationKey, DictationInputMode::hold, keyEvent(0, 1), at(1),
                                     true);
    // Only presses count, not releases or modifier changes: two key-downs, three mouse buttons and
    // one scroll out of these ten events.
    for (auto type : {EventType::keyDown, EventType::keyUp, EventType::flagsChanged, EventType::keyDown,
                      EventType::leftMouseDown, EventType::rightMouseDown, EventType::otherMouseDown,
                      EventType::leftMouseUp, EventType::scrollWheel, EventType::otherMouseUp}) {
        DictationTrigger::noteEvent(type, platform::KeyCode::a, at(1.5));
    }
    DictationTrigger::noteEvent(EventType::keyDown, rightCommand, at(1.6)) /* the held key's own */;
    DictationTrigger::noteEvent(EventType::keyDown, platform::KeyCode::x,
                                at(1.4)) /* earlier than the last */;
    // The hold ran from 1.0 to 2.0. Describing it also ends it, so the second call below finds
    // nothing.
    EXPECT_EQ(DictationTrigger::describeHold(rightCommand, at(2.0)),
              "held 1000 ms; while held: 3 clicks, 1 scrolls, 2 keys");
    // Comes after the release and belongs to no hold, but it still becomes the latest key for the
    // press at 4.0.
    DictationTrigger::noteEvent(EventType::keyDown, platform::KeyCode::a, at(2.5));
    EXPECT_EQ(DictationTrigger::describeHold(rightCommand, at(3.0)), std::nullopt);

    DictationTrigger::noteEvent(EventType::flagsChanged, rightCommand, at(4.0));
    auto again = DictationTriggerPress::fromEvent(Route::dictationKey, DictationInputMode::hold,
                                                  keyEvent(0, 1), at(4.0), true);
    // Measured from the release at 2.0; the call at 3.0 that found no hold did not move it.
    EXPECT_EQ(again.sincePreviousRelease, 2.0);
    EXPECT_EQ(again.previousHold, 1.0);
    EXPECT_EQ(again.sincePreviousKey, 1.5) << "the key event noted before the press's own";
}

TEST(DictationTriggerFormatTest, IntervalsModifiersAndMilliseconds) {
    using DictationTrigger::formatInterval;
    EXPECT_EQ(formatInterval(std::nullopt), "-");
    EXPECT_EQ(formatInterval(-0.001), "-");
    EXPECT_EQ(formatInterval(std::nan("")), "-");
    EXPECT_EQ(formatInterval(0.0123), "12ms");
    EXPECT_EQ(formatInterval(0.0125), "13ms") << "halves away from zero";
    // Below ten seconds the value is in whole milliseconds, then in tenths of a second, and from
    // some point past 599.94 s in minutes.
    EXPECT_EQ(formatInterval(9.9994), "9999ms");
    EXPECT_EQ(formatInterval(12.34), "12.3s");
    EXPECT_EQ(formatInterval(599.94), "599.9s");
    // 754 s is 12.57 minutes, so minutes are cut off and not rounded.
    EXPECT_EQ(formatInterval(754), "12min");
    EXPECT_EQ(DictationTrigger::modifierNames(0x40000 | 0x100000), "ctrl+cmd");
    // Names follow a fixed order of their own, not the numeric order of the bits.
    EXPECT_EQ(DictationTrigger::modifierNames(0x10000 | 0x800000 | 0x20000 | 0x80000), "opt+shift+fn+caps");
    // A bit without a name gives "none", not an empty string.
    EXPECT_EQ(DictationTrigger::modifierNames(0x100), "none");
    // -1.5 ms rounds away from zero to -2. The second argument asks for a sign, which zero gets as
    // well.
    EXPECT_EQ(DictationTrigger::formatMilliseconds(-0.0015, true), "-2");
    EXPECT_EQ(DictationTrigger::formatMilliseconds(0, true), "+0");
    // 9.3e15 s is 9.3e18 ms, just above the largest signed 64-bit value of about 9.22e18, so the
    // range must be checked before converting.
    EXPECT_EQ(DictationTrigger::formatMilliseconds(9.3e15), "-") << "beyond 64 bits";
    EXPECT_EQ(DictationTrigger::formatMilliseconds(-9.3e15), "-");
    EXPECT_EQ(DictationTrigger::processName(0), std::nullopt);
    // 2147483648 is 2^31, one more than a signed 32-bit process id can hold.
    EXPECT_EQ(DictationTrigger::processName(2147483648), std::nullopt);
    EXPECT_EQ(DictationTrigger::processName(::getpid()), "self");
}

} // namespace
} // namespace marlet::testing
