#include "dictation/DictationActivity.hpp"

namespace marlet {

// No dictation runs yet, so no hold is ever registered.
bool DictationActivity::isActive() {
    return false;
}

} // namespace marlet
