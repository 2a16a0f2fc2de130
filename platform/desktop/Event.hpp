#pragma once

#include "platform/desktop/Geometry.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace marlet::platform {

// Quartz event types by their numbers; the two tap-disabled notifications are pseudo events that only
// tap callbacks receive.
enum class EventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// A set of event types, bit (1 << type).
using EventMask = std::uint64_t;
constexpr EventMask eventMaskBit(EventType type) {
    return static_cast<std::uint32_t>(type) < 64 ? EventMask{1} << static_cast<std::uint32_t>(type) : 0;
}

// Integer fields of an event, by their numbers.
enum class EventField : std::uint32_t {
    mouseEventClickState = 1,
    mouseEventButtonNumber = 3,
    keyboardEventAutorepeat = 8,
    keyboardEventKeycode = 9,
    keyboardEventKeyboardType = 10,
    scrollWheelEventDeltaAxis1 = 11,
    scrollWheelEventDeltaAxis2 = 12,
    eventSourceUnixProcessID = 41,
    eventSourceUserData = 42,
    eventSourceUserID = 43,
    eventSourceStateID = 45,
};

// Modifier flags as events carry them: the device-independent bits and the left/right device bits.
namespace EventFlags {
constexpr std::uint64_t alphaShift = 0x10000;
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t numericPad = 0x200000;
constexpr std::uint64_t secondaryFn = 0x800000;
constexpr std::uint64_t nonCoalesced = 0x100;
constexpr std::uint64_t leftControlDevice = 0x1;
constexpr std::uint64_t leftShiftDevice = 0x2;
constexpr std::uint64_t rightShiftDevice = 0x4;
constexpr std::uint64_t leftCommandDevice = 0x8;
constexpr std::uint64_t rightCommandDevice = 0x10;
constexpr std::uint64_t leftOptionDevice = 0x20;
constexpr std::uint64_t rightOptionDevice = 0x40;
constexpr std::uint64_t rightControlDevice = 0x2000;
} // namespace EventFlags

// Event source states: who an event says it comes from and which key state a query reads.
enum class EventSourceState : std::int64_t {
    privateState = -1,
    combinedSessionState = 0,
    hidSystemState = 1,
};

enum class MouseButton { left = 0, right = 1, center = 2 };

// One event on its way through the window server. Taps receive a copy and may return a changed one.
struct Event {
    static constexpr std::size_t maxUnicodeLength = 20;

    EventType type = EventType::null;
    std::uint64_t flags = 0;
    Point location;
    std::uint64_t timestamp = 0; // nanoseconds of system uptime
    std::u16string unicode;      // what a key event types, at most maxUnicodeLength units

    std::int64_t field(EventField f) const;
    void setField(EventField f, std::int64_t value);

    std::uint16_t keyCode() const {
        return static_cast<std::uint16_t>(field(EventField::keyboardEventKeycode));
    }
    std::int64_t userData() const { return field(EventField::eventSourceUserData); }
    bool isAutorepeat() const { return field(EventField::keyboardEventAutorepeat) != 0; }
    bool isKeyboard() const {
        return type == EventType::keyDown || type == EventType::keyUp || type == EventType::flagsChanged;
    }
    bool isMouse() const;
    // The event's text as UTF-8.
    std::string characters() const;
    // Sets the typed text, cut to maxUnicodeLength units.
    void setCharacters(std::u16string units);

private:
    std::array<std::int64_t, 48> fields_{};
};

} // namespace marlet::platform
