#include "clipboard/ClipboardManager.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {

ClipboardManager& ClipboardManager::shared() {
    return platform::Platform::current().shared<ClipboardManager>();
}

// Least body: the history is not kept yet, and no internal write borrows the pasteboard.
void ClipboardManager::startPolling() {}
bool ClipboardManager::yieldToPhysicalShortcut() {
    return false;
}
bool ClipboardManager::abandonLease() {
    return false;
}

bool ClipboardManager::isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

bool ClipboardManager::isMenuShortcutEnabled() {
    return platform::Defaults::standard().boolValue(menuShortcutEnabledKey).value_or(true);
}

} // namespace marlet
