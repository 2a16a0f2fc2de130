#include "shell/AppState.hpp"

#include "clipboard/ClipboardInput.hpp"
#include "common/Log.hpp"
#include "input/DictationIndicator.hpp"
#include "input/KeyboardKeys.hpp"
#include "input/SecureInput.hpp"
#include "input/tap/InputRivals.hpp"
#include "input/tap/TapFuse.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/PresenceStyle.hpp"

namespace marlet {

AppState& AppState::shared() {
    return platform::Platform::current().shared<AppState>();
}

AppState::AppState() {
    observeLowerAreas();
}

void AppState::observeLowerAreas() {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto observe = [&](std::string_view name, void (AppState::*update)()) {
        observers_.push_back(center.observe(
            std::string(name), [this, update](const platform::Notification&) { (this->*update)(); }));
    };
    observe(SecureInput::changedNotification, &AppState::updateSecureInput);
    observe(TapFuse::changedNotification, &AppState::updateTapFuseItem);
    observe(InputRivals::changedNotification, &AppState::updateRivalItem);
    observe(PresenceStyle::statusItemWantedNotification, &AppState::installStatusItem);
    observe(ClipboardInput::shortcutNotification, &AppState::openClipboardPopup);
    observe(DictationIndicator::changedNotification, &AppState::updateDictationIndicator);
}

std::shared_ptr<const platform::MenuItem> AppState::warningRow(WarningRow row) const {
    switch (row) {
    case WarningRow::secureInput:
        return secureInputItem_;
    case WarningRow::tapFuse:
        return tapFuseItem_;
    case WarningRow::rival:
        return rivalItem_;
    case WarningRow::keyMissing:
        return keyMissingItem_;
    }
    return nullptr;
}

// Least body: the status item's image and indicators are not drawn yet.
void AppState::installStatusItem() {
    if (!item_) {
        item_ = platform::Desktop::current().statusBar().statusItem(platform::StatusItem::variableLength);
    }
}
void AppState::updateModelMenuItem() {}

void AppState::updateDictationIndicator() {
    const auto shown = DictationIndicator::current();
    using State = DictationIndicator::State;
    switch (shown.state) {
    case State::idle:
        return showIdle();
    case State::listening:
        return showListening(shown.appName);
    case State::commandListening:
        return showCommandListening();
    case State::recognizing:
        return showRecognizing(shown.isCommand);
    case State::recognizingReset:
        return showRecognizingReset();
    case State::succeeded:
        return showSucceeded(shown.isCommand);
    case State::errorFlash:
        return flashBarError();
    }
}

// Least body: the indicators are not drawn yet; the state is kept and its generation counted.
void AppState::showIndicator(std::string name) {
    ++indicatorGeneration_;
    indicator_ = std::move(name);
}
void AppState::showIdle() {
    showIndicator("idle");
}
void AppState::showListening(const std::string& text) {
    showIndicator("listening " + text);
}
void AppState::showCommandListening() {
    showIndicator("command listening");
}
void AppState::showRecognizing(bool isCommand) {
    showIndicator(isCommand ? "recognizing command" : "recognizing");
}
void AppState::showRecognizingReset() {
    showIndicator("recognizing reset");
}
void AppState::showSucceeded(bool isCommand) {
    showIndicator(isCommand ? "succeeded command" : "succeeded");
}
void AppState::flashBarWarning() {
    ++indicatorGeneration_;
    ++warningFlashes_;
}
void AppState::flashBarError() {
    ++indicatorGeneration_;
    ++errorFlashes_;
}

// Least body: only the warning rows of the status menu are built yet.
void AppState::buildStatusMenu(bool) {
    auto menu = platform::Menu::make();
    auto warningRow = [&menu](std::string title, std::string symbol) {
        auto row = platform::MenuItem::make(std::move(title));
        row->setImage(std::move(symbol));
        row->setEnabled(false);
        row->setHidden(true);
        menu->addItem(row);
        return row;
    };
    secureInputItem_ = warningRow(SecureInput::statusText(), "lock.fill");
    tapFuseItem_ = warningRow("", "exclamationmark.triangle");
    rivalItem_ = warningRow("", "keyboard.badge.ellipsis");
    keyMissingItem_ = warningRow("", "keyboard.badge.exclamationmark");
    updateTapFuseItem();
    updateRivalItem();
    updateKeyMissingItem();
    menu->setDelegate({.willOpen = [](platform::Menu&) { AppState::shared().menuWillOpen(); }});
    appMenu_ = menu;
}

void AppState::updateWarningItem(const std::shared_ptr<platform::MenuItem>& row,
                                 const std::optional<std::string>& text) {
    if (row) {
        row->setTitle(text.value_or(""));
        row->setHidden(!text);
    }
}

void AppState::updateSecureInput() {
    const bool on = SecureInput::isOn();
    if (secureInputItem_) {
        secureInputItem_->setHidden(!on);
    }
    if (item_) {
        item_->button().setToolTip(on ? SecureInput::statusText() : "");
    }
}
void AppState::updateTapFuseItem() {
    updateWarningItem(tapFuseItem_, TapFuse::menuTitle());
}
void AppState::updateRivalItem() {
    updateWarningItem(rivalItem_, InputRivals::menuTitle());
}
void AppState::updateKeyMissingItem() {
    updateWarningItem(keyMissingItem_, KeyboardKeys::menuTitle());
}

// Least body: the typing-feature rows, the application in front of the menu and the runtime peer row
// are not kept yet.
void AppState::menuWillOpen() {
    Log::write("status menu: opened");
    if (secureInputItem_) {
        secureInputItem_->setHidden(!SecureInput::isOn());
    }
    updateTapFuseItem();
    InputRivals::refresh(false);
    updateRivalItem();
    KeyboardKeys::invalidateCache();
    updateKeyMissingItem();
}

// Least body: the clipboard popup is not built yet.
void AppState::openClipboardPopup() {}

} // namespace marlet
