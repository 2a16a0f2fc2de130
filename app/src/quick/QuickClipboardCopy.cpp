/*
 * Writes the text with history recording suspended, then adds it to the history explicitly, so
 * that one copy leaves a single entry there.
 */
#include "quick/QuickClipboardCopy.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "platform/desktop/Pasteboard.hpp"

namespace marlet {

void QuickClipboardCopy::copyThroughHistory(const std::string& text, platform::Pasteboard& pasteboard) {
    auto& history = ClipboardManager::shared();
    history.performWithoutRecording([&text, &pasteboard] {
        pasteboard.clearContents();
        pasteboard.setString(text);
    });
    history.add(text);
}

} // namespace marlet
