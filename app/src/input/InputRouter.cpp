/*
 * Takes keyboard and mouse events from the input tap and leads each through fixed lists of steps
 * until one decides; the return value tells the caller whether the event is consumed.
 * routeInputEvent() first handles the cases that bypass routing, then route() runs the common
 * steps and those of the event's kind. Feature owners plug in through handle(), observe() and
 * handleDictationKeys(), while the gates between them are set by the router itself. Key-downs that
 * come late and hotkey releases enter through their own functions and go to the dictation keys or
 * to a notice.
 */
#include "input/InputRouter.hpp"

#include "audio/EarlyCapture.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "input/MarletKeyboardOwner.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/tap/EventTaps.hpp"
#include "input/tap/InputTap.hpp"
#include "input/tap/InputTapWatchdog.hpp"
#include "input/tap/MainHandoff.hpp"
#include "input/tap/SwallowedKeys.hpp"
#include "input/tap/TapFuse.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

using platform::Event;
using platform::EventType;
using Step = InputRouter::Step;

namespace {

// The order of the routing. Every event passes the steps of `everyEvent`, then those of its kind,
// until a step decides. Clicks and scrolls go on after the current event, on the main queue.
using enum InputRouter::Step;
constexpr Step everyEvent[] = {pressGesture, clipboardPopup, quickMenuKeys,
                               hotkeys,      recordingKeys,  tapFusePause};
constexpr Step modifierChange[] = {globalInput,   clipboardCommandGuard, quickActions,
                                   layoutCommand, modifierHotkeys,       rightShift};
// The place of globalInput matters: the steps before it run even where global input is not
// allowed, while clipboardShortcut and those after it are then skipped.
constexpr Step keyDown[] = {keyboardOwner, clipboardCommandGuard, layoutCommand,     toggleRecording,
                            quickActions,  globalInput,           clipboardShortcut, polishUndo,
                            typingStats,   layoutSwitcher};
constexpr Step keyUp[] = {keyboardOwner, quickActions};
constexpr Step click[] = {layoutSwitcher, quickActions};
constexpr Step scroll[] = {quickActions};

bool allowsGlobalInput() {
    return MarletRuntimeSafety::allowsGlobalInput(MarletRuntimeSafety::isQuickActionsSmoke(),
                                                  MarletRuntimeSafety::peerRuntimeActive());
}

// The first event handled after the main thread was behind ends the miss period and reports it.
void reportMiss() {
    if (auto report = MainHandoff::takeMissReport()) {
        MainHandoff::logMissReport(report->count, report->activity, report->elapsed);
    }
}

// The router's own steps: the gates between the owners'.
void handleGates(InputRouter& router) {
    // Modifier changes go on during a pause; other kinds stop here unconsumed. The gate is last in
    // everyEvent, so hotkeys and recording keys have already had their turn.
    router.handle(tapFusePause, [](const RoutedEvent& routed) {
        const bool paused = routed.type != EventType::flagsChanged &&
                            TapFuse::isCorrectionsPaused(platform::Clock::active().uptime());
        return paused ? Routing::pass : Routing::next;
    });
    // Uses the answer route() took at the start, so the whole pass of one event works with the
    // same one.
    router.handle(globalInput, [](const RoutedEvent& routed) {
        return routed.globalInputAllowed ? Routing::next : Routing::pass;
    });
    router.handle(keyboardOwner, [](const RoutedEvent&) {
        return MarletKeyboardOwner::ownsKeyboardNow() ? Routing::pass : Routing::next;
    });
}

} // namespace

InputRouter& InputRouter::shared() {
    return platform::Platform::current().shared<InputRouter>();
}

InputRouter::InputRouter() {
    handleGates(*this);
}

// A second handler for the same step replaces the first.
void InputRouter::handle(Step step, Handler handler) {
    handlers_[step] = std::move(handler);
}

void InputRouter::observe(Notice notice, std::function<void()> observer) {
    observers_[notice] = std::move(observer);
}

// A notice without an observer is dropped.
void InputRouter::tell(Notice notice) const {
    if (auto found = observers_.find(notice); found != observers_.end()) {
        found->second();
    }
}

void InputRouter::handleDictationKeys(DictationKeys keys) {
    dictationKeys_ = std::move(keys);
}

// A step without a handler counts as undecided, so an owner that has not registered does not stop
// the steps behind it.
Routing InputRouter::run(Step step, const RoutedEvent& routed) const {
    auto found = handlers_.find(step);
    return found == handlers_.end() ? Routing::next : found->second(routed);
}

