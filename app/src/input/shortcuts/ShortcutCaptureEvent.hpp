#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace marlet {

// What a press sequence in a shortcut recorder has become so far.
struct ShortcutCaptureEvent {
    enum class Kind {
        holding,       // modifiers are down (in press order), no shortcut finished yet
        finished,      // a key went down, or a lone modifier was released
        modifiersOnly, // several modifiers were held and all released without a key
    };

    Kind kind = Kind::holding;
    std::vector<std::int64_t> modifierKeyCodes; // holding, modifiersOnly
    // The finished shortcut; while holding, the candidate: the lone modifier's own binding, present
    // only when exactly one modifier key is held with exactly its flag.
    std::optional<ShortcutBinding> binding;

    static ShortcutCaptureEvent holding(std::vector<std::int64_t> keyCodes,
                                        std::optional<ShortcutBinding> candidate) {
        return {Kind::holding, std::move(keyCodes), std::move(candidate)};
    }
    static ShortcutCaptureEvent finished(ShortcutBinding binding) {
        return {Kind::finished, {}, std::move(binding)};
    }
    static ShortcutCaptureEvent modifiersOnly(std::vector<std::int64_t> keyCodes) {
        return {Kind::modifiersOnly, std::move(keyCodes), std::nullopt};
    }

    bool operator==(const ShortcutCaptureEvent&) const = default;
};

} // namespace marlet
