#pragma once

#include "audio/MicInputLevelAccess.hpp"
#include "audio/MicInputLevelOutcome.hpp"

#include <array>
#include <optional>
#include <vector>

namespace marlet {

// The rules of a raise: which elements, how close is close enough.
namespace MicInputLevelPolicy {

// The main element, then channels 1 and 2, always in this order.
inline constexpr std::array<std::uint32_t, 3> elements{0, 1, 2};
inline constexpr float tolerance = 0.03f;

constexpr bool needsRaise(std::optional<float> level, float target) {
    return level && *level < target - tolerance;
}
constexpr bool readsBackAtTarget(std::optional<float> level, float target) {
    return level && *level - target <= tolerance && target - *level <= tolerance;
}
// Element 0 alone when it is adjustable, otherwise every adjustable channel.
std::vector<std::uint32_t> elementsToWrite(const std::vector<std::uint32_t>& adjustable);

} // namespace MicInputLevelPolicy

// Raises one device's input volume to a target, never lowering it.
struct MicInputLevelRaiser {
    MicInputLevelAccess& access;

    // The first element that has the volume and reads it.
    std::optional<float> currentLevel(platform::AudioObjectID device) const;
    std::vector<std::uint32_t> adjustableElements(platform::AudioObjectID device) const;
    bool isAdjustable(platform::AudioObjectID device) const { return !adjustableElements(device).empty(); }
    MicInputLevelOutcome raise(platform::AudioObjectID device, float target) const;
};

} // namespace marlet
