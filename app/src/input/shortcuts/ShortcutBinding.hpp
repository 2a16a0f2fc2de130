#pragma once

#include "input/shortcuts/SettingsHotkeyKeycapPresentation.hpp"
#include "input/shortcuts/ShortcutChordUse.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

enum class ShortcutModifierSide { left, right };

struct ShortcutBindingValidation {
    // `reserved`: the system takes the chord; `editing`: text fields edit with it; `menu`: the
    // applications' menus answer it.
    enum class Kind {
        conflict,
        valid,
        needsPrimaryKey,
        needsCommandControlOrOption,
        reserved,
        editing,
        menu
    };

    Kind kind = Kind::valid;
    std::string conflictName;            // the shortcut that already uses the keys, for `conflict`
    std::optional<ShortcutChordUse> use; // what the chord does, for `reserved`, `editing` and `menu`

    ShortcutBindingValidation(Kind kind, std::string conflictName = {})
        : kind(kind), conflictName(std::move(conflictName)) {}
    explicit ShortcutBindingValidation(ShortcutChordUse use);

    bool operator==(const ShortcutBindingValidation&) const = default;
};

struct ShortcutConflict;

// One global shortcut: a lone modifier key pressed and released by itself, or a key with modifiers.
// Flags are the device-independent modifier bits of key events.
struct ShortcutBinding {
    enum class Kind { modifierOnly, key };

    static constexpr std::uint64_t shiftFlag = platform::EventFlags::shift;
    static constexpr std::uint64_t controlFlag = platform::EventFlags::control;
    static constexpr std::uint64_t optionFlag = platform::EventFlags::option;
    static constexpr std::uint64_t commandFlag = platform::EventFlags::command;
    static constexpr std::uint64_t fnFlag = platform::EventFlags::secondaryFn;
    // 0x1E0000: Shift, Control, Option and Command.
    static constexpr std::uint64_t fourModifierMask = shiftFlag | controlFlag | optionFlag | commandFlag;
    // 0x9E0000: Caps Lock and the device-dependent side bits never take part.
    static constexpr std::uint64_t relevantModifierMask = fourModifierMask | fnFlag;

    std::int64_t keyCode = 0;
    std::uint64_t modifiersRawValue = 0;
    Kind kind = Kind::key;
    // What the key typed when it was recorded; names keys the built-in tables do not know.
    std::optional<std::string> capturedKeyLabel;

    // The captured label takes no part.
    bool operator==(const ShortcutBinding& other) const {
        return keyCode == other.keyCode && modifiersRawValue == other.modifiersRawValue && kind == other.kind;
    }

    // Masks the modifiers; trims the label and drops it when nothing is left.
    static ShortcutBinding make(std::int64_t keyCode, std::uint64_t modifiers, Kind kind,
                                std::optional<std::string> capturedKeyLabel);
    // The lone-modifier binding of a modifier key; none for other codes, Caps Lock included.
    static std::optional<ShortcutBinding> modifierOnly(std::int64_t keyCode);
    static std::optional<std::uint64_t> modifierFlag(std::int64_t keyCode);
    static std::optional<ShortcutModifierSide> modifierSide(std::int64_t keyCode);

    bool isModifierOnly() const { return kind == Kind::modifierOnly; }
    // A key event: exact modifiers, extra held ones fail. A lone modifier never matches a key event.
    bool matches(std::int64_t eventKeyCode, std::uint64_t flags) const;
    // A flags-changed event of a lone modifier's own key: whether it is now pressed. No answer for a
    // key binding or another key.
    std::optional<bool> isModifierDown(std::int64_t eventKeyCode, std::uint64_t flags) const;

    // Judged on the platform's enabled layouts (ShortcutChordUse::enabledLayouts).
    ShortcutBindingValidation validate(const std::vector<ShortcutConflict>& against) const;
    ShortcutBindingValidation validate(const std::vector<ShortcutConflict>& against,
                                       const std::vector<platform::ChordLayout>& layouts) const;
    // What a recorder can make: no modifier bits but the relevant ones, the key code of a key the
    // keyboard has (a modifier key for a lone modifier). A stored binding may be damaged; a recorded
    // one never is.
    bool isWellFormed() const;

    // The modifiers shown: without the Fn bit the system sets by itself on F-keys and navigation keys.
    std::uint64_t displayModifiers() const;
    // Always in the order ⌃ ⌥ ⇧ ⌘ 🌐, without separators.
    static std::string modifierGlyphs(std::uint64_t flags);
    std::string keyName() const;
    // The short label for the person ("правый ⌘", "⌃⌥ D").
    std::string keyLabel() const;
    // The label of log lines, never localised ("right ⌘", "⌘⇧K").
    std::string logDescription() const;

    // Texts and keycap of an optional shortcut for the views; no binding means no shortcut.
    static SettingsHotkeyKeycapPresentation keycap(const std::optional<ShortcutBinding>& binding);
    static std::string label(const std::optional<ShortcutBinding>& binding);
    // In words: "правый Command", "Option + Control + D".
    static std::string displayLabel(const std::optional<ShortcutBinding>& binding);

    // The stored form; decoding takes the value as stored (neither masks nor trims).
    platform::Json toJson() const;
    static std::optional<ShortcutBinding> fromJson(const platform::Json& json);
};

// A shortcut a candidate must not take again, with the name the refusal shows.
struct ShortcutConflict {
    ShortcutBinding binding;
    std::string name;
};

} // namespace marlet
