#include "input/tap/TapCallbacks.hpp"

#include "audio/EarlyCapture.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "input/InputRouter.hpp"
#include "input/PendingHotkeyRelease.hpp"
#include "input/PolishPhysicalInputEpoch.hpp"
#include "input/tap/EventTaps.hpp"
#include "input/tap/InputTap.hpp"
#include "input/tap/InputTapRecovery.hpp"
#include "input/tap/InputTapWatchdog.hpp"
#include "input/tap/KeyHandoff.hpp"
#include "input/tap/MainHandoff.hpp"
#include "input/tap/SwallowedKeys.hpp"
#include "input/tap/TapFuse.hpp"
#include "keyexit/SyntheticEventMarker.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet {

using platform::Event;
using platform::EventType;

namespace {

bool isTapDisabledNotice(EventType type) {
    return type == EventType::tapDisabledByTimeout || type == EventType::tapDisabledByUserInput;
}

void noteTapEvent(EventType type, const Event& event) {
    PolishPhysicalInputEpoch::shared().noteTapEvent(type, SyntheticEventMarker::isOwnEvent(event),
                                                    event.keyCode(), event.flags);
}

bool heartbeatTripped() {
    return InputTapWatchdog::shared().heartbeat().isTripped();
}

// Routes a key-up or a modifier change on the main thread, then its follow-up.
void postRouted(EventType type, const Event& copy, platform::Date arrival) {
    MainHandoff::performOnMain([type, copy, arrival] {
        routeInputEvent(type, copy, arrival);
        afterRoutedEvent(type, arrival);
    });
}

} // namespace

std::optional<Event> handleTapEvent(EventType type, const Event& event) {
    noteTapEvent(type, event);
    if (isTapDisabledNotice(type)) {
        MainHandoff::performOnMain([type] { handleTapDisabled(type); });
        return event;
    }
    if (heartbeatTripped()) {
        MainHandoff::performOnMain(checkInputTap);
        return event;
    }
    const platform::Date arrival = platform::Clock::active().now();
    const Event copy = event;
    switch (type) {
    case EventType::keyDown: {
        const bool swallow = KeyHandoff::decideOnMain(
            MainStallWatch::currentMainThreadActivity,
            [copy, arrival] { return routeInputEvent(EventType::keyDown, copy, arrival); },
            [copy, arrival] { handleLateKeyDown(copy, arrival); });
        return swallow ? std::nullopt : std::optional(event);
    }
    case EventType::keyUp: {
        const bool swallow = decideKeyUp(event, arrival);
        postRouted(type, copy, arrival);
        return swallow ? std::nullopt : std::optional(event);
    }
    case EventType::flagsChanged:
        EarlyCapture::shared().handleKey(type, event.keyCode(), event.flags,
                                         SyntheticEventMarker::isOwnEvent(event), arrival);
        postRouted(type, copy, arrival);
        return event;
    default:
        return event;
    }
}

std::optional<Event> handleClickTapEvent(EventType type, const Event& event) {
    if (isTapDisabledNotice(type)) {
        PolishPhysicalInputEpoch::shared().noteInput(PolishPhysicalInputEpoch::reason(type));
        MainHandoff::performOnMain(reenableClickTap);
        return event;
    }
    noteTapEvent(type, event);
    if (heartbeatTripped()) {
        return event;
    }
    MainHandoff::performOnMain([type, copy = event, arrival = platform::Clock::active().now()] {
        routeInputEvent(type, copy, arrival);
    });
    return event;
}

bool decideKeyUp(const Event& event, platform::Date arrival) {
    if (SyntheticEventMarker::isOwnEvent(event)) {
        return false;
    }
    const std::int64_t keyCode = event.keyCode();
    auto kind = PendingHotkeyRelease::shared().takeRelease(keyCode);
    if (!kind) {
        return SwallowedKeys::consume(keyCode, platform::Clock::active().uptime());
    }
    MainHandoff::performOnMain(
        [kind = *kind, keyCode, arrival] { handleHotkeyRelease(kind, keyCode, arrival); });
    return true;
}

void handleTapDisabled(EventType type) {
    const bool timeout = type == EventType::tapDisabledByTimeout;
    InputTapRecovery::notice(
        EventTaps::shared().recoveryPaid, isKeyboardTapEnabled(), heartbeatTripped(), [timeout] {
            CrashDiagnostics::record(timeout ? CrashDiagnosticEvent::tapTimeout
                                             : CrashDiagnosticEvent::tapUserDisable);
            TapFuse::record(timeout ? TapFuse::Reason::timeout : TapFuse::Reason::userInput,
                            platform::Clock::active().uptime());
        });
    checkInputTap();
}

void reenableClickTap() {
    const auto& tap = EventTaps::shared().clickTap;
    if (tap) {
        tap->setEnabled(true);
        PolishPhysicalInputEpoch::shared().noteInput("observer-off");
    }
}

} // namespace marlet
