/*
 * Keeps a menu's ordered items and each item's weak link back to the menu in step: inserting sets
 * the link, and removing clears it.
 */
#include "platform/desktop/Menu.hpp"

#include <algorithm>

namespace marlet::platform {

void Menu::addItem(std::shared_ptr<MenuItem> item) {
    insertItem(std::move(item), items_.size());
}

void Menu::insertItem(std::shared_ptr<MenuItem> item, std::size_t index) {
    // The link stays empty unless a shared_ptr owns this menu, as with one from make.
    item->menu_ = weak_from_this();
    // An index past the end appends: with 3 items, index 10 inserts at 3.
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())),
                  std::move(item));
}

void Menu::removeItem(const std::shared_ptr<MenuItem>& item) {
    std::erase(items_, item);
    item->menu_.reset();
}

void Menu::removeAllItems() {
    for (auto& item : items_) {
        item->menu_.reset();
    }
    items_.clear();
}

std::shared_ptr<MenuItem> Menu::item(std::string_view titleOrIdentifier) const {
    for (const auto& item : items_) {
        // Without the empty check, a search for "" would match an item merely for lacking an
        // identifier.
        if (item->title() == titleOrIdentifier ||
            (!item->identifier().empty() && item->identifier() == titleOrIdentifier)) {
            return item;
        }
    }
    return nullptr;
}

} // namespace marlet::platform
