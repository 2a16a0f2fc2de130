/*
 * Sorts a raw event into a click or a key, reading the modifier flags just for keys. A click
 * returns early, so its `key` stays at the default `edit`; `location` stays empty for both.
 */
#include "delivery/NativeLiveTypingObservedInput.hpp"

#include "platform/desktop/KeyCodes.hpp"

namespace marlet {

NativeLiveTypingObservedInput NativeLiveTypingObservedInput::classify(platform::EventType type,
                                                                      std::uint16_t keyCode,
                                                                      std::uint64_t flags) {
    using platform::EventType;
    namespace Code = platform::KeyCode;
    namespace Flags = platform::EventFlags;
    NativeLiveTypingObservedInput input;
    if (type != EventType::keyDown && type != EventType::keyUp) {
        input.click = true;
        // Each type that is neither a key event nor a left button event gets `rightButton`, and
        // counts as down just for `rightMouseDown`.
        input.held =
            type == EventType::leftMouseDown || type == EventType::leftMouseUp ? leftButton : rightButton;
        input.down = type == EventType::leftMouseDown || type == EventType::rightMouseDown;
        return input;
    }
    const bool command = (flags & Flags::command) != 0;
    const bool control = (flags & Flags::control) != 0;
    input.held = keyCode;
    input.down = type == EventType::keyDown;
    input.navigation =
        (command && (keyCode == Code::tab || keyCode == Code::grave || keyCode == Code::space)) ||
        (control && (keyCode == Code::leftArrow || keyCode == Code::rightArrow ||
                     keyCode == Code::downArrow || keyCode == Code::upArrow));
    input.key = NativeLiveTypingEdit::classifyKey(keyCode, command, control, (flags & Flags::option) != 0,
                                                  (flags & Flags::shift) != 0);
    // Needs `key` and `navigation` set first: Command with Tab is a window switch, so it is no
    // shortcut even when classifyKey answers `command`.
    input.shortcut = command && input.key == NativeLiveTypingEdit::Key::command && !input.navigation;
    return input;
}

} // namespace marlet
