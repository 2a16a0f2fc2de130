#include "quick/QuickClipboardCopy.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {

void QuickClipboardCopy::copyThroughHistory(const std::string& text) {
    auto& history = ClipboardManager::shared();
    history.performWithoutRecording([&text] {
        auto& pasteboard = platform::Desktop::current().pasteboard();
        pasteboard.clearContents();
        pasteboard.setString(text);
    });
    history.add(text);
}

} // namespace marlet
