#pragma once

#include "platform/desktop/Window.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace marlet {

// Whether one of the app's own non-activating panels holds the keyboard, so global shortcut
// handling stands aside.
namespace MarletKeyboardOwner {

struct WindowFacts {
    bool isKey = false;
    bool isNonActivatingPanel = false; // a panel whose style mask has the non-activating bit (0x80)
};

WindowFacts facts(const platform::Window& window);
// At least one window is both key and a non-activating panel.
bool ownsKeyboard(const std::vector<WindowFacts>& windows);
// Main thread: a panel whose owner registered it is asked first (the cloud result window's, by the
// quick actions), and while it is key the answer is yes at once.
void addKeyPanel(std::function<bool()> isKey);
// Main thread: at once while a registered panel is key, else by all the app's windows.
bool ownsKeyboardNow();
// Main thread: by these windows alone.
bool ownsKeyboardNow(const std::vector<std::shared_ptr<platform::Window>>& windows);

} // namespace MarletKeyboardOwner
} // namespace marlet
