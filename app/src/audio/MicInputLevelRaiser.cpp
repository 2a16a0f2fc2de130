/*
 * Raises a device's volume by checking, writing and then reading back. raise() first needs a
 * settable element and a readable level, then writes the target and judges success by the level it
 * reads afterwards.
 */
#include "audio/MicInputLevelRaiser.hpp"

#include <algorithm>
#include <ranges>

namespace marlet {

std::vector<std::uint32_t>
MicInputLevelPolicy::elementsToWrite(const std::vector<std::uint32_t>& adjustable) {
    // With {0, 1, 2} only element 0 is written; with {1, 2} both channels are.
    if (std::ranges::find(adjustable, 0u) != adjustable.end()) {
        return {0};
    }
    return adjustable;
}

// An element whose read fails is passed over, so the level may come from a channel.
std::optional<float> MicInputLevelRaiser::currentLevel(platform::AudioObjectID device) const {
    for (std::uint32_t element : MicInputLevelPolicy::elements) {
        if (access.hasVolume(device, element)) {
            if (auto level = access.volume(device, element)) {
                return level;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::uint32_t> MicInputLevelRaiser::adjustableElements(platform::AudioObjectID device) const {
    std::vector<std::uint32_t> adjustable;
    for (std::uint32_t element : MicInputLevelPolicy::elements) {
        if (access.hasVolume(device, element) && access.isVolumeSettable(device, element)) {
            adjustable.push_back(element);
        }
    }
    return adjustable;
}

MicInputLevelOutcome MicInputLevelRaiser::raise(platform::AudioObjectID device, float target) const {
    using Kind = MicInputLevelOutcome::Kind;
    const auto adjustable = adjustableElements(device);
    if (adjustable.empty()) {
        return MicInputLevelOutcome::of(Kind::unsupported);
    }
    const auto before = currentLevel(device);
    if (!before) {
        return MicInputLevelOutcome::of(Kind::unreadable);
    }
    // Clamped before the comparisons, so that they use the value a device can reach.
    target = std::clamp(target, 0.0f, 1.0f);
    // For a target of 0.9 the limit is 0.87: a level of 0.88 stays, 0.85 is raised.
    if (!MicInputLevelPolicy::needsRaise(before, target)) {
        return MicInputLevelOutcome::alreadyHigh(*before);
    }
    bool wrote = false;
    for (std::uint32_t element : MicInputLevelPolicy::elementsToWrite(adjustable)) {
        // setVolume() stands first in the `||`, otherwise the first success would skip the
        // remaining channels.
        wrote = access.setVolume(device, element, target) || wrote;
    }
    const auto after = currentLevel(device);
    // An accepted write is not enough; an absent read-back also fails here, which keeps `*after`
    // below valid.
    if (!wrote || !MicInputLevelPolicy::readsBackAtTarget(after, target)) {
        return MicInputLevelOutcome::refused(before, after);
    }
    return MicInputLevelOutcome::raised(*before, *after);
}

} // namespace marlet
