#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Whether the frontmost application is a remote-desktop client that takes the app's writes through
// the clipboard: the key exit spaces a chord out for it and posts it from the HID system state, and
// delivery pastes into it instead of typing.
namespace Paste {

// Set from outside the app; sends deliveries into remote-desktop clients through the clipboard.
inline constexpr std::string_view viaClipboardKey = "dictationPasteViaClipboard";

bool isRemoteClipboardPaste();
bool isRemoteDesktopBundle(const std::optional<std::string>& bundleIdentifier);

} // namespace Paste
} // namespace marlet
