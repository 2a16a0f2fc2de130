/*
 * Turns a list of entries into a button whose press builds a new menu from them and pops it up
 * through the current desktop. The button owns its entries, so a menu shows the states they had
 * when the view was built.
 */
#include "platform/ui/PullDownMenu.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Menu.hpp"
#include "platform/desktop/MenuItem.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet::platform::ui {

MenuEntry MenuEntry::button(std::string identifier, std::string title, std::function<void()> action) {
    // The wrapper drops the state it is handed, which lets buttons and toggles share one action
    // type.
    return {Kind::button, std::move(identifier), std::move(title), false,
            [action = std::move(action)](bool) { action(); }};
}

MenuEntry MenuEntry::divider() { return {Kind::divider, {}, {}, false, {}}; }

MenuEntry MenuEntry::toggle(std::string identifier, std::string title, bool on, std::function<void(bool)> changed) {
    return {Kind::toggle, std::move(identifier), std::move(title), on, std::move(changed)};
}

View PullDownMenu(View label, std::vector<MenuEntry> entries) {
    auto open = [entries = std::move(entries)] {
        auto menu = Menu::make();
        for (const MenuEntry& entry : entries) {
            if (entry.kind == MenuEntry::Kind::divider) {
                menu->addItem(MenuItem::separator());
                continue;
            }
            // A toggle's action gets the opposite of the state shown: an entry that is on hands it
            // false. Nothing here flips the entry itself.
            bool toggled = !entry.on;
            auto item = MenuItem::make(entry.title, [action = entry.action, toggled](MenuItem&) {
                if (action) {
                    action(toggled);
                }
            });
            item->setIdentifier(entry.identifier);
            if (entry.kind == MenuEntry::Kind::toggle) {
                item->setState(entry.on ? MenuItem::State::on : MenuItem::State::off);
            }
            menu->addItem(item);
        }
        Desktop::current().menus().popUp(menu);
    };
    return Button(std::move(label).contentShape(Shape::rectangle()), std::move(open));
}

} // namespace marlet::platform::ui
