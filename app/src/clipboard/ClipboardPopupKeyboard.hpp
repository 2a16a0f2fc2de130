#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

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

    // Key code to digit: the number row, then the keypad.
    static constexpr std::array<std::pair<std::uint16_t, int>, 20> digitKeys{{
        {18, 1}, {19, 2}, {20, 3}, {21, 4}, {23, 5}, {22, 6}, {26, 7}, {28, 8}, {25, 9}, {29, 0},
        {83, 1}, {84, 2}, {85, 3}, {86, 4}, {87, 5}, {88, 6}, {89, 7}, {91, 8}, {92, 9}, {82, 0},
    }};

    // The digit of a number-row or keypad key.
    static std::optional<int> digit(std::uint16_t keyCode);

    Decision decide(std::uint16_t keyCode, bool shown, bool modifier, bool autorepeat, bool own);
    void keyUp(std::uint16_t keyCode) { held.erase(keyCode); }

    std::set<std::uint16_t> held;
};

} // namespace marlet
