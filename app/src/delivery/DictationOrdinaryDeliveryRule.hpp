#pragma once

namespace marlet {

class DictationFocusRequest;

// Whether an ordinary dictation may be written at the caret. Main queue.
namespace DictationOrdinaryDeliveryRule {

bool allows(DictationFocusRequest& request);

} // namespace DictationOrdinaryDeliveryRule
} // namespace marlet
