#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/ui/Geometry.hpp"

#include <cstdint>

namespace marlet::platform::ui {

// A mouse event as a window's views see it, in the window's coordinates.
struct MouseEvent {
    enum class Kind { down, up, dragged, moved, scroll };

    Kind kind = Kind::down;
    Point location;
    MouseButton button = MouseButton::left;
    int clickCount = 1;
    std::uint64_t modifiers = 0;
    double scrollDelta = 0; // points towards the content's end
};

} // namespace marlet::platform::ui
