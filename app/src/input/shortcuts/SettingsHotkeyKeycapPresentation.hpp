#pragma once

#include <cstdint>
#include <string>

namespace marlet {

// What a keycap view draws for a shortcut: the modifier's word, the glyph on the cap and its side.
struct SettingsHotkeyKeycapPresentation {
    std::string word; // "shift", "control", "option", "command", "fn"; "off"; empty for a key shortcut
    std::string glyph;
    bool isRight = false;

    bool operator==(const SettingsHotkeyKeycapPresentation&) const = default;

    // No shortcut. Its side is right although no key is shown.
    static SettingsHotkeyKeycapPresentation off() { return {"off", "—", true}; }
    // The cap of a modifier key; `off` for any other code.
    static SettingsHotkeyKeycapPresentation forModifierKeyCode(std::int64_t keyCode);
};

} // namespace marlet
