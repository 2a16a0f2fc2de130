#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/DesktopTest.hpp"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace marlet::platform {
namespace {

// Posted events carry this value in their user-data field, and a tap tells them from typed ones by
// comparing for equality.
constexpr std::int64_t marker = 0x4D41524C;
// Modifier changes are part of the mask, so a shifted key shows up as four events: "flags 56",
// down, up, "flags 56".
constexpr EventMask keyMask =
    eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::keyUp) | eventMaskBit(EventType::flagsChanged);

// A thread with its own run loop for taps, as the application keeps one.
class TapThread {
public:
    // Returning before the new thread has stored its loop would let loop() dereference a null
    // pointer, so construction blocks on started_ until the loop is handling work.
    TapThread() : thread_("com.marlet.test.input-tap", [this] { run(); }) { started_.wait(); }
    // The loop has to stop before the join, since run() returns only when the loop does. A
    // callback still blocked on this thread would keep the join waiting.
    ~TapThread() {
        loop_->stop();
        thread_.join();
    }
    RunLoop& loop() { return *loop_; }

private:
    void run() {
        loop_ = &RunLoop::current();
        loop_->perform([this] { started_.signal(); }); // once running, a stop cannot be missed
        loop_->run();
    }
    RunLoop* loop_ = nullptr;
    Semaphore started_;
    // Declared last on purpose of order: members are initialised in declaration order, and the
    // thread starts using loop_ and started_ as soon as it is constructed.
    Thread thread_;
};

// What the callbacks saw, from the tap thread.
struct Seen {
    // Guards lines, which a callback appends to on the tap thread while the test empties it on the
    // main thread.
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> take() {
        std::lock_guard lock(mutex);
        // Leaves an empty list behind, so each take() reports just what came in since the one
        // before.
        return std::exchange(lines, {});
    }
};

// Keys are named by code and not by character, so the expected lists stay the same whatever text
// an event carries. The two disabled notices arrive through the same callback as keys and get a
// text without a code.
std::string describe(EventType type, const Event& event) {
    switch (type) {
    case EventType::keyDown:
        return "down " + std::to_string(event.keyCode());
    case EventType::keyUp:
        return "up " + std::to_string(event.keyCode());
    case EventType::flagsChanged:
        return "flags " + std::to_string(event.keyCode());
    case EventType::tapDisabledByTimeout:
        return "disabled by timeout";
    case EventType::tapDisabledByUserInput:
        return "disabled by user input";
    default:
        return "other";
    }
}

class EventTapTest : public testing::DesktopTest {
protected:
    // Uses the new tap at once without checking it, so it suits a desktop that grants taps; tests
    // of refusals call createTap themselves. Callers may drop the returned pointer, as several
    // tests do, and the tap goes on working.
    std::shared_ptr<EventTap> addTap(TapLocation location, TapPlacement placement,
                                     EventTap::Callback callback, TapOptions options = TapOptions::active) {
        auto tap =
            desktop.inputEvents().createTap(location, placement, options, keyMask, std::move(callback));
        tap->addToRunLoop(tapThread.loop());
        return tap;
    }
    std::vector<std::string> monitored() {
        std::vector<std::string> out;
        std::swap(out, monitor);
        return out;
    }

    TapThread tapThread;
    // Must stay declared before token, whose callback writes into it. Only the main thread touches
    // it, hence no lock as in Seen.
    std::vector<std::string> monitor; // what reached other applications, main thread
    InputEvents::MonitorToken token = desktop.inputEvents().addGlobalMonitor(
        keyMask, [this](const Event& e) { monitor.push_back(describe(e.type, e)); });
};

TEST_F(EventTapTest, ASwallowedKeyDownTakesItsKeyUpAlong) {
    auto editor = launchTextEditor();
    // Remembers which key-downs were withheld. For "abc", key 0 goes in on its down and comes out
    // on its up, while 11 and 8 never enter and pass both ways.
    std::set<std::uint16_t> swallowed; // tap thread only
    addTap(TapLocation::session, TapPlacement::headInsert,
           [&](EventTap&, EventType type, const Event& event) -> std::optional<Event> {
               if (type == EventType::keyDown && event.keyCode() == 0) {
                   swallowed.insert(0);
                   return std::nullopt;
               }
               // The erase tests and clears in one step, so a later release of the same key is
               // withheld only if its own press was.
               if (type == EventType::keyUp && swallowed.erase(event.keyCode()) > 0) {
                   return std::nullopt;
               }
               return event;
           });
    typeKeys("abc");
    EXPECT_EQ(editor->fieldValue(), "bc");
    EXPECT_EQ(monitored(), (std::vector<std::string>{"down 11", "up 11", "down 8", "up 8"}));
    // Withholding the release from applications must not leave the key looking held down in the
    // hardware state.
    EXPECT_FALSE(desktop.inputEvents().keyState(EventSourceState::hidSystemState, 0));
}

