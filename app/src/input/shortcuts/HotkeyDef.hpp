#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

inline constexpr std::int64_t defaultDictationKeyCode = 54; // right Command
inline constexpr std::int64_t defaultCommandKeyCode = 61;   // right Option
inline constexpr std::int64_t defaultPolishKeyCode = 60;    // right Shift
// The legacy integer value that means "off".
inline constexpr std::int64_t hotkeyOffCode = -1;

// One of the app's global shortcuts as the key handlers and menus use it; no binding means off.
struct HotkeyDef {
    std::optional<ShortcutBinding> binding;
    // Names the definition in place of the binding's label.
    std::optional<std::string> fixedName;

    // A lone-modifier definition; the modifiers are masked.
    static HotkeyDef make(std::int64_t keyCode, std::uint64_t modifiers,
                          std::optional<std::string> fixedName);

    // Right Command, right Option, right Shift, left Command and Fn; the names are looked up once.
    static const std::vector<HotkeyDef>& presets();

    // The fixed name, else the binding's log description; empty when off without a name.
    std::string displayName() const;
    // The name a person reads in menus: the fixed name, else the binding's short label in the
    // interface language ("правый ⌘", "right ⌘").
    std::string shownName() const;
    // The binding's modifier flags unchanged; 0 when off.
    std::uint64_t modifierMask() const { return binding ? binding->modifiersRawValue : 0; }
};

} // namespace marlet
