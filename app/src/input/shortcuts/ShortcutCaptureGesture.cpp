/*
 * Follows one press sequence from the first key down to the last modifier up and reports what it
 * has become. A key press finishes a shortcut at once, while modifiers alone are judged only when
 * all of them are up, from the `shape` remembered at the last modifier press. `modifiersDown`
 * tells presses from releases, and `keyDown` mutes modifier changes around a held key. Events must
 * arrive in the order they happened, because each is read against the state the earlier ones left.
 */
#include "input/shortcuts/ShortcutCaptureGesture.hpp"

#include <algorithm>

namespace marlet {

namespace {
bool hasCommand(std::uint64_t flags) {
    return (flags & ShortcutBinding::commandFlag) != 0;
}
} // namespace

std::optional<ShortcutCaptureEvent> ShortcutCaptureGesture::handleKeyDown(std::int64_t keyCode,
                                                                          std::uint64_t modifiers,
                                                                          std::optional<std::string> label,
                                                                          bool isRepeat) {
    // Set even for a repeat, so that letting go of the modifiers afterwards reports nothing:
    // Control down, D down, D up, Control up finishes once, at D.
    shape = {Shape::Kind::key, std::nullopt, {}};
    // macOS may send no key-up for a key released while Command is held. A code kept here would
    // then stay set and mute the modifier changes that follow.
    keyDown = hasCommand(modifiers) ? std::nullopt : std::optional(keyCode);
    if (isRepeat) {
        return std::nullopt;
    }
    return ShortcutCaptureEvent::finished(
        ShortcutBinding::make(keyCode, modifiers & ShortcutBinding::relevantModifierMask,
                              ShortcutBinding::Kind::key, std::move(label)));
}

void ShortcutCaptureGesture::handleKeyUp(std::int64_t keyCode) {
    // With two keys held only the later one is remembered, so releasing the earlier one changes
    // nothing.
    if (keyDown == keyCode) {
        keyDown.reset();
    }
}

std::optional<ShortcutCaptureEvent> ShortcutCaptureGesture::handleFlagsChanged(std::int64_t keyCode,
                                                                               std::uint64_t modifiers) {
    const auto flag = ShortcutBinding::modifierFlag(keyCode);
    if (!flag) {
        return std::nullopt;
    }
    const std::uint64_t held = modifiers & ShortcutBinding::relevantModifierMask;
    const bool wasDown = std::ranges::find(modifiersDown, keyCode) != modifiersDown.end();
    // Both keys of one modifier may be held: the flag stays set when one goes up, so only wasDown
    // tells that key's release.
    std::erase_if(modifiersDown, [&](std::int64_t code) {
        // Besides the key of this event, this drops keys whose flag is gone, which were released
        // without an event reaching the gesture.
        auto codeFlag = ShortcutBinding::modifierFlag(code);
        return code == keyCode || !codeFlag || (held & *codeFlag) == 0;
    });
    const bool pressed = (held & *flag) != 0 && !wasDown;
    if (pressed) {
        modifiersDown.push_back(keyCode);
    }
    if (keyDown) { // modifiers around a held key make no shortcut
        // Command ends the muting from the next event on; this one still reports nothing.
        if (hasCommand(held)) {
            keyDown.reset();
        }
        return std::nullopt;
    }
    // Must come before the `pressed` test, since the event that brings the flags to zero is a
    // release.
    if (held == 0) {
        std::optional<ShortcutCaptureEvent> event;
        if (shape.kind == Shape::Kind::oneModifier) {
            event = ShortcutCaptureEvent::finished(*shape.binding);
        } else if (shape.kind == Shape::Kind::severalModifiers) {
            event = ShortcutCaptureEvent::modifiersOnly(shape.modifierKeyCodes);
        }
        shape = {};
        return event;
    }
    // A partial release keeps the shape: after Control and Option, letting go of Option and then
    // Control still reports both codes.
    if (!pressed) {
        return std::nullopt;
    }
    // Both tests are needed: a modifier already down before the gesture began is in `held` but not
    // in the list, so 54 with Command and Shift set is no lone modifier.
    if (modifiersDown == std::vector{keyCode} && held == *flag) {
        auto binding =
            ShortcutBinding::make(keyCode, *flag, ShortcutBinding::Kind::modifierOnly, std::nullopt);
        shape = {Shape::Kind::oneModifier, binding, {}};
        return ShortcutCaptureEvent::holding(modifiersDown, binding);
    }
    shape = {Shape::Kind::severalModifiers, std::nullopt, modifiersDown};
    return ShortcutCaptureEvent::holding(modifiersDown, std::nullopt);
}

} // namespace marlet
