#pragma once

#include "platform/desktop/Event.hpp"

#include <cstdint>
#include <string>

namespace marlet::platform::ui {

// A key-down as views see it: the Mac key code, the modifier flags (EventFlags), and the text it types.
struct KeyPress {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;
    std::string characters;
    bool isRepeat = false;
    Event event{}; // the desktop's event it came as

    static KeyPress from(const Event& event) {
        return {event.keyCode(), event.flags, event.characters(), event.isAutorepeat(), event};
    }
    // Whether any of Command, Control, Option or Shift is held.
    bool hasModifiers() const {
        return (modifiers &
                (EventFlags::command | EventFlags::control | EventFlags::option | EventFlags::shift)) != 0;
    }
};

// Whether a handler took a key; an ignored key goes on to the next handler up the tree.
enum class KeyResult { handled, ignored };

} // namespace marlet::platform::ui
