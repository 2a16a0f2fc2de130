#pragma once

#include "platform/ui/View.hpp"

#include <functional>
#include <string>
#include <vector>

namespace marlet::platform::ui {

// One entry of a pull-down menu: a button, a divider or a toggle with a check mark when on.
struct MenuEntry {
    enum class Kind { button, divider, toggle };
    Kind kind = Kind::button;
    std::string identifier; // the menu item's, for scripts
    std::string title;
    bool on = false;                      // a toggle's state
    std::function<void(bool)> action{}; // a toggle's gets the state it changes to

    static MenuEntry button(std::string identifier, std::string title, std::function<void()> action);
    static MenuEntry divider();
    static MenuEntry toggle(std::string identifier, std::string title, bool on, std::function<void(bool)> changed);
};

// A borderless button showing `label` that opens the desktop's menu of `entries` under itself; no
// indicator is drawn. Disabled (the environment), it opens nothing.
View PullDownMenu(View label, std::vector<MenuEntry> entries);

} // namespace marlet::platform::ui
