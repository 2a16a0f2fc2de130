#include "delivery/DictationFocusRequest.hpp"

namespace marlet {

// Least body: focus targets are not captured at the press yet (no physical-input token, no target
// preparation), so no request is made.
std::shared_ptr<DictationFocusRequest> DictationFocusRequest::make(std::function<void()>) {
    return nullptr;
}

void DictationFocusRequest::close() {
    closed_ = true;
}

} // namespace marlet
