/*
 * Translates key-downs into the characters that chords are named by, using the layout being typed
 * with and an ASCII-capable one beside it. The factory functions choose that pair from the input
 * sources; character does the translation, answers compares a key-down with a chord, and keyFor
 * searches for a key by trying answers on each key code.
 */
#include "platform/desktop/ChordKeys.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/KeyLayoutTable.hpp"
#include "platform/foundation/Text.hpp"

#include <utility>

namespace marlet::platform {

// Without a typing layout the ASCII-capable one serves as both. The fallback copies the pointer
// before the second initialiser moves it, which relies on typing_ being declared first in the
// class.
ChordKeys::ChordKeys(std::shared_ptr<const KeyLayout> typing, std::shared_ptr<const KeyLayout> asciiCapable)
    : typing_(typing ? std::move(typing) : asciiCapable), asciiCapable_(std::move(asciiCapable)) {}

ChordKeys ChordKeys::current(const InputSources& sources) {
    return ChordKeys(sources.currentKeyLayout(), sources.currentASCIICapableKeyboardLayout().layout);
}

ChordKeys ChordKeys::current() {
    return current(Desktop::current().inputSources());
}

ChordKeys ChordKeys::selecting(const InputSources& sources, const InputSource& source) {
    // Selecting a layout of another script leaves the person's ASCII-capable one as it is.
    const bool ascii = source.layout && source.layout->isASCIICapable();
    return ChordKeys(source.layout,
                     ascii ? source.layout : sources.currentASCIICapableKeyboardLayout().layout);
}

// The selected source is listed first whatever its type; the others must be selectable keyboard
// layouts with layout data. Comparing ids keeps the selected one from appearing twice.
std::vector<ChordLayout> ChordKeys::enabled(const InputSources& sources) {
    const InputSource selected = sources.currentKeyboardSource();
    std::vector<ChordLayout> layouts{{selected, current(sources), true}};
    for (const InputSource& source : sources.list(false)) {
        if (source.type == InputSourceType::keyboardLayout && source.layout && source.selectCapable &&
            source.id != selected.id) {
            layouts.push_back({source, selecting(sources, source), false});
        }
    }
    return layouts;
}

std::string ChordKeys::character(std::uint16_t keyCode, std::uint64_t flags) const {
    const bool commandOrControl = (flags & (EventFlags::command | EventFlags::control)) != 0;
    const KeyLayout* layout =
        commandOrControl && !typing_->isASCIICapable() ? asciiCapable_.get() : typing_.get();
    if (!layout) {
        return {};
    }
    std::uint32_t state = 0;
    state |= (flags & EventFlags::command) ? KeyLayout::commandState : 0;
    state |= (flags & EventFlags::shift) ? KeyLayout::shiftState : 0;
    // Option counts only without Command and Control, so ⌥⌘Z is translated as ⌘Z and gives "z".
    state |= (flags & EventFlags::option) && !commandOrControl ? KeyLayout::optionState : 0;
    std::uint32_t deadKey = 0;
    std::string text = layout->translate(keyCode, state, deadKey);
    // A dead key waits for a second key, so a space is sent after it to obtain the accent as a
    // character of its own.
    if (deadKey != 0) {
        text = layout->translate(KeyCode::space, 0, deadKey);
    }
    const auto points = Text::codePoints(text);
    // Control characters are no chord characters: Return, for example, gives 0x0D, which is below
    // 0x20.
    if (points.empty() || points.front() < 0x20 || points.front() == 0x7F) {
        return {};
    }
    return Text::lowercased(text);
}

// Shift is compared for letters only. On a U.S. keyboard ⌘⇧/ answers "?" with Command: Shift is
// left out of the comparison, and the key's text with Shift is already "?". The given character
// must be lower-case, because the key's text is.
bool ChordKeys::answers(std::uint16_t keyCode, std::uint64_t flags, std::string_view character,
                        std::uint64_t modifiers) const {
    const auto points = Text::codePoints(character);
    const bool letter = points.size() == 1 && Text::isLetter(points.front());
    const std::uint64_t compared =
        EventFlags::control | EventFlags::option | EventFlags::command | (letter ? EventFlags::shift : 0);
    return (flags & compared) == (modifiers & compared) && !character.empty() &&
           this->character(keyCode, flags) == character;
}

// The modifiers serve as the key-down's flags too, so a sign typed with Shift needs Shift among
// them: on a U.S. keyboard "?" is found with Command and Shift, but not with Command alone. The
// first matching key code wins.
std::optional<std::uint16_t> ChordKeys::keyFor(std::string_view character, std::uint64_t modifiers) const {
    for (std::uint16_t keyCode : layouts::keyCodes()) {
        if (answers(keyCode, modifiers, character, modifiers)) {
            return keyCode;
        }
    }
    return std::nullopt;
}

} // namespace marlet::platform
