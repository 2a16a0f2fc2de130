#pragma once

#include <vector>

namespace marlet {

// Whether one of the app's own non-activating panels holds the keyboard, so global shortcut
// handling stands aside.
namespace MarletKeyboardOwner {

struct WindowFacts {
    bool isKey = false;
    bool isNonActivatingPanel = false; // a panel whose style mask has the non-activating bit (0x80)
};

// At least one window is both key and a non-activating panel.
bool ownsKeyboard(const std::vector<WindowFacts>& windows);
// Main thread: at once while the cloud result window's panel is key, else by all the app's windows.
bool ownsKeyboardNow();

} // namespace MarletKeyboardOwner
} // namespace marlet
