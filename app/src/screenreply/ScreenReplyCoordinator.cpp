#include "screenreply/ScreenReplyCoordinator.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

ScreenReplyCoordinator& ScreenReplyCoordinator::shared() {
    return platform::Platform::current().shared<ScreenReplyCoordinator>();
}

// Least body: screen replies are not built yet, so none is ever generating.
void ScreenReplyCoordinator::cancel() {
    generating_ = false;
}

} // namespace marlet
