#pragma once

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/StandardMenus.hpp"
#include "platform/desktop/SystemChords.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// What a chord does where the person types, and so why a shortcut on it would take something away
// from them: the system's own chords stand on their key codes whatever the layout; a text field's
// key bindings and the applications' menus answer the character the layout types. A chord is asked
// of the selected layout and of every other enabled one the person may switch to, since a global
// shortcut holds its key codes on all of them.
struct ShortcutChordUse {
    enum class Taker { system, textField, menu };

    Taker taker = Taker::system;
    platform::SystemChords::Group group = platform::SystemChords::Group::keyboard;   // for the system
    platform::StandardMenus::Menu menu = platform::StandardMenus::Menu::application; // for a menu
    // The enabled layout on which a field or a menu answers the chord, when it is not the selected
    // one; empty on the selected layout, and for the system, which reads no layout.
    std::string layoutName;

    bool operator==(const ShortcutChordUse&) const = default;

    // The first that answers the key with exactly these of Shift, Control, Option and Command (Fn,
    // Caps Lock and the device bits take no part): the system, then on each layout in order (the
    // selected one first) a field, then the menus.
    static std::optional<ShortcutChordUse> of(std::int64_t keyCode, std::uint64_t modifiers,
                                              const std::vector<platform::ChordLayout>& layouts);
    // The layouts of the platform's input sources: the selected one and the other enabled ones.
    static std::vector<platform::ChordLayout> enabledLayouts();
};

} // namespace marlet
