#pragma once

#include <string>

namespace marlet::platform {
class Pasteboard;
}

namespace marlet::QuickClipboardCopy {

// Puts the text on the pasteboard as plain text and at the front of the clipboard history,
// which then holds it once: its poll does not record the write again.
void copyThroughHistory(const std::string& text, platform::Pasteboard& pasteboard);

} // namespace marlet::QuickClipboardCopy
