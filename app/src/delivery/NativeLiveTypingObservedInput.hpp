#pragma once

#include "delivery/NativeLiveTypingEdit.hpp"
#include "platform/desktop/Event.hpp"

#include <cstdint>
#include <optional>

namespace marlet {

// One key or click of the person that live typing saw: what is held (a key code, or 1000 and 1001
// for the left and right mouse button), whether it went down, and what kind of input it is.
struct NativeLiveTypingObservedInput {
    static constexpr int leftButton = 1000;
    static constexpr int rightButton = 1001;

    int held = 0;
    bool down = false;
    bool click = false;
    bool navigation = false; // a window or space switch
    NativeLiveTypingEdit::Key key = NativeLiveTypingEdit::Key::edit;
    bool shortcut = false; // a command shortcut that is not navigation
    std::optional<platform::Point> location;

    bool operator==(const NativeLiveTypingObservedInput&) const = default;

    static NativeLiveTypingObservedInput classify(platform::EventType type, std::uint16_t keyCode,
                                                  std::uint64_t flags);
};

} // namespace marlet
