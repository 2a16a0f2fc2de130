#include "dictation/DictationActivity.hpp"

namespace marlet {

// Least body: no dictation runs yet, so none is ever in flight.
bool DictationActivity::isActive() {
    return false;
}

} // namespace marlet
