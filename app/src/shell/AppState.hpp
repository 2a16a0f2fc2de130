#pragma once

#include "platform/desktop/Menu.hpp"
#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/StatusItem.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

// The status item, its menus and the indicator states other subsystems set. Main thread.
class AppState {
public:
    static AppState& shared();

    // Absent until installed.
    std::shared_ptr<platform::StatusItem> item;
    // The status menu and its rows that change later; absent until the menu is built.
    std::shared_ptr<platform::Menu> appMenu;
    std::shared_ptr<platform::MenuItem> secureInputItem;
    std::shared_ptr<platform::MenuItem> tapFuseItem;
    std::shared_ptr<platform::MenuItem> rivalItem;
    std::shared_ptr<platform::MenuItem> keyMissingItem;
    // Counts the indicator state changes; deferred indicator work compares it.
    std::int64_t indGen = 0;

    void installStatusItem();
    void showListening(const std::string& text);
    void updateModelMenuItem();

    // Each warning row shows its provider's text, or hides without one.
    void updateTapFuseItem();
    void updateRivalItem();
    void updateKeyMissingItem();

    // The status menu opens.
    void menuWillOpen();
    void openClipboardPopup();

private:
    static void updateWarningItem(const std::shared_ptr<platform::MenuItem>& row,
                                  const std::optional<std::string>& text);
};

} // namespace marlet
