#include "platform/desktop/TextKeyCommand.hpp"

#include "platform/desktop/KeyCodes.hpp"

#include <algorithm>
#include <array>

namespace marlet::platform {
namespace {

using Action = TextKeyCommand::Action;
using Binding = TextKeyCommand::Binding;
constexpr std::uint64_t textChordModifiers =
    EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;

// Text a key types into a field: not a control character and not a function key's private code.
bool isTypedText(const std::u16string& units) {
    if (units.empty()) {
        return false;
    }
    char16_t first = units.front();
    return first >= 0x20 && first != 0x7F && !(first >= 0xF700 && first <= 0xF8FF);
}

} // namespace

std::span<const Binding> TextKeyCommand::bindings() {
    namespace Key = KeyCode;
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
        Binding{Key::a, C, Action::moveToBeginningOfParagraph},
        Binding{Key::a, C | S, Action::moveToBeginningOfParagraph},
        Binding{Key::e, C, Action::moveToEndOfParagraph},
        Binding{Key::e, C | S, Action::moveToEndOfParagraph},
        Binding{Key::f, C, Action::moveRight},
        Binding{Key::f, C | S, Action::moveRight},
        Binding{Key::b, C, Action::moveLeft},
        Binding{Key::b, C | S, Action::moveLeft},
        Binding{Key::n, C, Action::moveDown},
        Binding{Key::n, C | S, Action::moveDown},
        Binding{Key::p, C, Action::moveUp},
        Binding{Key::p, C | S, Action::moveUp},
        Binding{Key::v, C, Action::pageDown},
        Binding{Key::v, C | S, Action::pageDown},
        Binding{Key::d, C, Action::deleteForward},
        Binding{Key::h, C, Action::deleteBackward},
        Binding{Key::k, C, Action::deleteToEndOfParagraph},
        Binding{Key::y, C, Action::yank},
        Binding{Key::t, C, Action::transpose},
        Binding{Key::o, C, Action::openLine},

        Binding{Key::a, M, Action::selectAll},
        Binding{Key::z, M, Action::undo},
        Binding{Key::z, M | S, Action::redo},
        Binding{Key::c, M, Action::copy},
        Binding{Key::x, M, Action::cut},
        Binding{Key::v, M, Action::paste},
        // Paste and Match Style: the fields hold plain text, so it is a paste.
        Binding{Key::v, M | S, Action::paste},
        Binding{Key::v, M | O | S, Action::paste},
        Binding{Key::s, M, Action::save},

        Binding{Key::deleteKey, none, Action::deleteBackward},
        Binding{Key::deleteKey, S, Action::deleteBackward},
        Binding{Key::deleteKey, C, Action::deleteBackward},
        Binding{Key::deleteKey, O, Action::deleteWordBackward},
        Binding{Key::deleteKey, O | S, Action::deleteWordBackward},
        Binding{Key::deleteKey, C | O, Action::deleteWordBackward},
        Binding{Key::deleteKey, M, Action::deleteToLineStart},
        Binding{Key::forwardDelete, none, Action::deleteForward},
        Binding{Key::forwardDelete, S, Action::deleteForward},
        Binding{Key::forwardDelete, O, Action::deleteWordForward},
        Binding{Key::forwardDelete, M, Action::deleteToLineEnd},

        Binding{Key::leftArrow, none, Action::moveLeft},
        Binding{Key::leftArrow, S, Action::moveLeft},
        Binding{Key::leftArrow, O, Action::moveWordLeft},
        Binding{Key::leftArrow, O | S, Action::moveWordLeft},
        Binding{Key::leftArrow, M, Action::moveToLineStart},
        Binding{Key::leftArrow, M | S, Action::moveToLineStart},
        Binding{Key::rightArrow, none, Action::moveRight},
        Binding{Key::rightArrow, S, Action::moveRight},
        Binding{Key::rightArrow, O, Action::moveWordRight},
        Binding{Key::rightArrow, O | S, Action::moveWordRight},
        Binding{Key::rightArrow, M, Action::moveToLineEnd},
        Binding{Key::rightArrow, M | S, Action::moveToLineEnd},
        Binding{Key::upArrow, none, Action::moveUp},
        Binding{Key::upArrow, S, Action::moveUp},
        Binding{Key::upArrow, O, Action::moveToParagraphStart},
        Binding{Key::upArrow, O | S, Action::moveToParagraphStart},
        Binding{Key::upArrow, M, Action::moveToStart},
        Binding{Key::upArrow, M | S, Action::moveToStart},
        Binding{Key::downArrow, none, Action::moveDown},
        Binding{Key::downArrow, S, Action::moveDown},
        Binding{Key::downArrow, O, Action::moveToParagraphEnd},
        Binding{Key::downArrow, O | S, Action::moveToParagraphEnd},
        Binding{Key::downArrow, M, Action::moveToEnd},
        Binding{Key::downArrow, M | S, Action::moveToEnd},
        Binding{Key::home, none, Action::moveToStart},
        Binding{Key::home, S, Action::moveToStart},
        Binding{Key::end, none, Action::moveToEnd},
        Binding{Key::end, S, Action::moveToEnd},
        Binding{Key::pageUp, none, Action::pageUp},
        Binding{Key::pageUp, S, Action::pageUp},
        Binding{Key::pageUp, O, Action::pageUp},
        Binding{Key::pageDown, none, Action::pageDown},
        Binding{Key::pageDown, S, Action::pageDown},
        Binding{Key::pageDown, O, Action::pageDown},

        Binding{Key::returnKey, none, Action::insertNewline},
        Binding{Key::returnKey, S, Action::insertNewline},
        Binding{Key::returnKey, O, Action::insertNewline},
        Binding{Key::keypadEnter, none, Action::insertNewline},
        Binding{Key::keypadEnter, S, Action::insertNewline},
        Binding{Key::keypadEnter, O, Action::insertNewline},
        Binding{Key::tab, none, Action::insertTab},
        Binding{Key::tab, O, Action::insertTab},
        Binding{Key::tab, S, Action::insertBacktab},
        Binding{Key::escape, none, Action::cancel},
    };
    return table;
}

Action TextKeyCommand::bound(std::uint16_t keyCode, std::uint64_t flags) {
    const std::uint64_t modifiers = flags & textChordModifiers;
    const auto table = bindings();
    const auto found = std::ranges::find_if(table, [&](const Binding& binding) {
        return binding.keyCode == keyCode && binding.modifiers == modifiers;
    });
    return found == table.end() ? Action::none : found->action;
}

TextKeyCommand TextKeyCommand::of(const Event& keyDown) {
    const bool shift = (keyDown.flags & EventFlags::shift) != 0;
    Action action = bound(keyDown.keyCode(), keyDown.flags);
    if (action == Action::none && (keyDown.flags & (EventFlags::command | EventFlags::control)) == 0 &&
        isTypedText(keyDown.unicode)) {
        action = Action::insertText;
    }
    return {action, shift};
}

} // namespace marlet::platform
