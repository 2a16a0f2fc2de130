#include "settings/PrefsWindow.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

PrefsWindow& PrefsWindow::shared() {
    return platform::Platform::current().shared<PrefsWindow>();
}

PrefsWindow::PrefsWindow() : state_(platform::Clock::active().now()) {}

// Least body: the settings window is not built yet, so it never exists; a showing only keeps its
// page, and the statistics page does not load the month's figures.
bool PrefsWindow::isVisible() const {
    return false;
}
bool PrefsWindow::isMeterVisible() const {
    return false;
}
void PrefsWindow::bringToFront() {}
void PrefsWindow::show(Page page) {
    shownPage_ = page;
}
void PrefsWindow::showStatistics() {
    state_.statsMonth.set(platform::Clock::active().now());
    show(Page::stats);
}
void PrefsWindow::showClipboardHistory() {
    show(Page::history);
}
void PrefsWindow::showLearnedCorrections() {
    show(Page::words);
}

} // namespace marlet
