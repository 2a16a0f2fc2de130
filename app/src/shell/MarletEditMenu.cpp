#include "shell/MarletEditMenu.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"

#include <string>

namespace marlet::MarletEditMenu {

namespace {

using platform::EventFlags::command;
using platform::EventFlags::shift;

std::uint16_t keyCode(std::string_view key) {
    switch (key.front()) {
    case 'z':
        return platform::KeyCode::z;
    case 'x':
        return platform::KeyCode::x;
    case 'c':
        return platform::KeyCode::c;
    case 'v':
        return platform::KeyCode::v;
    default:
        return platform::KeyCode::a;
    }
}

// The stand-in's responder chain answers key equivalents: the item's own key equivalent, handed to
// the key window, reaches its first responder.
void sendToFirstResponder(const Item& item) {
    auto& desktop = platform::Desktop::current();
    platform::Event event = desktop.inputEvents().makeKeyboardEvent(platform::EventSourceState::privateState,
                                                                    keyCode(item.key), true);
    event.flags = item.modifiers;
    desktop.application().receive(event);
}

} // namespace

const std::array<Item, 6> items{{
    {"Undo", "undo:", "z", command},
    {"Redo", "redo:", "z", shift | command},
    {"Cut", "cut:", "x", command},
    {"Copy", "copy:", "c", command},
    {"Paste", "paste:", "v", command},
    {"Select All", "selectAll:", "a", command},
}};

std::shared_ptr<platform::Menu> make() {
    auto mainMenu = platform::Menu::make();
    auto applicationItem = platform::MenuItem::make("");
    applicationItem->setSubmenu(platform::Menu::make());
    mainMenu->addItem(applicationItem);
    auto edit = platform::Menu::make("Edit");
    for (const Item& item : items) {
        auto row = platform::MenuItem::make(
            std::string(item.title), [&item](platform::MenuItem&) { sendToFirstResponder(item); },
            std::string(item.key));
        row->setKeyEquivalentModifiers(item.modifiers);
        edit->addItem(row);
    }
    auto editItem = platform::MenuItem::make("Edit");
    editItem->setSubmenu(edit);
    mainMenu->addItem(editItem);
    return mainMenu;
}

void install(platform::Application& application) {
    application.setMainMenu(make());
}

} // namespace marlet::MarletEditMenu
