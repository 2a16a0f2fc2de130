/*
 * Turns a key-down into an editing action through one constant table of chords, with typed text as
 * the fallback. of() asks bound() first, which reduces the flags to four modifiers and takes the
 * first binding that matches. Only when none does, and neither Command nor Control is held, can
 * the event's characters count as text. Bindings are of two kinds, by key code or by character,
 * told apart by whether the character is empty. Shift also travels separately as the extend flag,
 * so a move and its selecting form share one action.
 */
#include "platform/desktop/TextKeyCommand.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"

#include <algorithm>
#include <array>

namespace marlet::platform {
namespace {

using Action = TextKeyCommand::Action;
using Binding = TextKeyCommand::Binding;
// Key bindings are compared for equality with these bits, so a flag outside the four has to be
// masked off first or it would stop every such match.
constexpr std::uint64_t textChordModifiers =
    EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;

// Text a key types into a field: not a control character and not a function key's private code.
bool isTypedText(const std::u16string& units) {
    // A key-down can carry no characters at all, and front() on an empty string is undefined.
    if (units.empty()) {
        return false;
    }
    // Only the first unit is judged. "a" (0x61) and the space (0x20) pass; a line feed (0x0A) and
    // delete (0x7F) do not, nor do the codes from 0xF700 on that AppKit gives to arrows and
    // function keys.
    char16_t first = units.front();
    return first >= 0x20 && first != 0x7F && !(first >= 0xF700 && first <= 0xF8FF);
}

// The empty character is what makes bound() compare the key code.
constexpr Binding key(std::uint16_t keyCode, std::uint64_t modifiers, Action action) {
    return Binding{keyCode, {}, modifiers, action};
}

// The key code 0 is only a filler and is not compared when a character is given. It is also the
// code of a real key on the Mac, so the two kinds of binding cannot be told apart by it.
constexpr Binding typed(std::string_view character, std::uint64_t modifiers, Action action) {
    return Binding{0, character, modifiers, action};
}

} // namespace

// Key entries match their modifiers exactly, so each combination needs an entry of its own: Home
// is listed plain and with Shift, and with Option it stays unbound. A move that should extend the
// selection therefore needs its Shift entry here, although the action is the same.
std::span<const Binding> TextKeyCommand::bindings() {
    namespace Key = KeyCode;
    // Means that none of the four modifiers is held, not that they are ignored: plain Tab matches
    // insertTab, and Shift-Tab reaches its own entry, insertBacktab.
    constexpr std::uint64_t none = 0;
    constexpr std::uint64_t S = EventFlags::shift;
    constexpr std::uint64_t C = EventFlags::control;
    constexpr std::uint64_t O = EventFlags::option;
    constexpr std::uint64_t M = EventFlags::command;

    // The standard key bindings the fields carry out. Control with the arrows is left out: the system
    // takes those chords for its spaces and Mission Control before any field sees them.
    static constexpr std::array table{
        // The Control-letter bindings every text field of the Mac answers, as Apple's "Mac keyboard
        // shortcuts" page lists them; the yank (Control-Y) and Page Down (Control-V) are the standard
        // key bindings' too. With Shift the moves extend the selection.
        typed("a", C, Action::moveToBeginningOfParagraph),
        typed("a", C | S, Action::moveToBeginningOfParagraph),
        typed("e", C, Action::moveToEndOfParagraph),
        typed("e", C | S, Action::moveToEndOfParagraph),
        typed("f", C, Action::moveRight),
        typed("f", C | S, Action::moveRight),
        typed("b", C, Action::moveLeft),
        typed("b", C | S, Action::moveLeft),
        typed("n", C, Action::moveDown),
        typed("n", C | S, Action::moveDown),
        typed("p", C, Action::moveUp),
        typed("p", C | S, Action::moveUp),
        typed("v", C, Action::pageDown),
        typed("v", C | S, Action::pageDown),
        typed("d", C, Action::deleteForward),
        typed("h", C, Action::deleteBackward),
        typed("k", C, Action::deleteToEndOfParagraph),
        typed("y", C, Action::yank),
        typed("t", C, Action::transpose),
        typed("o", C, Action::openLine),
        typed("l", C, Action::centerSelectionInVisibleArea),

        typed("a", M, Action::selectAll),
        typed("z", M, Action::undo),
        typed("z", M | S, Action::redo),
        typed("c", M, Action::copy),
        typed("x", M, Action::cut),
        typed("v", M, Action::paste),
        // Paste and Match Style: the fields hold plain text, so it is a paste.
        typed("v", M | S, Action::paste),
        typed("v", M | O | S, Action::paste),
        typed("s", M, Action::save),

        key(Key::deleteKey, none, Action::deleteBackward),
        key(Key::deleteKey, S, Action::deleteBackward),
        key(Key::deleteKey, C, Action::deleteBackward),
        key(Key::deleteKey, O, Action::deleteWordBackward),
        key(Key::deleteKey, O | S, Action::deleteWordBackward),
        key(Key::deleteKey, C | O, Action::deleteWordBackward),
        key(Key::deleteKey, M, Action::deleteToLineStart),
        key(Key::forwardDelete, none, Action::deleteForward),
        key(Key::forwardDelete, S, Action::deleteForward),
        key(Key::forwardDelete, O, Action::deleteWordForward),
        key(Key::forwardDelete, M, Action::deleteToLineEnd),

        key(Key::leftArrow, none, Action::moveLeft),
        key(Key::leftArrow, S, Action::moveLeft),
        key(Key::leftArrow, O, Action::moveWordLeft),
        key(Key::leftArrow, O | S, Action::moveWordLeft),
        key(Key::leftArrow, M, Action::moveToLineStart),
        key(Key::leftArrow, M | S, Action::moveToLineStart),
        key(Key::rightArrow, none, Action::moveRight),
        key(Key::rightArrow, S, Action::moveRight),
        key(Key::rightArrow, O, Action::moveWordRight),
        key(Key::rightArrow, O | S, Action::moveWordRight),
        key(Key::rightArrow, M, Action::moveToLineEnd),
        key(Key::rightArrow, M | S, Action::moveToLineEnd),
        key(Key::upArrow, none, Action::moveUp),
        key(Key::upArrow, S, Action::moveUp),
        key(Key::upArrow, O, Action::moveToParagraphStart),
        key(Key::upArrow, O | S, Action::moveToParagraphStart),
        key(Key::upArrow, M, Action::moveToStart),
        key(Key::upArrow, M | S, Action::moveToStart),
        key(Key::downArrow, none, Action::moveDown),
        key(Key::downArrow, S, Action::moveDown),
        key(Key::downArrow, O, Action::moveToParagraphEnd),
        key(Key::downArrow, O | S, Action::moveToParagraphEnd),
        key(Key::downArrow, M, Action::moveToEnd),
        key(Key::downArrow, M | S, Action::moveToEnd),
        key(Key::home, none, Action::moveToStart),
        key(Key::home, S, Action::moveToStart),
        key(Key::end, none, Action::moveToEnd),
        key(Key::end, S, Action::moveToEnd),
        key(Key::pageUp, none, Action::pageUp),
        key(Key::pageUp, S, Action::pageUp),
        key(Key::pageUp, O, Action::pageUp),
        key(Key::pageDown, none, Action::pageDown),
        key(Key::pageDown, S, Action::pageDown),
        key(Key::pageDown, O, Action::pageDown),

        key(Key::returnKey, none, Action::insertNewline),
        key(Key::returnKey, S, Action::insertNewline),
        key(Key::returnKey, O, Action::insertNewline),
        key(Key::keypadEnter, none, Action::insertNewline),
        key(Key::keypadEnter, S, Action::insertNewline),
        key(Key::keypadEnter, O, Action::insertNewline),
        key(Key::tab, none, Action::insertTab),
        key(Key::tab, O, Action::insertTab),
        key(Key::tab, S, Action::insertBacktab),
        key(Key::escape, none, Action::cancel),
        typed(".", M, Action::cancel),
    };
    // The table is static, so the span stays valid after the return.
    return table;
}

Action TextKeyCommand::bound(std::uint16_t keyCode, std::uint64_t flags, const ChordKeys& keys) {
    // Left Arrow with Shift and Caps Lock is reduced to Shift alone and finds the shifted moveLeft
    // entry.
    const std::uint64_t modifiers = flags & textChordModifiers;
    const auto table = bindings();
    // The first match wins, so the table's order decides if two entries answer the same chord. A
    // character entry hands both the pressed and the bound modifiers to ChordKeys and leaves the
    // comparison to it, because the key that types a character depends on the layout.
    const auto found = std::ranges::find_if(table, [&](const Binding& binding) {
        return binding.character.empty()
                   ? binding.keyCode == keyCode && binding.modifiers == modifiers
                   : keys.answers(keyCode, modifiers, binding.character, binding.modifiers);
    });
    // An unbound chord ends at table.end(), which must not be dereferenced.
    return found == table.end() ? Action::none : found->action;
}

TextKeyCommand TextKeyCommand::of(const Event& keyDown, const ChordKeys& keys) {
    // Recorded whatever the action turns out to be: typing a capital with Shift gives insertText
    // with extend true, so extend has to be read together with the action.
    const bool shift = (keyDown.flags & EventFlags::shift) != 0;
    Action action = bound(keyDown.keyCode(), keyDown.flags, keys);
    // Shift and Option do not bar typing, since layouts use them to reach further characters. An
    // unbound Command or Control chord stays none even when the event carries a letter, so it is
    // passed on and not typed into the field.
    if (action == Action::none && (keyDown.flags & (EventFlags::command | EventFlags::control)) == 0 &&
        isTypedText(keyDown.unicode)) {
        action = Action::insertText;
    }
    return {action, shift};
}

} // namespace marlet::platform
