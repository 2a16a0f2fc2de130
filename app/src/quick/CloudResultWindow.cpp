#include "quick/CloudResultWindow.hpp"

#include "common/Log.hpp"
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
bool CloudResultWindow::isPanelVisible() const {
    return false;
}
bool CloudResultWindow::isShowingRequest() const {
    return false;
}
// Least body: the window is never shown yet, so it has no frame on screen.
std::optional<platform::Rect> CloudResultWindow::visiblePanelFrame() const {
    return std::nullopt;
}

// Least body: the window is not built, so the error is written to the log instead of shown.
void CloudResultWindow::showError(const std::string& title, const std::string& message,
                                  const std::string& source) {
    Log::write("result window: " + source + ": " + title + " - " + message);
}

} // namespace marlet
