#pragma once

#include "dictation/DictationTriggerOutcome.hpp"
#include "dictation/DictationTriggerPress.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// The record keeping of the dictation and command keys: every press goes into the log as one
// "dictation/trigger: " line with where its key event came from, how it was timed against the input
// before it, how long it waited for the main thread and what became of it; refusals in a burst are
// thinned to one line per 5 s. It also counts the clicks, scrolls and other keys seen while the
// trigger key is held. It records and reports; whether a recording starts is the key handlers'
// decision. Main thread.
namespace DictationTrigger {

// Refused presses within this many seconds of the last logged one are counted, not logged.
inline constexpr double refusalLogInterval = 5;

// How the recording of a started press began: when, and whether from the key tap's early capture.
struct CaptureStart {
    platform::Date startTime;
    bool fromKeyTap = false;
};

// An input event that reached the main thread's key decision, before any press is built from it.
void noteEvent(platform::EventType type, std::int64_t keyCode, platform::Date arrival);
// Fills the press's four interval fields from what was noted and, with `startsHold`, starts
// counting the input of its hold (DictationTriggerPress builds its presses through this).
void timePress(DictationTriggerPress& press, bool startsHold);
// Writes at most one line. `handledAt`: when the main thread's key-down handler began; `now`: the
// end of handling; `capture`: how the recording of a started press began.
void recordPress(const DictationTriggerPress& press, const DictationTriggerOutcome& outcome,
                 std::optional<platform::Date> handledAt, platform::Date now,
                 std::optional<CaptureStart> capture = std::nullopt);
// Ends the key's hold: "held <ms> ms; while held: <n> clicks, <n> scrolls, <n> keys", or none
// when no press of the key started one.
std::optional<std::string> describeHold(std::int64_t keyCode, platform::Date releasedAt);

// The pieces of the line.
// The count of refused presses held back before this one, or none when this one is held back.
std::optional<int> throttleRefusal(const DictationTriggerOutcome& outcome, platform::Date now);
// "self" for this process, the name the system gives the process, or none.
std::optional<std::string> processName(std::int64_t pid);
// "ctrl+cmd", ... or "none".
std::string modifierNames(std::uint64_t flags);
// "-", "12ms", "12.3s" or "12min".
std::string formatInterval(std::optional<double> seconds);
// Whole milliseconds, rounded half away from zero; "-" when they do not fit 64 bits.
std::string formatMilliseconds(double seconds, bool signedPlus = false);

} // namespace DictationTrigger
} // namespace marlet
