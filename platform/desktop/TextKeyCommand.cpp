#include "platform/desktop/TextKeyCommand.hpp"

#include "platform/desktop/KeyCodes.hpp"

namespace marlet::platform {
namespace {

using Action = TextKeyCommand::Action;

// Text a key types into a field: not a control character and not a function key's private code.
bool isTypedText(const std::u16string& units) {
    if (units.empty()) {
        return false;
    }
    char16_t first = units.front();
    return first >= 0x20 && first != 0x7F && !(first >= 0xF700 && first <= 0xF8FF);
}

Action commandChord(std::uint16_t keyCode, bool shift) {
    switch (keyCode) {
    case KeyCode::a:
        return Action::selectAll;
    case KeyCode::z:
        return shift ? Action::redo : Action::undo;
    case KeyCode::c:
        return Action::copy;
    case KeyCode::x:
        return Action::cut;
    case KeyCode::v:
        return Action::paste;
    case KeyCode::leftArrow:
        return Action::moveToLineStart;
    case KeyCode::rightArrow:
        return Action::moveToLineEnd;
    case KeyCode::upArrow:
        return Action::moveToStart;
    case KeyCode::downArrow:
        return Action::moveToEnd;
    default:
        return Action::none;
    }
}

Action plainKey(std::uint16_t keyCode, bool option) {
    switch (keyCode) {
    case KeyCode::deleteKey:
        return option ? Action::deleteWordBackward : Action::deleteBackward;
    case KeyCode::forwardDelete:
        return Action::deleteForward;
    case KeyCode::leftArrow:
        return option ? Action::moveWordLeft : Action::moveLeft;
    case KeyCode::rightArrow:
        return option ? Action::moveWordRight : Action::moveRight;
    case KeyCode::upArrow:
        return Action::moveUp;
    case KeyCode::downArrow:
        return Action::moveDown;
    case KeyCode::home:
        return Action::moveToStart;
    case KeyCode::end:
        return Action::moveToEnd;
    case KeyCode::returnKey:
    case KeyCode::keypadEnter:
        return Action::insertNewline;
    case KeyCode::tab:
        return Action::insertTab;
    case KeyCode::escape:
        return Action::cancel;
    default:
        return Action::none;
    }
}

} // namespace

TextKeyCommand TextKeyCommand::of(const Event& keyDown) {
    const bool shift = (keyDown.flags & EventFlags::shift) != 0;
    if ((keyDown.flags & EventFlags::command) != 0) {
        return {commandChord(keyDown.keyCode(), shift), shift};
    }
    if ((keyDown.flags & EventFlags::control) != 0) {
        return {};
    }
    Action action = plainKey(keyDown.keyCode(), (keyDown.flags & EventFlags::option) != 0);
    if (action == Action::none && isTypedText(keyDown.unicode)) {
        action = Action::insertText;
    }
    return {action, shift};
}

} // namespace marlet::platform
