#include "shell/AppState.hpp"

#include "input/InputRivals.hpp"
#include "input/KeyboardKeys.hpp"
#include "input/SecureInput.hpp"
#include "input/TapFuse.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"
#include "shell/Log.hpp"

namespace marlet {

AppState& AppState::shared() {
    return platform::Platform::current().shared<AppState>();
}

// The status item's image and indicators are not drawn yet.
void AppState::installStatusItem() {
    if (!item) {
        item = platform::Desktop::current().statusBar().statusItem(platform::StatusItem::variableLength);
    }
}
// The indicator surfaces are not drawn yet; the state change is counted.
void AppState::showListening(const std::string&) {
    ++indGen;
}
void AppState::updateModelMenuItem() {}

void AppState::updateWarningItem(const std::shared_ptr<platform::MenuItem>& row,
                                 const std::optional<std::string>& text) {
    if (row) {
        row->setTitle(text.value_or(""));
        row->setHidden(!text);
    }
}

void AppState::updateTapFuseItem() {
    updateWarningItem(tapFuseItem, TapFuse::menuTitle());
}
void AppState::updateRivalItem() {
    updateWarningItem(rivalItem, InputRivals::menuTitle());
}
void AppState::updateKeyMissingItem() {
    updateWarningItem(keyMissingItem, KeyboardKeys::menuTitle());
}

// The typing-feature rows, the application in front of the menu and the runtime peer row are not
// kept yet.
void AppState::menuWillOpen() {
    Log::write("status menu: opened");
    if (secureInputItem) {
        secureInputItem->setHidden(!SecureInput::isOn());
    }
    updateTapFuseItem();
    InputRivals::refresh(false);
    updateRivalItem();
    KeyboardKeys::invalidateCache();
    updateKeyMissingItem();
}

// The clipboard popup is not built yet.
void AppState::openClipboardPopup() {}

} // namespace marlet
