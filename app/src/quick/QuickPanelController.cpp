#include "quick/QuickPanelController.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

QuickPanelController& QuickPanelController::shared() {
    return platform::Platform::current().shared<QuickPanelController>();
}

// Least body: the quick panel is not built yet, so it is never open.
void QuickPanelController::close(std::string_view) {}
// Least body: the settings window is not built yet.
void QuickPanelController::openSettings() {
    close("Settings opened");
}
// Least body: the quick panel is not built yet, so nothing opens.
void QuickPanelController::toggleAtStatusItem(const platform::Rect&) {}

} // namespace marlet
