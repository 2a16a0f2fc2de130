/*
 * Sorts the key events of an open recorder into cancelling, clearing and recording. Escape and the
 * delete keys are looked at first and never reach the gesture when they act as commands; the other
 * events go through `gesture`, and what it returns goes to `onEvent`. Flags are masked before any
 * decision, so Caps Lock does not change the outcome.
 */
#include "input/shortcuts/ShortcutCaptureNSView.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"

#include <optional>
#include <string>

namespace marlet {

namespace {

namespace KeyCode = platform::KeyCode;

// The four modifiers and Fn; Caps Lock, the numeric pad and side bits are dropped.
std::uint64_t recorderModifiers(const platform::Event& event) {
    return event.flags & ShortcutBinding::relevantModifierMask;
}

// What the key types in the selected layout with no modifier but Shift, as the key's own label.
std::optional<std::string> charactersIgnoringModifiers(const platform::Event& event) {
    // Without layout data the key is recorded with no label of its own.
    auto layout = platform::Desktop::current().inputSources().currentKeyboardSource().layout;
    if (!layout) {
        return std::nullopt;
    }
    // Starts from zero on each call, so an accent typed earlier does not carry over into the
    // label.
    std::uint32_t noDeadKey = 0;
    const std::uint32_t state =
        (event.flags & ShortcutBinding::shiftFlag) ? platform::KeyLayout::shiftState : 0;
    std::string characters = layout->translate(event.keyCode(), state, noDeadKey);
    if (characters.empty()) {
        return std::nullopt;
    }
    return characters;
}

} // namespace

void ShortcutCaptureNSView::keyDown(const platform::Event& event) {
    const std::uint64_t modifiers = recorderModifiers(event);
    const std::uint16_t keyCode = event.keyCode();
    // Escape with Shift is not caught here and is recorded like another key. The press is used up
    // even when no `onCancel` is set.
    if (modifiers == 0 && keyCode == KeyCode::escape) {
        if (onCancel) {
            onCancel();
        }
        return;
    }
    // When clearing is not allowed, Delete alone goes on to the gesture as an ordinary key.
    if (allowsOff && modifiers == 0 && (keyCode == KeyCode::deleteKey || keyCode == KeyCode::forwardDelete)) {
        if (onClear) {
            onClear();
        }
        return;
    }
    send(gesture.handleKeyDown(keyCode, modifiers, charactersIgnoringModifiers(event), event.isAutorepeat()));
}

void ShortcutCaptureNSView::keyUp(const platform::Event& event) {
    gesture.handleKeyUp(event.keyCode());
}

void ShortcutCaptureNSView::flagsChanged(const platform::Event& event) {
    send(gesture.handleFlagsChanged(event.keyCode(), recorderModifiers(event)));
}

void ShortcutCaptureNSView::resign() {
    // Key releases after the focus is lost may not arrive here, so held keys are forgotten before
    // the owner is told.
    gesture.reset();
    if (onCancel) {
        onCancel();
    }
}

void ShortcutCaptureNSView::send(const std::optional<ShortcutCaptureEvent>& event) const {
    // The gesture gives no event for repeats, partial releases and muted modifiers, and then
    // nobody is called.
    if (event && onEvent) {
        onEvent(*event);
    }
}

} // namespace marlet
