#include "settings/PrefsWindow.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

PrefsWindow& PrefsWindow::shared() {
    return platform::Platform::current().shared<PrefsWindow>();
}

PrefsWindow::PrefsWindow() : state_(platform::Clock::active().now()) {}

// Least body: the settings window is not built yet, so it never exists.
bool PrefsWindow::isVisible() const {
    return false;
}
bool PrefsWindow::isMeterVisible() const {
    return false;
}
void PrefsWindow::bringToFront() {}
void PrefsWindow::show(Page) {}
void PrefsWindow::showClipboardHistory() {
    show(Page::history);
}
void PrefsWindow::showLearnedCorrections() {
    show(Page::words);
}

} // namespace marlet
