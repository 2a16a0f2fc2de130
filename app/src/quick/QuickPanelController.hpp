#pragma once

#include "platform/desktop/Geometry.hpp"
#include "settings/PrefsWindow.hpp"

#include <string_view>

namespace marlet {

// The quick panel that opens from the status item. Main thread.
class QuickPanelController {
public:
    static QuickPanelController& shared();

    // Closes the clipboard popup, then the panel when it is open, naming the reason in the log.
    void close(std::string_view reason);
    // Closes the panel ("Settings opened") and shows the settings window on a page.
    void openSettings(PrefsWindow::Page page = PrefsWindow::Page::home);
    // Opens the panel below the status item (its rectangle on that screen), or closes it when open;
    // either way the clipboard popup closes.
    void toggleAtStatusItem(const platform::Rect& statusItemRect);
};

} // namespace marlet
