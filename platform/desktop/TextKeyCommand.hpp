#pragma once

#include "platform/desktop/Event.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace marlet::platform {

class ChordKeys;

// What a key-down asks of a text field, by the Mac's standard key bindings: typing, deleting, moving
// the caret (extending the selection with Shift), the Control-letter bindings (a paragraph's edges, a
// kill to its end and the yank that brings it back, transposing, opening a line, centring the
// selection), the edit menu's commands, the document's Save and the keys a field may hand on (Return,
// Tab, Escape). A chord of a character key answers the character the person's layout types (⌘C is
// the key that types "c"), the other keys answer by their key. Text fields of the stand-in
// applications and of the interface read keys through it; the shortcut recorder refuses the chords
// it binds.
struct TextKeyCommand {
    enum class Action {
        none, // not a text key (function keys, chords the table does not bind): the field passes it on
        insertText,
        deleteBackward,
        deleteWordBackward,
        deleteToLineStart, // Command-Delete
        deleteForward,
        deleteWordForward,
        deleteToLineEnd, // Command-Forward-Delete
        moveLeft,
        moveRight,
        moveWordLeft,
        moveWordRight,
        moveUp,
        moveDown,
        moveToParagraphStart,         // Option-Up: from a paragraph's start on to the one before's
        moveToParagraphEnd,           // Option-Down: from a paragraph's end on to the next one's
        moveToBeginningOfParagraph,   // Control-A: to the paragraph's start, staying there at it
        moveToEndOfParagraph,         // Control-E
        deleteToEndOfParagraph,       // Control-K: into the field's kill buffer; at the end, the line feed
        yank,                         // Control-Y: the kill buffer, in place of the selection
        transpose,                    // Control-T
        openLine,                     // Control-O: a line feed after the caret, in a field of lines
        centerSelectionInVisibleArea, // Control-L: scrolls the selection into the middle of the view
        moveToLineStart,              // Command-Left
        moveToLineEnd,                // Command-Right
        moveToStart,                  // Command-Up, Home
        moveToEnd,                    // Command-Down, End
        pageUp,
        pageDown,
        selectAll,
        undo,
        redo,
        copy,
        cut,
        paste,
        save,          // the document's, which a field hands on
        insertNewline, // Return and keypad Enter
        insertTab,
        insertBacktab, // Shift-Tab: the field hands it on, focus goes back
        cancel,        // Escape, Command-period
    };

    // A chord a field answers: the key with exactly these of Shift, Control, Option and Command, or
    // the chord of the character (lower-case), as ChordKeys::answers reads it.
    struct Binding {
        std::uint16_t keyCode = 0;    // when no character is given
        std::string_view character{}; // as ChordKeys reads the chord
        std::uint64_t modifiers = 0;
        Action action = Action::none;
    };

    Action action = Action::none;
    bool extend = false; // Shift held: the move extends the selection

    // Every chord a field answers, the one table of its keys; typed text comes on top of it.
    static std::span<const Binding> bindings();
    // The table's action for a key with these flags, read with these keys: Fn, Caps Lock and the
    // device bits take no part, as for the field. None when the table has no such chord.
    static Action bound(std::uint16_t keyCode, std::uint64_t flags, const ChordKeys& keys);
    static TextKeyCommand of(const Event& keyDown, const ChordKeys& keys);
    bool operator==(const TextKeyCommand&) const = default;
};

} // namespace marlet::platform
