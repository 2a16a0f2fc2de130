#pragma once

#include "platform/desktop/KeyLayoutTable.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// A keyboard layout and its key translator: what one key press gives with a modifier state and the
// dead key waiting before it. Modifier states are the event modifier bits shifted right by eight,
// as the translator of the real system takes them.
class KeyLayout {
public:
    static constexpr std::uint32_t commandState = 1;
    static constexpr std::uint32_t shiftState = 2;
    static constexpr std::uint32_t capsLockState = 4;
    static constexpr std::uint32_t optionState = 8;
    static constexpr std::uint32_t controlState = 16;

    // A key and the Shift and Option state that type a character.
    struct Stroke {
        std::uint16_t keyCode = 0;
        bool shift = false;
        bool option = false;
        bool operator==(const Stroke&) const = default;
    };

    explicit KeyLayout(const KeyLayoutTable& table);

    std::string_view source() const { return table_.source; }
    bool isASCIICapable() const { return table_.asciiCapable; }

    // One key-down press. `deadKeyState` is 0 when no dead key waits; a dead key press leaves it
    // non-zero and gives no text; the next press composes with it and clears it. Keys the layout
    // does not know give no text.
    std::string translate(std::uint16_t keyCode, std::uint32_t modifierState,
                          std::uint32_t& deadKeyState) const;

    // The stroke that types `character` (one character), preferring the base level, then Shift,
    // Option and Option+Shift; none when no key gives it.
    std::optional<Stroke> strokeFor(std::string_view character) const;

private:
    const KeyTableRow* row(std::uint16_t keyCode) const;

    const KeyLayoutTable& table_;
    std::array<const KeyTableRow*, 128> rows_{};
};

} // namespace marlet::platform
