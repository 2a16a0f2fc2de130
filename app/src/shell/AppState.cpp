#include "shell/AppState.hpp"

#include "input/InputRivals.hpp"
#include "input/KeyboardKeys.hpp"
#include "input/SecureInput.hpp"
#include "input/TapFuse.hpp"
#include "platform/runtime/Platform.hpp"
#include "shell/Log.hpp"

namespace marlet {

AppState& AppState::shared() {
    return platform::Platform::current().shared<AppState>();
}

// The status item is a bare record, and its indicators are not drawn by the stand-in platform yet.
void AppState::installStatusItem() {
    if (!item) {
        item.emplace();
    }
}
void AppState::showListening(const std::string&) {}
void AppState::updateModelMenuItem() {}

void AppState::updateWarningItem(std::optional<MenuRow>& row, const std::optional<std::string>& text) {
    if (row) {
        row->title = text.value_or("");
        row->hidden = !text;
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
        secureInputItem->hidden = !SecureInput::isOn();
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
