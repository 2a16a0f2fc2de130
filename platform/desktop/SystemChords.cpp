#include "platform/desktop/SystemChords.hpp"

#include "platform/desktop/KeyCodes.hpp"

#include <algorithm>
#include <array>

namespace marlet::platform::SystemChords {
namespace {

constexpr std::uint64_t systemChordModifiers =
    EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;

} // namespace

std::span<const Chord> all() {
    namespace Key = KeyCode;
    constexpr std::uint64_t S = EventFlags::shift;
    constexpr std::uint64_t C = EventFlags::control;
    constexpr std::uint64_t O = EventFlags::option;
    constexpr std::uint64_t M = EventFlags::command;

    constexpr std::uint16_t keyQ = 12, keyW = 13, keyH = 4, keyM = 46, key3 = 20, key4 = 21, key5 = 23;

    static constexpr std::array chords{
        Chord{Key::tab, M},        // next application
        Chord{Key::tab, M | S},    // previous application
        Chord{Key::grave, M},      // next window
        Chord{Key::grave, M | S},  // previous window
        Chord{Key::space, M},      // Spotlight
        Chord{Key::space, M | O},  // the Finder's search window
        Chord{Key::space, C},      // previous input source
        Chord{Key::space, C | M},  // Character Viewer
        Chord{Key::leftArrow, C},  // the space to the left
        Chord{Key::rightArrow, C}, // the space to the right
        Chord{Key::upArrow, C},    // Mission Control
        Chord{Key::downArrow, C},  // the application's windows
        Chord{key3, M | S},        // picture of the screen
        Chord{key3, C | M | S},    // ... to the clipboard
        Chord{key4, M | S},        // picture of an area
        Chord{key4, C | M | S},    // ... to the clipboard
        Chord{key5, M | S},        // screenshot and recording options
        Chord{Key::escape, M | O}, // Force Quit
        Chord{keyQ, C | M},        // lock screen
        Chord{keyQ, M},            // quit
        Chord{keyW, M},            // close the window
        Chord{keyH, M},            // hide
        Chord{keyH, M | O},        // hide the others
        Chord{keyM, M},            // minimise
    };
    return chords;
}

bool answers(std::uint16_t keyCode, std::uint64_t flags) {
    const std::uint64_t modifiers = flags & systemChordModifiers;
    return std::ranges::any_of(
        all(), [&](const Chord& chord) { return chord.keyCode == keyCode && chord.modifiers == modifiers; });
}

} // namespace marlet::platform::SystemChords