TEST_F(EventTapTest, ASyntheticEventCarriesTheMarkerAndReachesTheField) {
    auto editor = launchTextEditor();
    Seen seen;
    addTap(TapLocation::session, TapPlacement::headInsert,
           [&](EventTap&, EventType type, const Event& event) {
               seen.add(describe(type, event) + (event.userData() == marker ? " own" : " physical"));
               return std::optional(event);
           });
    InputEvents& input = desktop.inputEvents();
    for (bool down : {true, false}) {
        Event event = input.makeKeyboardEvent(EventSourceState::combinedSessionState, 0, down);
        // The text set here replaces what key 0 would type. Both the down and the up carry it, yet
        // the field receives the word once, so the release inserts nothing.
        event.setCharacters(u"привет");
        event.setField(EventField::eventSourceUserData, marker);
        input.post(TapLocation::hid, event);
    }
    clock.runUntilIdle();
    // An exclamation mark needs Shift on the U.S. layout, which is why the typed part adds two
    // "flags 56" lines around key 18.
    typeKeys("!");
    EXPECT_EQ(editor->fieldValue(), "привет!");
    EXPECT_EQ(seen.take(),
              (std::vector<std::string>{"down 0 own", "up 0 own", "flags 56 physical", "down 18 physical",
                                        "up 18 physical", "flags 56 physical"}));
    // A key event made for a key types what the selected layout gives it.
    EXPECT_EQ(input.makeKeyboardEvent(EventSourceState::combinedSessionState, KeyCode::v, true).characters(),
              "v");
    EXPECT_TRUE(input.keyState(EventSourceState::combinedSessionState, 0) == false);
}

TEST_F(EventTapTest, TapsRunInPlacementOrderAndMayChangeTheEvent) {
    auto editor = launchTextEditor();
    Seen seen;
    auto named = [&](std::string name) {
        return [&seen, name](EventTap&, EventType type, const Event& event) -> std::optional<Event> {
            if (type == EventType::keyDown) {
                seen.add(name + " " + event.characters());
            }
            Event changed = event;
            // Applies to the release as well as the press, since the type is not checked here;
            // only presses are recorded in seen.
            if (name == "head" && event.characters() == "a") {
                changed.setCharacters(u"ä");
            }
            return changed;
        };
    };
    // The taps are added in a different order from the one they run in: hid comes first by
    // location, then head before tail by placement. Because head turns "a" into "ä", tail and the
    // field both get the changed character.
    addTap(TapLocation::session, TapPlacement::tailAppend, named("tail"));
    addTap(TapLocation::session, TapPlacement::headInsert, named("head"));
    addTap(TapLocation::hid, TapPlacement::tailAppend, named("hid"));
    typeKeys("a");
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"hid a", "head a", "tail ä"}));
    EXPECT_EQ(editor->fieldValue(), "ä");
    // Posted at the session location, an event skips the HID taps.
    Event event = desktop.inputEvents().makeKeyboardEvent(EventSourceState::combinedSessionState, 11, true);
    desktop.inputEvents().post(TapLocation::session, event);
    clock.runUntilIdle();
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"head b", "tail b"}));
}

