#include "clipboard/ClipboardManager.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet {

ClipboardManager& ClipboardManager::shared() { return platform::Platform::current().shared<ClipboardManager>(); }

// The history is not kept yet.
void ClipboardManager::startPolling() {}

} // namespace marlet
