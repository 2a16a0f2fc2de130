/*
 * Expands a key with modifier flags into the ordered key edges that a keyboard would produce, as
 * plain data without posting anything.
 */
#include "keyexit/SyntheticKeyChord.hpp"

#include "platform/desktop/Event.hpp"

#include <array>
#include <utility>

namespace marlet::SyntheticKeyChord {

namespace {

namespace Flags = platform::EventFlags;

// In the order in which a chord presses them.
constexpr std::array<std::pair<std::uint64_t, std::uint16_t>, 5> chordModifiers{{
    {Flags::command, 55},
    {Flags::control, 59},
    {Flags::option, 58},
    {Flags::shift, 56},
    {Flags::secondaryFn, 63},
}};

} // namespace

// Command and Shift with a key give six steps: 55 down, 56 down, key down, key up, 56 up, 55 up.
std::vector<SyntheticKeyStep> steps(std::uint16_t keyCode, std::uint64_t flags) {
    std::uint64_t modifierBits = 0;
    std::vector<std::pair<std::uint64_t, std::uint16_t>> held;
    for (const auto& modifier : chordModifiers) {
        if (flags & modifier.first) {
            held.push_back(modifier);
            modifierBits |= modifier.first;
        }
    }
    // Flag bits outside the table have no key to press, so they stay set on every step, the last
    // release included.
    const std::uint64_t base = flags & ~modifierBits;
    std::vector<SyntheticKeyStep> out;
    std::uint64_t pressed = base;
    for (const auto& [bit, code] : held) {
        pressed |= bit;
        out.push_back({code, true, pressed});
    }
    out.push_back({keyCode, true, pressed});
    out.push_back({keyCode, false, pressed});
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        // The bit is cleared before the step is stored, so a release carries only the modifiers
        // still held.
        pressed &= ~it->first;
        out.push_back({it->second, false, pressed});
    }
    return out;
}

} // namespace marlet::SyntheticKeyChord
