#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <optional>
#include <string>

namespace marlet {

// One key, or a whole shortcut, as the settings illustrations draw and name it: what is printed on
// it, which of a modifier pair is meant, whether it is pressed twice, and for an ordinary shortcut a
// ready caption.
struct V4Key {
    std::string symbol;                 // "⌘", "⌥", "⇧", "⌃", "fn", or a shortcut's short label
    std::string side;                   // "l", "r", or empty for a key without a side
    bool doublePress = false;           // the shortcut is a double press of the key
    std::optional<std::string> caption; // replaces the generated name in the label

    // A lone modifier key by its side, anything else by its labels; none without a binding.
    static std::optional<V4Key> make(const std::optional<ShortcutBinding>& binding, bool doublePress = false);

    // The side and press words only ("right", "double left"), in the interface language.
    std::string qualifier() const;
    // The qualifier and the key's name ("right Command", "double right Shift").
    std::string label() const;
    // The plain word of a modifier glyph ("command"); none for any other symbol, "fn" included.
    std::optional<std::string> modifierName() const;

    bool operator==(const V4Key&) const = default;
};

} // namespace marlet
