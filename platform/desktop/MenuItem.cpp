/*
 * Builds items and ties a submenu to the item that opens it. The item owns its submenu and the
 * submenu points back weakly, so the two do not keep each other alive.
 */
#include "platform/desktop/MenuItem.hpp"

#include "platform/desktop/Menu.hpp"

namespace marlet::platform {

std::shared_ptr<MenuItem> MenuItem::make(std::string title, Action action, std::string keyEquivalent) {
    return std::make_shared<MenuItem>(std::move(title), std::move(action), std::move(keyEquivalent), false);
}

std::shared_ptr<MenuItem> MenuItem::separator() {
    return std::make_shared<MenuItem>("", Action{}, "", true);
}

// A separator starts out disabled, because enabled_ takes the opposite of the flag.
MenuItem::MenuItem(std::string title, Action action, std::string keyEquivalent, bool separator)
    : title_(std::move(title)), action_(std::move(action)), keyEquivalent_(std::move(keyEquivalent)),
      separator_(separator), enabled_(!separator) {}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) {
    submenu_ = std::move(submenu);
    if (submenu_) {
        submenu_->supermenuItem_ = weak_from_this();
    }
}

void MenuItem::perform() {
    // Calling an empty std::function would throw, so an item without an action does nothing here.
    if (action_) {
        action_(*this);
    }
}

} // namespace marlet::platform