TEST_F(EventTapTest, ATapThatDoesNotAnswerInTimeIsDisabledAndTold) {
    auto editor = launchTextEditor();
    Seen seen;
    Semaphore release;
    auto tap = addTap(TapLocation::session, TapPlacement::headInsert,
                      [&](EventTap&, EventType type, const Event& event) -> std::optional<Event> {
                          seen.add(describe(type, event));
                          if (type == EventType::keyDown && event.keyCode() == 0) {
                              release.wait(); // hangs until the test lets it go
                              return std::nullopt;
                          }
                          return event;
                      });
    // The callback now hangs on the tap thread, yet running until idle returns and the field stays
    // empty, because the event is held while an answer is due.
    desktop.inputEvents().tapKey(0);
    clock.runUntilIdle();
    EXPECT_EQ(editor->fieldValue(), "");
    // Probes both sides of the one-second limit: still enabled at 0.99 s, disabled at 1.00 s, when
    // the held key goes on to the field.
    clock.advance(0.99);
    EXPECT_TRUE(tap->isEnabled());
    clock.advance(0.01);
    EXPECT_FALSE(tap->isEnabled());
    EXPECT_EQ(editor->fieldValue(), "a"); // the late swallow does not count
    // Frees the tap thread. Without it the notice of the timeout could not be delivered, and the
    // fixture's join would never finish.
    release.signal();
    clock.runUntilIdle();
    typeKeys("b");
    EXPECT_EQ(editor->fieldValue(), "ab");
    // Neither the release of key 0 nor anything of "b" is listed, as the tap was already disabled
    // when they passed.
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"down 0", "disabled by timeout"}));

    // A disabled tap stays off until it is enabled again, so this is needed before the second way
    // of disabling can be tried.
    tap->setEnabled(true);
    desktop.inputEvents().disableTapByUserInput(tap);
    clock.runUntilIdle();
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"disabled by user input"}));
}

TEST_F(EventTapTest, AKeyHandedToTheMainThreadWaitsForItsDecisionOnTheClock) {
    auto editor = launchTextEditor();
    std::vector<std::string> decided; // main thread
    // As the application hands each key-down to its main thread and waits at most 0.2 s.
    addTap(TapLocation::session, TapPlacement::headInsert,
           [&](EventTap&, EventType type, const Event& event) -> std::optional<Event> {
               // Releases skip the question to the main thread, so the release of a withheld "x"
               // still passes.
               if (type != EventType::keyDown) {
                   return event;
               }
               // The answer and the semaphore are shared with the block because the block may run
               // after this callback has given up waiting and returned; locals captured by
               // reference would be gone by then.
               auto answer = std::make_shared<std::atomic<bool>>(false);
               auto done = std::make_shared<Semaphore>();
               RunLoop::main().perform([&decided, answer, done, event] {
                   decided.push_back(event.characters());
                   answer->store(event.characters() == "x");
                   done->signal();
               });
               // A timeout counts as "let it pass", whatever the main thread stores later. The 0.2
               // s limit also stays well below the one second after which the tap itself would be
               // disabled.
               if (done->waitFor(0.2) && answer->load()) {
                   return std::nullopt;
               }
               return event;
           });
    typeKeys("xy");
    EXPECT_EQ(editor->fieldValue(), "y");
    // The main thread is busy for a second: the key passes after 0.2 s and is decided afterwards.
    desktop.inputEvents().tapKey(0);
    // Time moves on while the main thread runs none of its blocks, so the wait for "a" ends at 0.2
    // s and the key reaches the field undecided.
    clock.advance(1.0, ManualClock::Main::blocked);
    EXPECT_EQ(editor->fieldValue(), "ya");
    clock.runUntilIdle();
    EXPECT_EQ(decided, (std::vector<std::string>{"x", "y", "a"}));
}

TEST_F(EventTapTest, SecureInputHidesKeysFromTapsAndMonitorsButNotModifiers) {
    auto terminal = StandInApps::launchTerminal(desktop.workspace());
    Seen seen;
    addTap(TapLocation::session, TapPlacement::headInsert,
           [&](EventTap&, EventType type, const Event& event) {
               seen.add(describe(type, event));
               return std::optional(event);
           });
    terminal->setSecureKeyboardEntry(true);
    EXPECT_TRUE(desktop.inputEvents().isSecureEventInputEnabled());
    // Shift down, A down, A up, Shift up: the terminal types "A", while the tap and the monitor
    // are shown just the two modifier changes.
    tapKey(KeyCode::a, EventFlags::shift);
    EXPECT_EQ(terminal->fieldValue(), "A");
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"flags 56", "flags 56"}));
    EXPECT_EQ(monitored(), (std::vector<std::string>{"flags 56", "flags 56"}));
    // Another application in front: the terminal no longer holds secure input, but the registry
    // keeps naming it as the first holder of the session.
    launchTextEditor();
    EXPECT_FALSE(desktop.inputEvents().isSecureEventInputEnabled());
    EXPECT_EQ(desktop.inputEvents().secureEventInputFirstHolder(), terminal->pid());
    typeKeys("b");
    EXPECT_EQ(seen.take(), (std::vector<std::string>{"down 11", "up 11"}));
}

