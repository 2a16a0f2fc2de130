#pragma once

#include "input/PendingHotkeyRelease.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>

namespace marlet {

// The main thread's side of every event the taps hand over. `routeInputEvent` lets, in a fixed
// order, the clipboard popup, the hotkeys, the recording's Return and Escape, the tap fuse's pause,
// the quick-action bar, the clipboard shortcut, the polish undo chord and the layout switcher decide
// who gets a key, a modifier change or a click. For a key-down the answer decides whether the key
// is swallowed (true) or reaches the frontmost application; for other events it is ignored. A key
// swallowed here has its key-up swallowed on the tap thread. Main thread.
bool routeInputEvent(platform::EventType type, const platform::Event& event, platform::Date arrival);
// A key-down that passed to the application while the main thread was behind.
void handleLateKeyDown(const platform::Event& event, platform::Date arrival);
// After a routed key-up or modifier change.
void afterRoutedEvent(platform::EventType type, platform::Date arrival);
// The key-up of a hotkey chord whose key-down was consumed.
void handleHotkeyRelease(PendingHotkeyRelease::Kind kind, std::int64_t keyCode, platform::Date arrival);

} // namespace marlet
