#pragma once

#include "input/shortcuts/ShortcutCaptureEvent.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// Turns the key-down, key-up and modifier-change events a recorder receives into capture events.
// There is no timer: a lone modifier becomes a shortcut when the last held modifier is released,
// however long it was held. Modifiers are the five relevant flags; others are dropped by the caller.
struct ShortcutCaptureGesture {
    // What the current press sequence has become.
    struct Shape {
        enum class Kind { oneModifier, severalModifiers, nothing, key };

        Kind kind = Kind::nothing;
        std::optional<ShortcutBinding> binding;     // oneModifier
        std::vector<std::int64_t> modifierKeyCodes; // severalModifiers, at the last modifier press

        bool operator==(const Shape&) const = default;
    };

    std::vector<std::int64_t> modifiersDown; // in press order
    // The non-modifier key held; never set while Command is held, cleared whenever Command is seen.
    std::optional<std::int64_t> keyDown;
    Shape shape;

    std::optional<ShortcutCaptureEvent> handleKeyDown(std::int64_t keyCode, std::uint64_t modifiers,
                                                      std::optional<std::string> label, bool isRepeat);
    void handleKeyUp(std::int64_t keyCode);
    std::optional<ShortcutCaptureEvent> handleFlagsChanged(std::int64_t keyCode, std::uint64_t modifiers);
    void reset() { *this = ShortcutCaptureGesture{}; }
};

} // namespace marlet
