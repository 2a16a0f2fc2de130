#include "input/MarletKeyboardOwner.hpp"

#include "quick/CloudResultWindow.hpp"

#include <algorithm>

namespace marlet {

bool MarletKeyboardOwner::ownsKeyboard(const std::vector<WindowFacts>& windows) {
    return std::ranges::any_of(windows,
                               [](const WindowFacts& w) { return w.isKey && w.isNonActivatingPanel; });
}

// The app opens no windows of its own yet, so only the result window's panel can own the keyboard.
bool MarletKeyboardOwner::ownsKeyboardNow() {
    return CloudResultWindow::shared().isPanelKey();
}

} // namespace marlet
