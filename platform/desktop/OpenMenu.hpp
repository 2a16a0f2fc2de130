#pragma once

#include "platform/desktop/Menu.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// A menu the person has open, as a test's script reaches it: what it shows, opening a submenu, a click
// on an item, or closing it.
class OpenMenu {
public:
    // What one open-menu session shares: the menus opened in order, the item chosen, whether it ended.
    struct Session {
        std::vector<std::shared_ptr<Menu>> opened;
        std::shared_ptr<MenuItem> chosen;
        bool closed = false;
    };

    OpenMenu(Session& session, std::shared_ptr<Menu> menu);

    Menu& menu() { return *menu_; }
    // The titles of the visible items, a separator as "-".
    std::vector<std::string> titles() const;
    // Opens the submenu of an item (by title or identifier) as the pointer resting on it does.
    OpenMenu open(std::string_view item);
    // Clicks a visible, enabled item: the menus close and its action runs after they closed; false
    // when the item cannot be clicked.
    bool click(std::string_view item);
    void dismiss();

private:
    Session& session_;
    std::shared_ptr<Menu> menu_;
};

} // namespace marlet::platform
