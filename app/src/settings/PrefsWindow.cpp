#include "settings/PrefsWindow.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

PrefsWindow& PrefsWindow::shared() {
    return platform::Platform::current().shared<PrefsWindow>();
}

// Least body: the settings window is not built yet, so it never exists.
bool PrefsWindow::isVisible() const {
    return false;
}
void PrefsWindow::bringToFront() {}

} // namespace marlet
