#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "input/shortcuts/ShortcutCaptureEvent.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// Why a recorder does not take what it heard.
struct ShortcutRecorderRefusal {
    // `reserved`: the system takes the chord; `editing`: text fields edit with it; `menu`: the
    // applications' menus answer it.
    enum class Kind { conflict, modifiersOnly, needsModifier, reserved, editing, menu };

    Kind kind = Kind::modifiersOnly;
    std::string conflictName;            // the shortcut that already uses the combination, for `conflict`
    std::optional<ShortcutChordUse> use; // what the chord does, for `reserved`, `editing` and `menu`

    ShortcutRecorderRefusal(Kind kind, std::string conflictName = {})
        : kind(kind), conflictName(std::move(conflictName)) {}
    ShortcutRecorderRefusal(Kind kind, ShortcutChordUse use) : kind(kind), use(std::move(use)) {}

    bool operator==(const ShortcutRecorderRefusal&) const = default;
};

// What one opening of a shortcut recorder has heard, whether it refuses it and why, and whether the
// lone modifier held now would be saved when released. It never stores anything: an accepted
// binding goes to the owner.
struct ShortcutRecorderState {
    struct Heard {
        enum class Kind { binding, modifiers };

        Kind kind = Kind::modifiers;
        std::optional<ShortcutBinding> binding;     // binding
        std::vector<std::int64_t> modifierKeyCodes; // modifiers

        bool operator==(const Heard&) const = default;
    };

    std::optional<Heard> heard;
    std::optional<ShortcutRecorderRefusal> refusal;
    bool savesOnRelease = false;

    // The binding to commit, present exactly when the event completes an accepted shortcut. A
    // refusal lasts until the next event.
    std::optional<ShortcutBinding> apply(const ShortcutCaptureEvent& event,
                                         const std::vector<ShortcutConflict>& conflicts);
    // The message line: the refusal, or the promise to save on release.
    std::optional<std::string> message() const;
    // What was heard, in words ("левый Command + правый Option").
    std::optional<std::string> heardText() const;

    bool operator==(const ShortcutRecorderState&) const = default;
};

} // namespace marlet
