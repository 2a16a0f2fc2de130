#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <cstdint>
#include <optional>

namespace marlet {

// While a recording is held with the dictation key, asks the system ten times a second whether the
// key is still physically held, and stops the recording itself when its key-up was lost. A key the
// system never reports held cannot be watched: the watchdog then steps aside.
namespace KeyWatchdog {

inline constexpr double firstCheck = 0.3;
inline constexpr double checkInterval = 0.1;
// Ticks in a row without the key held, after it was seen held, that mean it was released.
inline constexpr int releasedAfterMisses = 2;

// Main thread, reports of the timer's ticks.
void reportReleased(std::int64_t generation);
void reportNeverHeld(const ShortcutBinding& binding, std::int64_t generation);

} // namespace KeyWatchdog

// Main thread. Replaces the running key timer: with a binding a new one watches that key; without, the
// recording runs until its next press.
void armDictationKeyTimer(const std::optional<ShortcutBinding>& binding);
void cancelDictationKeyTimer();
// Whether the key timer of the running recording is pending.
bool dictationKeyTimerPending();
// Live typing takes over the key: the watchdog stops for the current recording.
void disableKeyWatchdogForLiveTyping();

} // namespace marlet
