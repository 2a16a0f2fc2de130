#pragma once

#include <cstdint>
#include <set>

namespace marlet {

// What the history popup makes of a key-down, and the keys whose key-down it took and whose key-up
// has not come yet: an autorepeat of one of those is the popup's own, an autorepeat of a key held
// before the popup opened is not.
struct ClipboardPopupKeyboard {
    struct Decision {
        enum class Kind { select, move, pass, dismiss, consume, close, activate };
        Kind kind = Kind::pass;
        int value = 0; // the digit of `select`, the delta of `move`

        bool operator==(const Decision&) const = default;
    };

    Decision decide(std::uint16_t keyCode, bool shown, bool modifier, bool autorepeat, bool own);
    void keyUp(std::uint16_t keyCode) { held.erase(keyCode); }

    std::set<std::uint16_t> held;
};

} // namespace marlet
