#pragma once

#include <cstdint>
#include <vector>

namespace marlet {

// One edge of one key of a synthetic chord.
struct SyntheticKeyStep {
    std::uint16_t keyCode = 0;
    bool keyDown = false;
    std::uint64_t flags = 0;

    bool operator==(const SyntheticKeyStep&) const = default;
};

// The key edges of a chord in posting order: the modifiers pressed in a fixed order, the key down
// and up with all of them, the modifiers released in reverse, each release dropping its own flag.
namespace SyntheticKeyChord {

std::vector<SyntheticKeyStep> steps(std::uint16_t keyCode, std::uint64_t flags);

} // namespace SyntheticKeyChord
} // namespace marlet
