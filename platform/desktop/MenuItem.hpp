/*
 * Holds the state of one menu item in plain fields, without a lock and without telling anyone of a
 * change. Ownership runs downwards, from menu to item to submenu, and the links upwards are weak.
 * Items are made through the two factories, because linking a submenu back to its item needs a
 * shared_ptr that owns the item.
 */
#pragma once

#include "platform/desktop/AttributedText.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace marlet::platform {

// Only declared here, since Menu.hpp includes this header and including it back would be circular.
class Menu;

// One item of a menu: its title, key equivalent, state and image, whether it is enabled or hidden, an
// identifier, a submenu, and the action a click runs. Menus belong to the main thread.
class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    enum class State { off = 0, on = 1, mixed = -1 };
    using Action = std::function<void(MenuItem&)>;

    static std::shared_ptr<MenuItem> make(std::string title, Action action = {},
                                          std::string keyEquivalent = "");
    static std::shared_ptr<MenuItem> separator();

    // Public because std::make_shared has to reach it; make and separator are the calls to use.
    MenuItem(std::string title, Action action, std::string keyEquivalent, bool separator);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // Independent of title(): setting one leaves the other as it was, and Menu::item searches the
    // plain title only.
    const AttributedText& attributedTitle() const { return attributed_; }
    void setAttributedTitle(AttributedText title) { attributed_ = std::move(title); }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    std::uint64_t keyEquivalentModifiers() const { return keyModifiers_; }
    void setKeyEquivalentModifiers(std::uint64_t flags) { keyModifiers_ = flags; }
    bool isEnabled() const { return enabled_; }
    // OpenMenu::click turns down an item whose flag is off, but perform does not look at it.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isHidden() const { return hidden_; }
    // A hidden item keeps its place in the menu; OpenMenu leaves it out of titles and will neither
    // click it nor open its submenu.
    void setHidden(bool hidden) { hidden_ = hidden; }
    State state() const { return state_; }
    void setState(State state) { state_ = state; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    // The name of the symbol image shown beside the title; empty for none.
    const std::string& image() const { return image_; }
    void setImage(std::string symbolName) { image_ = std::move(symbolName); }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    bool isSeparator() const { return separator_; }
    bool hasAction() const { return static_cast<bool>(action_); }
    void setAction(Action action) { action_ = std::move(action); }
    std::shared_ptr<Menu> submenu() const { return submenu_; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    // Null when the item was never added, was removed, or its menu is gone.
    std::shared_ptr<Menu> menu() const { return menu_.lock(); }

    // What a click does: runs the action.
    void perform();

private:
    // Menu writes menu_ as items come and go; there is no public setter for it.
    friend class Menu;

    std::string title_;
    AttributedText attributed_;
    Action action_;
    std::string keyEquivalent_;
    std::uint64_t keyModifiers_ = 0x100000; // Command
    bool separator_;
    // The constructor overrides this default, so a separator starts with false.
    bool enabled_ = true;
    bool hidden_ = false;
    State state_ = State::off;
    std::string identifier_;
    std::string image_;
    std::string toolTip_;
    std::int64_t tag_ = 0;
    std::shared_ptr<Menu> submenu_;
    // Weak, because the menu's item list already owns this item and a strong link would form a
    // cycle.
    std::weak_ptr<Menu> menu_;
};

} // namespace marlet::platform
