/*
 * Names virtual key codes as compile-time constants and maps those of the modifier keys to event
 * flags. A code stands for a key's position, not for the character a layout gives it, so text has
 * to come from a layout. modifierKey ties the two halves together by turning a code into the flag
 * it raises and the bit that tells left from right.
 */
#pragma once

#include "platform/desktop/Event.hpp"

#include <cstdint>
#include <optional>

namespace marlet::platform {

// Mac virtual key codes of the keys the stand-in treats by name.
namespace KeyCode {
// Zero is a real key here, so a code of 0 cannot stand for "no key". The letters follow key
// positions, not the alphabet: a + 1 is s, not b.
constexpr std::uint16_t a = 0;
constexpr std::uint16_t s = 1;
constexpr std::uint16_t d = 2;
constexpr std::uint16_t f = 3;
constexpr std::uint16_t h = 4;
constexpr std::uint16_t z = 6;
constexpr std::uint16_t x = 7;
constexpr std::uint16_t c = 8;
constexpr std::uint16_t v = 9;
constexpr std::uint16_t b = 11;
constexpr std::uint16_t q = 12;
constexpr std::uint16_t w = 13;
constexpr std::uint16_t e = 14;
constexpr std::uint16_t y = 16;
constexpr std::uint16_t t = 17;
// The digits are not in numeric order (five is 23, six is 22), so a digit cannot be computed from
// its code.
constexpr std::uint16_t three = 20;
constexpr std::uint16_t four = 21;
constexpr std::uint16_t five = 23;
constexpr std::uint16_t six = 22;
constexpr std::uint16_t equal = 24;
constexpr std::uint16_t minus = 27;
constexpr std::uint16_t eight = 28;
constexpr std::uint16_t o = 31;
constexpr std::uint16_t p = 35;
constexpr std::uint16_t k = 40;
constexpr std::uint16_t backslash = 42;
constexpr std::uint16_t slash = 44;
constexpr std::uint16_t comma = 43;
constexpr std::uint16_t n = 45;
constexpr std::uint16_t m = 46;
constexpr std::uint16_t period = 47;
constexpr std::uint16_t returnKey = 36;
constexpr std::uint16_t tab = 48;
constexpr std::uint16_t space = 49;
constexpr std::uint16_t grave = 50;
constexpr std::uint16_t deleteKey = 51;
constexpr std::uint16_t escape = 53;
// Each side has its own code, and the names without "right" are the left-hand keys.
constexpr std::uint16_t rightCommand = 54;
constexpr std::uint16_t command = 55;
constexpr std::uint16_t shift = 56;
constexpr std::uint16_t capsLock = 57;
constexpr std::uint16_t option = 58;
constexpr std::uint16_t control = 59;
constexpr std::uint16_t rightShift = 60;
constexpr std::uint16_t rightOption = 61;
constexpr std::uint16_t rightControl = 62;
constexpr std::uint16_t function = 63;
// Differs from returnKey (36), so code that accepts either key has to test both.
constexpr std::uint16_t keypadEnter = 76;
// The function keys are scattered: f3 is 99, between f7 and f8, and home (115) lies among them. A
// range test would not pick them out.
constexpr std::uint16_t f5 = 96;
constexpr std::uint16_t f6 = 97;
constexpr std::uint16_t f7 = 98;
constexpr std::uint16_t f3 = 99;
constexpr std::uint16_t f8 = 100;
constexpr std::uint16_t f14 = 107;
constexpr std::uint16_t f15 = 113;
constexpr std::uint16_t f11 = 103;
constexpr std::uint16_t f4 = 118;
constexpr std::uint16_t f2 = 120;
constexpr std::uint16_t f1 = 122;
constexpr std::uint16_t home = 115;
constexpr std::uint16_t pageUp = 116;
constexpr std::uint16_t forwardDelete = 117;
constexpr std::uint16_t end = 119;
constexpr std::uint16_t pageDown = 121;
// The arrows are consecutive, 123 to 126, in the order left, right, down, up.
constexpr std::uint16_t leftArrow = 123;
constexpr std::uint16_t rightArrow = 124;
constexpr std::uint16_t downArrow = 125;
constexpr std::uint16_t upArrow = 126;
} // namespace KeyCode

// A modifier key: the flag it sets and its own device bit.
struct ModifierKey {
    // Shared by the left and right keys of a pair, so on its own it does not tell which one is
    // down.
    std::uint64_t flag = 0;
    // Zero for Fn and Caps Lock, which have no left and right variant here.
    std::uint64_t deviceBit = 0;
};

// Code 60 gives the shift flag with the right device bit, code 56 the same flag with the left one.
// A key that is no modifier gives none, so the result also serves as a test for modifier keys.
constexpr std::optional<ModifierKey> modifierKey(std::uint16_t keyCode) {
    switch (keyCode) {
    case KeyCode::command:
        return ModifierKey{EventFlags::command, EventFlags::leftCommandDevice};
    case KeyCode::rightCommand:
        return ModifierKey{EventFlags::command, EventFlags::rightCommandDevice};
    case KeyCode::shift:
        return ModifierKey{EventFlags::shift, EventFlags::leftShiftDevice};
    case KeyCode::rightShift:
        return ModifierKey{EventFlags::shift, EventFlags::rightShiftDevice};
    case KeyCode::option:
        return ModifierKey{EventFlags::option, EventFlags::leftOptionDevice};
    case KeyCode::rightOption:
        return ModifierKey{EventFlags::option, EventFlags::rightOptionDevice};
    case KeyCode::control:
        return ModifierKey{EventFlags::control, EventFlags::leftControlDevice};
    case KeyCode::rightControl:
        return ModifierKey{EventFlags::control, EventFlags::rightControlDevice};
    case KeyCode::function:
        return ModifierKey{EventFlags::secondaryFn, 0};
    case KeyCode::capsLock:
        return ModifierKey{EventFlags::alphaShift, 0};
    default:
        return std::nullopt;
    }
}

} // namespace marlet::platform
