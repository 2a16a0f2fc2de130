#pragma once

#include "platform/desktop/Event.hpp"

namespace marlet {

// The clipboard history popup. Main thread.
class ClipboardPopup {
public:
    static ClipboardPopup& shared();

    // Whether the popup consumes the key.
    bool handleKeyDown(const platform::Event& event);
    void handleKeyUp(const platform::Event& event);
    // Shows the popup near the mouse pointer.
    void show();
};

} // namespace marlet
