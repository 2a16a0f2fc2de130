#include "quick/QuickActionsController.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

QuickActionsController& QuickActionsController::shared() {
    return platform::Platform::current().shared<QuickActionsController>();
}

// Least body: selections are not watched yet: the bar never shows, so it takes no key and tracks no menu.
bool QuickActionsController::keyDown(std::int64_t, std::uint64_t, bool) {
    return false;
}
void QuickActionsController::keyUp(std::int64_t, std::uint64_t, bool) {}
void QuickActionsController::mouseDown(platform::Point) {}
void QuickActionsController::mouseUp(int, platform::Point) {}
void QuickActionsController::cancel() {}
bool QuickActionsController::isTrackingMoreMenu() const {
    return false;
}

} // namespace marlet
