#include "clipboard/ClipboardPopupKeyboard.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/KeyLayoutTable.hpp"

namespace marlet {

ClipboardPopupKeyboard::Decision ClipboardPopupKeyboard::decide(std::uint16_t keyCode, bool shown,
                                                                bool modifier, bool autorepeat, bool own) {
    using Kind = Decision::Kind;
    if (own) {
        return {Kind::pass};
    }
    if (autorepeat && held.contains(keyCode)) {
        if (!shown || modifier) {
            return {Kind::consume};
        }
        if (keyCode == platform::KeyCode::downArrow || keyCode == platform::KeyCode::upArrow) {
            return {Kind::move, keyCode == platform::KeyCode::downArrow ? 1 : -1};
        }
        return {Kind::consume};
    }
    if (!autorepeat) {
        held.erase(keyCode);
    }
    if (!shown) {
        return {Kind::pass};
    }
    if (modifier) {
        return {Kind::dismiss};
    }
    if (keyCode == platform::KeyCode::downArrow || keyCode == platform::KeyCode::upArrow ||
        keyCode == platform::KeyCode::returnKey || keyCode == platform::KeyCode::keypadEnter) {
        if (autorepeat) {
            return {Kind::dismiss};
        }
        held.insert(keyCode);
        if (keyCode == platform::KeyCode::returnKey || keyCode == platform::KeyCode::keypadEnter) {
            return {Kind::activate};
        }
        return {Kind::move, keyCode == platform::KeyCode::downArrow ? 1 : -1};
    }
    if (keyCode == platform::KeyCode::escape) {
        held.insert(keyCode);
        return {autorepeat ? Kind::consume : Kind::close};
    }
    if (auto value = platform::layouts::digitOf(keyCode)) {
        if (autorepeat) {
            return {Kind::dismiss};
        }
        held.insert(keyCode);
        return {Kind::select, *value};
    }
    return {Kind::dismiss};
}

} // namespace marlet
