#pragma once

#include "platform/desktop/InputSource.hpp"
#include "platform/desktop/KeyLayout.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class InputSources;

// The keys a chord is read with. A field's key bindings, a menu's key equivalents and Marlet's own
// chords answer the character the person's layout types, not the key: on Dvorak ⌘C is the key that
// types "c" there, on AZERTY ⌃A the one left of Z. A chord of Command or Control is the character its
// key types with no modifier but Shift, whatever Option makes of it: ⌥⌘Z is the key that types "z",
// ⌃⌥V the key that types "v". A layout of another script (Russian, Greek, Arabic) reads those chords
// with the keys of the person's ASCII-capable layout, as the system's layouts carry that one's
// letters on their Command and Control levels.
class ChordKeys {
public:
    ChordKeys(std::shared_ptr<const KeyLayout> typing, std::shared_ptr<const KeyLayout> asciiCapable);

    // As the person types now: with the given sources, or the current desktop's.
    static ChordKeys current(const InputSources& sources);
    static ChordKeys current();
    // As the person would type once `source` (an enabled keyboard layout) is selected.
    static ChordKeys selecting(const InputSources& sources, const InputSource& source);

    // The selected layout first, then every other enabled one the person may switch to.
    static std::vector<struct ChordLayout> enabled(const InputSources& sources);

    // The character a key-down with these flags stands for in a chord: the key's text at the chord's
    // Shift level (with Option alone, at its Option level: what the key types), a dead key's spacing
    // accent, lower-cased. Empty for a key that types no character (Return, the arrows, the function
    // keys) and for a key the layout does not have.
    std::string character(std::uint16_t keyCode, std::uint64_t flags) const;
    // Whether a key-down is the chord of `character` (lower-case for a letter) with `modifiers`: the
    // key types the character here, and the key-down holds exactly the chord's Control, Option and
    // Command, and for a letter its Shift too; a sign's character says the Shift itself (⌘? is ⌘⇧/ on
    // a U.S. keyboard, ⌘⇧, on AZERTY).
    bool answers(std::uint16_t keyCode, std::uint64_t flags, std::string_view character,
                 std::uint64_t modifiers) const;
    // The key whose chord with exactly `modifiers` is that of `character`, among the keys a keyboard
    // sends: what a program presses to mean it here. None when no key types it.
    std::optional<std::uint16_t> keyFor(std::string_view character, std::uint64_t modifiers) const;

private:
    std::shared_ptr<const KeyLayout> typing_;
    std::shared_ptr<const KeyLayout> asciiCapable_;
};

// One enabled keyboard layout and how its chords are read.
struct ChordLayout {
    InputSource source;
    ChordKeys keys;
    bool selected = false;
};

} // namespace marlet::platform
