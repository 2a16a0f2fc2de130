#pragma once

#include "platform/desktop/Geometry.hpp"

#include <string_view>

namespace marlet {

// The quick panel that opens from the status item. Main thread.
class QuickPanelController {
public:
    static QuickPanelController& shared();

    // Closes the panel when it is open, naming the reason in the log.
    void close(std::string_view reason);
    // Closes the panel ("Settings opened") and shows the settings window on its home page.
    void openSettings();
    // Opens the panel below the status item (its rectangle on that screen), or closes it when open.
    void toggleAtStatusItem(const platform::Rect& statusItemRect);
};

} // namespace marlet
