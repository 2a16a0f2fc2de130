/*
 * Lets a script act on an open menu. Each OpenMenu wraps one menu, and those of one tracking
 * session share a Session by reference, which must outlive them. Opening, clicking and dismissing
 * only update that session; Menus::popUp acts on it afterwards.
 */
#include "platform/desktop/OpenMenu.hpp"

namespace marlet::platform {

OpenMenu::OpenMenu(Session& session, std::shared_ptr<Menu> menu)
    : session_(session), menu_(std::move(menu)) {}

std::vector<std::string> OpenMenu::titles() const {
    std::vector<std::string> out;
    for (const auto& item : menu_->items()) {
        if (!item->isHidden()) {
            out.push_back(item->isSeparator() ? "-" : item->title());
        }
    }
    return out;
}

OpenMenu OpenMenu::open(std::string_view name) {
    auto item = menu_->item(name);
    auto submenu = item && !item->isHidden() ? item->submenu() : nullptr;
    if (!submenu || session_.closed) {
        // A fresh empty menu replaces null, so chained calls still work: titles() is empty and
        // click() answers false. It is not recorded as opened.
        return OpenMenu(session_, Menu::make());
    }
    if (submenu->delegate().needsUpdate) {
        submenu->delegate().needsUpdate(*submenu);
    }
    if (submenu->delegate().willOpen) {
        submenu->delegate().willOpen(*submenu);
    }
    // Recorded so that popUp calls its didClose too.
    session_.opened.push_back(submenu);
    return OpenMenu(session_, submenu);
}

bool OpenMenu::click(std::string_view name) {
    auto item = menu_->item(name);
    // An item with a submenu cannot be chosen, and after the first successful click a second one
    // cannot replace the choice.
    if (session_.closed || !item || item->isHidden() || !item->isEnabled() || item->isSeparator() ||
        item->submenu()) {
        return false;
    }
    session_.chosen = item;
    session_.closed = true;
    return true;
}

void OpenMenu::dismiss() {
    session_.closed = true;
}

} // namespace marlet::platform
