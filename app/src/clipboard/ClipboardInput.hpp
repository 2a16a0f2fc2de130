#pragma once

#include <cstdint>
#include <string_view>

namespace marlet {

class ClipboardManager;
class ClipboardPopup;
class InputRouter;

// The clipboard's steps in the input router: the open popup sees keys first, a physical Command
// takes back a pasteboard an internal write borrowed, and Control-Option-V asks for the popup.
namespace ClipboardInput {

// Posted (default center, main thread, after the key) when the popup's shortcut was pressed; the
// shell opens the popup.
inline constexpr std::string_view shortcutNotification = "ClipboardInput.shortcut";

void handleSteps(InputRouter& router, ClipboardManager& manager, ClipboardPopup& popup);
// Whether a key-down is Control-Option-V where the person types: the key that types "v" on their
// layout (whatever Option makes of it) with Control and Option and nothing else.
bool isShortcutChord(std::uint16_t keyCode, std::uint64_t flags);

} // namespace ClipboardInput
} // namespace marlet
