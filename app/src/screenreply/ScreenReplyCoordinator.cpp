#include "screenreply/ScreenReplyCoordinator.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

ScreenReplyCoordinator& ScreenReplyCoordinator::shared() {
    return platform::Platform::current().shared<ScreenReplyCoordinator>();
}

// Least body: screen replies are not built yet, so none is ever generating and no press has a
// target.
void ScreenReplyCoordinator::cancel() {
    generating_ = false;
}

std::optional<ScreenReplyTarget> ScreenReplyCoordinator::replyTarget() const {
    return std::nullopt;
}

} // namespace marlet
