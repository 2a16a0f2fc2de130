#include "shell/MarletEditMenu.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Desktop.hpp"

#include <string>

namespace marlet::MarletEditMenu {

namespace {

using platform::EventFlags::command;
using platform::EventFlags::shift;

// The stand-in's responder chain answers key equivalents: the item's own key equivalent, handed to
// the key window on the key that types it with the selected layout, reaches its first responder.
void sendToFirstResponder(const Item& item) {
    auto& desktop = platform::Desktop::current();
    const auto key = platform::ChordKeys::current(desktop.inputSources()).keyFor(item.key, item.modifiers);
    if (!key) {
        return; // no key of the layout types it: no key equivalent to hand on
    }
    platform::Event event =
        desktop.inputEvents().makeKeyboardEvent(platform::EventSourceState::privateState, *key, true);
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
