#pragma once

#include "platform/desktop/Event.hpp"

namespace marlet::platform {

// What a key-down asks of a text field, by the Mac's standard key bindings: typing, deleting, moving
// the caret (extending the selection with Shift), the edit menu's commands and the keys a field may
// hand on (Return, Tab, Escape). Text fields of the stand-in applications and of the interface read
// keys through it.
struct TextKeyCommand {
    enum class Action {
        none, // not a text key (Control chords, function keys): the field passes it on
        insertText,
        deleteBackward,
        deleteWordBackward,
        deleteForward,
        moveLeft,
        moveRight,
        moveWordLeft,
        moveWordRight,
        moveUp,
        moveDown,
        moveToLineStart, // Command-Left
        moveToLineEnd,   // Command-Right
        moveToStart,     // Command-Up, Home
        moveToEnd,       // Command-Down, End
        selectAll,
        undo,
        redo,
        copy,
        cut,
        paste,
        insertNewline, // Return and keypad Enter
        insertTab,
        cancel, // Escape
    };

    Action action = Action::none;
    bool extend = false; // Shift held: the move extends the selection

    static TextKeyCommand of(const Event& keyDown);
    bool operator==(const TextKeyCommand&) const = default;
};

} // namespace marlet::platform
