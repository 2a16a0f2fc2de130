// Closing the settings window: everything that listens or waits for the window lets go, and the app
// leaves the Dock when no ordinary window stays. The window, the model and the interface state stay.
#include "clipboard/ClipboardManager.hpp"
#include "common/DockPresence.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/kit/V4MicTest.hpp"
#include "settingswindow/PrefsWindow.hpp"

namespace marlet {

void PrefsWindow::windowWillClose() {
    V4MicTest::stopCurrent();
    services_.dismissModelQuestion();
    if (pollTimer_) {
        pollTimer_->invalidate();
    }
    cancelCodexLogin();
    services_.endShortcutRecording();
    services_.clipboard->onChange = nullptr;
    DockPresence::refresh(host_ ? &host_->window() : nullptr);
}

} // namespace marlet
