#include "delivery/DictationOrdinaryDeliveryRule.hpp"

namespace marlet {

// Least body: the proof of the key press's field is not built yet; the caret rule always writes.
bool DictationOrdinaryDeliveryRule::allows(DictationFocusRequest&) {
    return true;
}

} // namespace marlet
