#pragma once

#include <string>

namespace marlet::QuickClipboardCopy {

// Puts the text on the general pasteboard as plain text and at the front of the clipboard history,
// which then holds it once: its poll does not record the write again.
void copyThroughHistory(const std::string& text);

} // namespace marlet::QuickClipboardCopy
