#pragma once

#include <cstdint>

namespace marlet {

// Which modifier gesture a modifier-change event belongs to: the right Shift of the double Shift,
// the polish shortcut's key, a left Shift that spoils a double Shift, or none.
namespace RightShiftGesture {

struct SideFlags {
    bool down = false;           // the right Shift (or, read without sides, any Shift) is down
    bool otherShiftHeld = false; // the left Shift is held
};

struct Route {
    enum class Kind { rightShift, polish, none, suppressedSecureInput, otherShiftDown };
    Kind kind = Kind::none;
    bool down = false;
    bool polishBound = false;    // `rightShift`: the polish shortcut is the right Shift too
    bool otherShiftHeld = false; // `rightShift`
};

inline constexpr std::int64_t rightShiftKeyCode = 60;
inline constexpr std::int64_t leftShiftKeyCode = 56;

// The Shift state of an event's flags, read by side.
SideFlags sideFlags(std::uint64_t flags);
// Read by side when `sideAware`; otherwise any Shift is down and the left one is never held.
SideFlags shiftState(std::uint64_t flags, bool sideAware);

struct Keys {
    std::int64_t dictation = 0;
    std::int64_t command = 0;
    bool commandSet = false;
    std::int64_t polish = 0;
    bool polishSet = false;
};

Route route(std::int64_t keyCode, SideFlags side, const Keys& keys, bool polishModifiersHeld,
            bool secureInputOn);

} // namespace RightShiftGesture
} // namespace marlet
