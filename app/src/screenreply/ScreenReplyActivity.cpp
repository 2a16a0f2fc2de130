#include "screenreply/ScreenReplyActivity.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

ScreenReplyActivity& ScreenReplyActivity::shared() {
    return platform::Platform::current().shared<ScreenReplyActivity>();
}

// Least body: the card is not built yet, so nobody holds it.
bool ScreenReplyActivity::hasOwner() const {
    return false;
}

} // namespace marlet
