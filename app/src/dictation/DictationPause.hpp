#pragma once

namespace marlet {

// Dictation paused by the person for a while.
namespace DictationPause {

bool isPaused();
// Whole minutes left, rounded up.
int remainingMinutes();

} // namespace DictationPause
} // namespace marlet
