#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "settings/keys/V4Key.hpp"
#include "settings/keys/V4KeyRecorder.hpp"

#include <functional>
#include <optional>

namespace marlet {

// The row-end control that shows one shortcut and records a new one: a short text column beside a
// drawn cap (the key's faces, an empty dashed cap, or a glowing listening cap). A click makes its
// recorder listen; the recording ends by itself when a shortcut is accepted, cancelled or cleared,
// and with the keycap. Without a recorder it is a plain picture.
struct V4Keycap {
    static constexpr double width = 196;
    static constexpr double wideWidth = 290; // a double-press key draws its face twice
    static constexpr double spacing = 10;
    static constexpr double capWidth = 36;
    static constexpr double labelWidth = width - spacing - capWidth;

    V4Key key;
    V4Palette p;
    std::optional<V4KeyRecorder> recorder;
    bool unassigned = false;
    bool dimmed = false;
    // Asked on every click; none means yes.
    std::function<bool()> canRecord;

    // The right Shift pressed twice, which converts the last word's layout; it cannot be changed.
    static V4Keycap doubleRightShift(const V4Palette& p);

    ui::View body(ui::Context& context) const;
};

} // namespace marlet
