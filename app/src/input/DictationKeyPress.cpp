#include "input/DictationKeyPress.hpp"

namespace marlet {

// The press path is not built yet: no recording starts and no key timer is armed.
bool isDictationRecording() {
    return false;
}
bool dictationKeyTimerPending() {
    return false;
}

} // namespace marlet
