#include "dictation/DictationActivity.hpp"

namespace marlet {

// No dictation runs yet, so none is ever in flight.
bool DictationActivity::isActive() {
    return false;
}

} // namespace marlet
