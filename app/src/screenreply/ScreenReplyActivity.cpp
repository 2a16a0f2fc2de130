#include "screenreply/ScreenReplyActivity.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

ScreenReplyActivity& ScreenReplyActivity::shared() {
    return platform::Platform::current().shared<ScreenReplyActivity>();
}

bool ScreenReplyActivity::hasOwner() const {
    return owner_.has_value();
}

// Least body: the card is not drawn yet and a request taken over is not cancelled; its owner is kept.
void ScreenReplyActivity::begin(Owner owner) {
    owner_ = owner;
}
void ScreenReplyActivity::end(Owner owner) {
    if (owner_ == owner) {
        owner_.reset();
    }
}

} // namespace marlet
