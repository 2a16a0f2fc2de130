#pragma once

#include "platform/desktop/Menu.hpp"
#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/StatusItem.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The status item, its menus and the indicator states. The areas below do not call it: they post
// what changed, and it reads what it shows from them. Main thread.
class AppState {
public:
    // The rows of the status menu that show a warning, each while its provider has a text.
    enum class WarningRow { secureInput, tapFuse, rival, keyMissing };

    static AppState& shared();
    AppState();

    // Absent until installed.
    const std::shared_ptr<platform::StatusItem>& statusItem() const { return item_; }
    // Absent until built.
    const std::shared_ptr<platform::Menu>& statusMenu() const { return appMenu_; }
    std::shared_ptr<const platform::MenuItem> warningRow(WarningRow row) const;

    void installStatusItem();
    // Builds the status menu; only its warning rows exist yet.
    void buildStatusMenu(bool isSmoke);
    void updateModelMenuItem();

    // The indicator states; each bumps the indicator generation that deferred indicator work compares.
    void showIdle();
    void showListening(const std::string& text);
    void showCommandListening();
    void showRecognizing(bool isCommand);
    void showRecognizingReset();
    void showSucceeded(bool isCommand);
    void flashBarWarning();
    void flashBarError();
    std::int64_t indicatorGeneration() const { return indicatorGeneration_; }
    // The state last shown ("idle", "listening <app>", ...) and the flashes so far.
    const std::string& indicator() const { return indicator_; }
    int errorFlashes() const { return errorFlashes_; }

    // The status menu opens.
    void menuWillOpen();
    void openClipboardPopup();

private:
    void observeLowerAreas();
    void updateSecureInput();
    void updateTapFuseItem();
    void updateRivalItem();
    void updateKeyMissingItem();
    void updateDictationIndicator();
    void showIndicator(std::string name);
    static void updateWarningItem(const std::shared_ptr<platform::MenuItem>& row,
                                  const std::optional<std::string>& text);

    std::shared_ptr<platform::StatusItem> item_;
    std::shared_ptr<platform::Menu> appMenu_;
    std::shared_ptr<platform::MenuItem> secureInputItem_;
    std::shared_ptr<platform::MenuItem> tapFuseItem_;
    std::shared_ptr<platform::MenuItem> rivalItem_;
    std::shared_ptr<platform::MenuItem> keyMissingItem_;
    std::vector<platform::NotificationCenter::Token> observers_;
    std::int64_t indicatorGeneration_ = 0;
    std::string indicator_ = "idle";
    int warningFlashes_ = 0;
    int errorFlashes_ = 0;
};

} // namespace marlet
