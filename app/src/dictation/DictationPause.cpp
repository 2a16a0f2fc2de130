#include "dictation/DictationPause.hpp"

namespace marlet {

// Least body: the pause and its menu are not built yet, so dictation is never paused.
bool DictationPause::isPaused() {
    return false;
}
int DictationPause::remainingMinutes() {
    return 0;
}

} // namespace marlet