template <std::size_t N>
Routing InputRouter::runAll(const Step (&steps)[N], const RoutedEvent& routed) const {
    for (Step step : steps) {
        if (Routing routing = run(step, routed); routing != Routing::next) {
            return routing;
        }
    }
    return Routing::next;
}

bool InputRouter::route(EventType type, const Event& event, platform::Date arrival, bool own) {
    const RoutedEvent routed{type, event, arrival, own, allowsGlobalInput()};
    // A decision here ends the routing for every kind of event, so a click decided in this stage
    // is not queued below.
    Routing routing = runAll(everyEvent, routed);
    if (routing == Routing::next) {
        switch (type) {
        case EventType::flagsChanged:
            // The result is dropped: these steps may stop one another, but the modifier change
            // still reaches the system. Key-ups below are treated the same way.
            runAll(modifierChange, routed);
            return false;
        case EventType::keyDown:
            routing = runAll(keyDown, routed);
            break;
        case EventType::keyUp:
            runAll(keyUp, routed);
            return false;
        case EventType::leftMouseDown:
        case EventType::rightMouseDown:
        case EventType::otherMouseDown:
        case EventType::leftMouseUp:
        case EventType::scrollWheel:
            // The caller gets its answer before these steps run, so they cannot consume a click or
            // scroll. The routed event is rebuilt from captured copies, with the permission as it
            // was on arrival.
            platform::DispatchQueue::main().async(
                [this, type, event, arrival, own, allowed = routed.globalInputAllowed] {
                    const RoutedEvent later{type, event, arrival, own, allowed};
                    type == EventType::scrollWheel ? runAll(scroll, later) : runAll(click, later);
                });
            return false;
        default:
            return false;
        }
    }
    // Both swallow and taken consume the event, but only swallow records the key code and time in
    // SwallowedKeys.
    if (routing == Routing::swallow) {
        SwallowedKeys::swallow(event.keyCode(), platform::Clock::active().uptime());
    }
    return routing == Routing::swallow || routing == Routing::taken;
}

bool routeInputEvent(EventType type, const Event& event, platform::Date arrival) {
    reportMiss();
    // Once the watchdog has tripped, the event passes through unnoted and the tap is checked
    // instead.
    if (InputTapWatchdog::shared().heartbeat().isTripped()) {
        checkInputTap();
        return false;
    }
    auto& router = InputRouter::shared();
    // Noted before the two exits below, so the dictation keys learn of events that are not routed.
    router.dictationKeys().noteEvent(type, event.keyCode(), arrival);
    // While a shortcut is being recorded, keyboard events skip the router; mouse events go on.
    if (event.isKeyboard() && ShortcutRecorderSession::isActive()) {
        return false;
    }
    if (MarletRuntimeSafety::peerRuntimeActive()) {
        router.dictationKeys().whileRuntimePeer(type, event, arrival);
        return false;
    }
    return router.route(type, event, arrival, SyntheticEventMarker::isOwnEvent(event));
}

// Returns nothing, since the key has already gone through and cannot be consumed. The app's own
// events are noted but go no further.
void handleLateKeyDown(const Event& event, platform::Date arrival) {
    reportMiss();
    auto& router = InputRouter::shared();
    router.dictationKeys().noteEvent(EventType::keyDown, event.keyCode(), arrival);
    if (SyntheticEventMarker::isOwnEvent(event)) {
        return;
    }
    router.dictationKeys().lateKeyDown(event, arrival);
    router.tell(InputRouter::Notice::keyPassedUnseen);
}

void afterRoutedEvent(EventType type, platform::Date arrival) {
    syncEarlyCaptureKeys();
    if (type == EventType::flagsChanged) {
        // Queued so that the release runs after the current event's handling; it carries the
        // arrival time and not the time it runs.
        platform::DispatchQueue::main().async(
            [arrival] { EarlyCapture::shared().releaseUnclaimed(arrival); });
    }
}

void handleHotkeyRelease(PendingHotkeyRelease::Kind kind, std::int64_t keyCode, platform::Date arrival) {
    switch (kind) {
    case PendingHotkeyRelease::Kind::dictation:
        InputRouter::shared().dictationKeys().dictationKeyReleased(keyCode, arrival);
        return;
    case PendingHotkeyRelease::Kind::command:
        InputRouter::shared().dictationKeys().commandKeyReleased(keyCode, arrival);
        return;
    // The polish key goes out as a plain notice, without key code or arrival time, unlike the two
    // recording keys.
    case PendingHotkeyRelease::Kind::polish:
        InputRouter::shared().tell(InputRouter::Notice::polishKeyReleased);
        return;
    case PendingHotkeyRelease::Kind::none:
        return;
    }
}

} // namespace marlet