TEST_F(EventTapTest, TheSystemListsEveryProcesssTapsAndRefusesAsScripted) {
    InputEvents& input = desktop.inputEvents();
    auto own = input.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active, keyMask,
                               [](EventTap&, EventType, const Event& e) { return std::optional(e); });
    // Belongs to another process id and is installed disabled, to show that the list reports such
    // taps too, with their own state.
    auto rival = input.installForeignTap(4242, keyMask, false, TapOptions::listenOnly);
    auto list = input.tapList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].tappingProcess, ::getpid());
    EXPECT_TRUE((*list)[0].enabled);
    EXPECT_EQ((*list)[0].eventsOfInterest, keyMask);
    EXPECT_EQ((*list)[1].tappingProcess, 4242);
    EXPECT_FALSE((*list)[1].enabled);
    own->invalidate();
    EXPECT_EQ(input.tapList()->size(), 1u);
    input.failTapList(true);
    // A failed query gives no list, which differs from a list with nothing in it.
    EXPECT_FALSE(input.tapList());

    // The count covers one creation: the next active tap is refused and the one after it is
    // granted.
    input.refuseTaps(TapOptions::active, 1);
    EXPECT_FALSE(
        input.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active, keyMask, {}));
    EXPECT_TRUE(
        input.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active, keyMask, {}));
    // Losing the accessibility permission stops an active key tap, but a listen-only tap for mouse
    // presses can still be made.
    desktop.permissions().setAccessibilityTrusted(false);
    EXPECT_FALSE(
        input.createTap(TapLocation::session, TapPlacement::headInsert, TapOptions::active, keyMask, {}));
    EXPECT_TRUE(input.createTap(TapLocation::session, TapPlacement::tailAppend, TapOptions::listenOnly,
                                eventMaskBit(EventType::leftMouseDown), {}));
}

TEST_F(EventTapTest, KeyStateFollowsThePersonsKeysAndWhatWasPosted) {
    InputEvents& input = desktop.inputEvents();
    // Each modifier sets two bits, the general one and the one for its side of the keyboard, and
    // the release must clear both.
    input.pressKey(KeyCode::rightShift);
    input.pressKey(KeyCode::option);
    EXPECT_EQ(input.flagsState(EventSourceState::hidSystemState),
              EventFlags::shift | EventFlags::rightShiftDevice | EventFlags::option |
                  EventFlags::leftOptionDevice);
    EXPECT_TRUE(input.keyState(EventSourceState::hidSystemState, KeyCode::rightShift));
    input.releaseKey(KeyCode::rightShift);
    input.releaseKey(KeyCode::option);
    EXPECT_EQ(input.flagsState(EventSourceState::hidSystemState), 0u);

    // A posted press counts in the session's state but not in the hardware's, and does so as soon
    // as it is posted, before the clock runs.
    input.post(TapLocation::hid, input.makeKeyboardEvent(EventSourceState::combinedSessionState, 9, true));
    EXPECT_TRUE(input.keyState(EventSourceState::combinedSessionState, 9));
    EXPECT_FALSE(input.keyState(EventSourceState::hidSystemState, 9));
    clock.runUntilIdle();
}

TEST_F(EventTapTest, TheTimeSinceTheLastEventOfATypeCountsOnlyThePersonsAtTheHIDState) {
    InputEvents& input = desktop.inputEvents();
    const auto hid = EventSourceState::hidSystemState;
    const auto session = EventSourceState::combinedSessionState;
    EXPECT_DOUBLE_EQ(input.secondsSinceLastEvent(hid, EventType::keyDown), clock.uptime())
        << "a type never seen counts from the clock's origin";
    input.tapKey(KeyCode::a);
    clock.advance(1.5);
    input.click(Point{10, 10});
    // Posted 1.5 s after the typed key. A further 0.25 s later the hardware state still counts
    // from the typed press, 1.5 + 0.25 = 1.75, while the session counts from this one, 0.25.
    input.post(TapLocation::hid, input.makeKeyboardEvent(session, 9, true));
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(input.secondsSinceLastEvent(hid, EventType::keyDown), 1.75);
    EXPECT_DOUBLE_EQ(input.secondsSinceLastEvent(session, EventType::keyDown), 0.25)
        << "the posted key counts";
    EXPECT_DOUBLE_EQ(input.secondsSinceLastEvent(hid, EventType::leftMouseDown), 0.25);
    EXPECT_DOUBLE_EQ(input.secondsSinceLastEvent(hid, EventType::keyUp), 1.75);
    clock.runUntilIdle();
}

} // namespace
} // namespace marlet::platform
