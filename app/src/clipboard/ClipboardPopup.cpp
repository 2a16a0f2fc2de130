#include "clipboard/ClipboardPopup.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

ClipboardPopup& ClipboardPopup::shared() {
    return platform::Platform::current().shared<ClipboardPopup>();
}

// Least body: the popup is never shown yet, so it consumes nothing.
bool ClipboardPopup::handleKeyDown(const platform::Event&) {
    return false;
}
void ClipboardPopup::handleKeyUp(const platform::Event&) {}
void ClipboardPopup::show() {}

} // namespace marlet
