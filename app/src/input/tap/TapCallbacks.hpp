#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <optional>

namespace marlet {

// What the taps do on the tap thread for every event: note physical input, offer modifier changes to
// early capture, answer key-ups from what their key-downs did, and wait for the main thread's
// decision on each key-down. Everything else is posted to the main thread in arrival order.

// Keyboard tap: the event to pass on, or none to swallow it.
std::optional<platform::Event> handleTapEvent(platform::EventType type, const platform::Event& event);
// Click tap: always passes the event.
std::optional<platform::Event> handleClickTapEvent(platform::EventType type, const platform::Event& event);
// Whether a key-up is swallowed: the release of a consumed hotkey chord, or the key-up of a key-down
// swallowed at most 2 s ago.
bool decideKeyUp(const platform::Event& event, platform::Date arrival);

// Main thread: the system disabled the keyboard tap (time-out or the person's input).
void handleTapDisabled(platform::EventType type);
// Main thread: the system disabled the click tap.
void reenableClickTap();

} // namespace marlet
