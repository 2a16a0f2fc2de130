#include "quick/QuickReplySettingsWindow.hpp"

#include "platform/runtime/Platform.hpp"
#include "settings/PrefsWindow.hpp"

namespace marlet {

QuickReplySettingsWindow& QuickReplySettingsWindow::shared() {
    return platform::Platform::current().shared<QuickReplySettingsWindow>();
}

void QuickReplySettingsWindow::show() {
    PrefsWindow::shared().show(PrefsWindow::Page::commands);
}

} // namespace marlet
