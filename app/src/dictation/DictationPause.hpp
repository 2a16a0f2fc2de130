#pragma once

#include <string_view>

namespace marlet {

// Dictation paused by the person until a point in time, kept in the settings so that it outlives
// the process. Any thread.
namespace DictationPause {

// Seconds since 1970; 0 when no pause was set.
inline constexpr std::string_view pausedUntilKey = "dictationPausedUntil";

double pausedUntil();
void setPausedUntil(double secondsSince1970);
bool isPaused();
// Whole minutes left, rounded up.
int remainingMinutes();
void pause(int minutes);
void resume();

} // namespace DictationPause
} // namespace marlet
