#include "quick/CloudResultWindow.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

CloudResultWindow& CloudResultWindow::shared() {
    return platform::Platform::current().shared<CloudResultWindow>();
}

// Least body: the window is never shown yet.
bool CloudResultWindow::isPanelKey() const {
    return false;
}
bool CloudResultWindow::visibleFrameContains(platform::Point) const {
    return false;
}

} // namespace marlet
