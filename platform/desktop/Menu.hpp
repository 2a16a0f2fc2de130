#pragma once

#include "platform/desktop/MenuItem.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// A menu: its items in order and the delegate calls the menu makes when it is about to be shown
// (needsUpdate, then willOpen) and when it closed (didClose).
class Menu : public std::enable_shared_from_this<Menu> {
public:
    struct Delegate {
        std::function<void(Menu&)> needsUpdate{};
        std::function<void(Menu&)> willOpen{};
        std::function<void(Menu&)> didClose{};
    };

    static std::shared_ptr<Menu> make(std::string title = "") {
        return std::make_shared<Menu>(std::move(title));
    }
    explicit Menu(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    // Whether the menu enables its items by their actions; off, each item's own flag holds.
    bool autoenablesItems() const { return autoenables_; }
    void setAutoenablesItems(bool on) { autoenables_ = on; }
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }
    void addItem(std::shared_ptr<MenuItem> item);
    void insertItem(std::shared_ptr<MenuItem> item, std::size_t index);
    void removeItem(const std::shared_ptr<MenuItem>& item);
    void removeAllItems();
    // The first item with this title, or with this identifier.
    std::shared_ptr<MenuItem> item(std::string_view titleOrIdentifier) const;
    std::shared_ptr<MenuItem> supermenuItem() const { return supermenuItem_.lock(); }

    void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
    const Delegate& delegate() const { return delegate_; }

private:
    friend class MenuItem;

    std::string title_;
    bool autoenables_ = true;
    std::vector<std::shared_ptr<MenuItem>> items_;
    Delegate delegate_;
    std::weak_ptr<MenuItem> supermenuItem_;
};

} // namespace marlet::platform
