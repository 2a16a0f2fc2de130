#pragma once

#include "input/PendingHotkeyRelease.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <functional>
#include <map>

namespace marlet {

// One event on its way through the router, as each step sees it.
struct RoutedEvent {
    platform::EventType type;
    const platform::Event& event;
    platform::Date arrival;
    bool own = false;                // it carries the app's synthetic-event marker
    bool globalInputAllowed = false; // MarletRuntimeSafety::allowsGlobalInput when it arrived

    bool isPhysical() const { return !own; }
    std::int64_t keyCode() const { return event.keyCode(); }
};

// What a step decided. Every answer but `next` ends the routing of the event; for a key-down it
// decides whether the key reaches the frontmost application.
enum class Routing {
    next,    // the next step sees the event
    pass,    // the key reaches the application
    swallow, // the key is swallowed, and its key-up after it
    taken,   // the step took the key and arranged for its key-up itself
};

// The main thread's side of every event the taps hand over: a fixed order of steps (the one table
// in InputRouter.cpp) that decides who gets a key, a modifier change or a click. The input area
// fills its own steps; each other area that handles input registers its steps and notices from its
// own folder when the app starts. A step without a handler is skipped. Main thread.
class InputRouter {
public:
    enum class Step {
        // The input area's own.
        tapFusePause,  // while the fuse pauses corrections, only modifier changes go on
        globalInput,   // no further global handling while global input is not allowed
        keyboardOwner, // keys pass while one of the app's own panels has the keyboard
        // Other areas'.
        pressGesture,          // dictation keys: a key or another modifier interrupts the press gesture
        hotkeys,               // dictation keys: the dictation, command and polish chords
        recordingKeys,         // dictation keys: Return and Escape while a dictation records
        toggleRecording,       // dictation keys: physical keys pass unseen while a toggle recording runs
        modifierHotkeys,       // dictation keys: the modifier-only dictation and command keys
        typingStats,           // dictation: physical key-downs are counted
        clipboardPopup,        // clipboard: the open popup sees keys first
        quickMenuKeys,         // quick: the keys the quick menu sees held
        clipboardCommandGuard, // clipboard: a physical Command gives back a borrowed pasteboard
        quickActions,          // quick: the quick-action bar
        layoutCommand,         // layout: a physical Command (shortcut) for the switcher
        rightShift,            // layout: the right-Shift and polish-key gestures
        clipboardShortcut,     // clipboard: the clipboard popup's shortcut
        polishUndo,            // polish: the undo chord of the last correction
        layoutSwitcher,        // layout: the switcher sees the key or click last
    };
    using Handler = std::function<Routing(const RoutedEvent&)>;

    // What the router tells an owner outside the routing of one event.
    enum class Notice {
        keyPassedUnseen,    // a physical key-down reached the application without the steps
        tapGap,             // the taps lost events: they went away or came back
        polishKeyReleased,  // the polish hotkey's key went up
        polishChordPressed, // the polish hotkey's chord went down
        dictationStarted,   // a dictation or command recording started
        commandRecognizing, // a command recording ended and is recognised
        dictationLost,      // the recording's microphone route was lost
    };

    // What the router tells the owner of the dictation and command keys besides its steps. Each
    // does nothing until the owner registers its own.
    struct DictationKeys {
        // Every event the taps hand over, a late key-down too, before any step sees it.
        std::function<void(platform::EventType, std::int64_t keyCode, platform::Date arrival)> noteEvent =
            [](platform::EventType, std::int64_t, platform::Date) {};
        // An event while another copy of the app owns the keys; the steps do not see it.
        std::function<void(platform::EventType, const platform::Event&, platform::Date arrival)>
            whileRuntimePeer = [](platform::EventType, const platform::Event&, platform::Date) {};
        // A physical key-down that reached the application while the main thread was behind.
        std::function<void(const platform::Event&, platform::Date arrival)> lateKeyDown =
            [](const platform::Event&, platform::Date) {};
        // The key-up of a dictation or command chord whose key-down was consumed.
        std::function<void(std::int64_t keyCode, platform::Date arrival)> dictationKeyReleased =
            [](std::int64_t, platform::Date) {};
        std::function<void(std::int64_t keyCode, platform::Date arrival)> commandKeyReleased =
            [](std::int64_t, platform::Date) {};
    };

    static InputRouter& shared();
    // With the input area's own steps.
    InputRouter();

    void handle(Step step, Handler handler);
    void observe(Notice notice, std::function<void()> observer);
    void tell(Notice notice) const;
    void handleDictationKeys(DictationKeys keys);
    const DictationKeys& dictationKeys() const { return dictationKeys_; }

    // The routing of one event after the router's own checks; true swallows a key-down.
    bool route(platform::EventType type, const platform::Event& event, platform::Date arrival, bool own);

private:
    Routing run(Step step, const RoutedEvent& routed) const;
    template <std::size_t N> Routing runAll(const Step (&steps)[N], const RoutedEvent& routed) const;

    std::map<Step, Handler> handlers_;
    std::map<Notice, std::function<void()>> observers_;
    DictationKeys dictationKeys_;
};

// `InputRouter::route` behind the router's own checks (miss report, tap health, the dictation keys'
// note of the event, shortcut recording, the runtime peer). For a key-down the answer decides whether
// the key is swallowed (true) or reaches the frontmost application; for other events it is ignored.
// A key swallowed here has its key-up swallowed on the tap thread.
bool routeInputEvent(platform::EventType type, const platform::Event& event, platform::Date arrival);
// A key-down that passed to the application while the main thread was behind.
void handleLateKeyDown(const platform::Event& event, platform::Date arrival);
// After a routed key-up or modifier change.
void afterRoutedEvent(platform::EventType type, platform::Date arrival);
// The key-up of a hotkey chord whose key-down was consumed.
void handleHotkeyRelease(PendingHotkeyRelease::Kind kind, std::int64_t keyCode, platform::Date arrival);

} // namespace marlet
