/*
 * Opens no window of its own: show() asks the shared settings opener for the commands page and
 * keeps no state.
 */
#include "quick/QuickReplySettingsWindow.hpp"

#include "platform/runtime/Platform.hpp"
#include "settings/SettingsWindowOpener.hpp"

namespace marlet {

QuickReplySettingsWindow& QuickReplySettingsWindow::shared() {
    return platform::Platform::current().shared<QuickReplySettingsWindow>();
}

void QuickReplySettingsWindow::show() {
    SettingsWindowOpener::shared().showPage(V4Page::commands);
}

} // namespace marlet
