#pragma once

#include "platform/desktop/Menu.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace marlet::platform {
class Application;
}

// The app's main menu: only an Edit menu, so that text fields in the app's own windows have the
// standard editing key equivalents. Its items have no target: each goes to the first responder.
namespace marlet::MarletEditMenu {

struct Item {
    std::string_view title;
    std::string_view action; // the selector the first responder receives
    std::string_view key;
    std::uint64_t modifiers;
};

extern const std::array<Item, 6> items;

// A main menu of two items: the application menu (empty) and the Edit menu.
std::shared_ptr<platform::Menu> make();
void install(platform::Application& application);

} // namespace marlet::MarletEditMenu
