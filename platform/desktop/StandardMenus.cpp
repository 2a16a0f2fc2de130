/*
 * Holds a fixed table of menu items with their key equivalents and looks up which of them a key
 * press chooses. The lookup walks the table in order and leaves the comparison of key, flags and
 * character to ChordKeys, so the table itself knows nothing of keyboard layouts.
 */
#include "platform/desktop/StandardMenus.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Event.hpp"

#include <algorithm>
#include <array>

namespace marlet::platform::StandardMenus {

std::span<const Item> items() {
    // One-letter names keep the rows short. Shift is written out for letters, which stay
    // lower-case: Duplicate is "s" with Command and Shift, and Save As adds Option to that. Rows
    // for characters such as ":", "{" and "?" name Command alone, even though a U.S. layout needs
    // Shift to type them. No two rows share both character and modifiers; keep it so when adding
    // one, as a later twin would be hidden by the earlier.
    constexpr std::uint64_t S = EventFlags::shift;
    constexpr std::uint64_t C = EventFlags::control;
    constexpr std::uint64_t O = EventFlags::option;
    constexpr std::uint64_t M = EventFlags::command;
    using enum Menu;

    // The standard items of a document application's menus and their key equivalents, as the
    // system's guidelines for menus list them.
    static constexpr std::array table{
        Item{application, "Settings…", ",", M},
        Item{application, "Hide", "h", M},
        Item{application, "Hide Others", "h", M | O},
        Item{application, "Quit", "q", M},
        // The services on by default in the Keyboard Shortcuts preferences, in the application menu's
        // Services submenu.
        Item{application, "Search With Google", "l", M | S},
        Item{application, "Make New Sticky Note", "y", M | S},
        Item{application, "Open man Page in Terminal", "m", M | S},
        Item{application, "Search man Page Index in Terminal", "a", M | S},
        Item{file, "New", "n", M},
        Item{file, "Open…", "o", M},
        Item{file, "Close", "w", M},
        Item{file, "Close All", "w", M | O},
        Item{file, "Duplicate", "s", M | S},
        Item{file, "Save As…", "s", M | O | S},
        Item{file, "Page Setup…", "p", M | S},
        Item{file, "Print…", "p", M},
        Item{edit, "Find…", "f", M},
        Item{edit, "Find and Replace…", "f", M | O},
        Item{edit, "Find Next", "g", M},
        Item{edit, "Find Previous", "g", M | S},
        Item{edit, "Use Selection for Find", "e", M},
        Item{edit, "Jump to Selection", "j", M},
        Item{edit, "Show Spelling and Grammar", ":", M},
        Item{edit, "Check Document Now", ";", M},
        Item{edit, "Emoji & Symbols", " ", C | M},
        Item{format, "Show Fonts", "t", M},
        Item{format, "Bold", "b", M},
        Item{format, "Italic", "i", M},
        Item{format, "Underline", "u", M},
        Item{format, "Bigger", "+", M},
        Item{format, "Smaller", "-", M},
        Item{format, "Show Colours", "c", M | S},
        Item{format, "Copy Style", "c", M | O},
        Item{format, "Paste Style", "v", M | O},
        Item{format, "Align Left", "{", M},
        Item{format, "Centre", "|", M},
        Item{format, "Align Right", "}", M},
        Item{view, "Show Toolbar", "t", M | O},
        Item{view, "Show Sidebar", "s", C | M},
        Item{view, "Enter Full Screen", "f", C | M},
        Item{window, "Minimise", "m", M},
        Item{window, "Minimise All", "m", M | O},
        Item{help, "Help", "?", M},
    };
    // The span refers to a static array, so it stays valid after the call.
    return table;
}

const Item* answer(std::uint16_t keyCode, std::uint64_t flags, const ChordKeys& keys) {
    const auto table = items();
    // The first row that answers wins, so table order decides if the layout lets one key press
    // match several rows.
    const auto found = std::ranges::find_if(table, [&](const Item& item) {
        return keys.answers(keyCode, flags, item.character, item.modifiers);
    });
    // The pointer leads into the static table, not into the local span, so callers may keep it and
    // must not delete it.
    return found == table.end() ? nullptr : &*found;
}

} // namespace marlet::platform::StandardMenus
