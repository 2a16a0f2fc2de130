/*
 * Makes a floating panel that can take typing without activating the app, and turns its key
 * presses into window keys or edit commands. The constructor builds the hosting window and
 * installs the handlers for key equivalents, key downs and cancel. `performKeyEquivalent` tries
 * the window keys first and the edit commands second, while `keyDown` knows only the window keys.
 * `onKey` may be unset, and for both of these its answer decides whether a window key counts as
 * used.
 */
#include "quick/CloudResultPanel.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/ui/Color.hpp"

namespace marlet {
namespace {

namespace panelFlags = platform::EventFlags;

constexpr std::uint64_t panelModifierMask =
    panelFlags::shift | panelFlags::control | panelFlags::option | panelFlags::command;
constexpr std::uint16_t returnKeyCode = 36;
constexpr std::uint16_t keypadEnterKeyCode = 76;
constexpr std::uint16_t escapeKeyCode = 53;

} // namespace

std::optional<CloudResultKey> CloudResultPanel::key(std::uint16_t keyCode, std::uint64_t modifiers) {
    // The masked modifiers are compared for equality, so Command-Shift-Return and Shift-Esc match
    // nothing.
    const std::uint64_t held = modifiers & panelModifierMask;
    if ((keyCode == returnKeyCode || keyCode == keypadEnterKeyCode) && held == panelFlags::command) {
        return CloudResultKey::primary;
    }
    if (keyCode == escapeKeyCode && held == 0) {
        return CloudResultKey::escape;
    }
    return std::nullopt;
}

std::optional<std::string_view> CloudResultPanel::editSelector(std::uint16_t keyCode,
                                                               std::uint64_t modifiers) {
    struct Edit {
        std::string_view character;
        std::uint64_t modifiers;
        std::string_view selector;
    };
    // The two "z" rows share a character, so only their modifiers tell undo from redo.
    static constexpr Edit edits[] = {
        {"c", panelFlags::command, "copy:"},  {"x", panelFlags::command, "cut:"},
        {"v", panelFlags::command, "paste:"}, {"a", panelFlags::command, "selectAll:"},
        {"z", panelFlags::command, "undo:"},  {"z", panelFlags::command | panelFlags::shift, "redo:"},
    };
    // Fetched at each call and not kept, so the lookup uses the keys in force at the time of the
    // press.
    const platform::ChordKeys keys = platform::ChordKeys::current();
    for (const Edit& edit : edits) {
        if (keys.answers(keyCode, modifiers, edit.character, edit.modifiers)) {
            return edit.selector;
        }
    }
    return std::nullopt;
}

CloudResultPanel::CloudResultPanel() {
    platform::Window::Options options{
        .frame = {{0, 0}, {420, 315}},
        .panel = true,
        .nonactivating = true,
        .canBecomeKey = true,
        .canBecomeMain = false,
        .level = platform::WindowLevel::floating,
        .collectionBehavior = platform::CollectionBehavior::canJoinAllSpaces |
                              platform::CollectionBehavior::fullScreenAuxiliary,
    };
    host_ = ui::HostingWindow::make(options, ui::View(),
                                    {.opaque = false,
                                     .backgroundColor = ui::Color::clear(),
                                     .hasShadow = true,
                                     .movableByWindowBackground = true,
                                     .hidesOnDeactivate = false,
                                     .acceptsFirstMouse = false});
    // The width matches the minimum width `CloudResultView` gives the card, so the panel cannot
    // become narrower than its content.
    window().setMinSize({420, 220});
    host_->keyEquivalentHandler = [this](const ui::KeyPress& press) { return performKeyEquivalent(press); };
    host_->keyDownHandler = [this](const ui::KeyPress& press) { return keyDown(press); };
    // Cancel ends in the same `onKey` call as Esc; the answer is dropped because this handler
    // returns nothing.
    host_->cancelOperationHandler = [this] {
        if (onKey) {
            onKey(CloudResultKey::escape);
        }
    };
}

bool CloudResultPanel::performKeyEquivalent(const ui::KeyPress& press) {
    if (auto mapped = key(press.keyCode, press.modifiers); mapped && onKey && onKey(*mapped)) {
        return true;
    }
    // The stand-in's first responder performs an edit command through its own key handling.
    if (editSelector(press.keyCode, press.modifiers)) {
        // Only the fact that a selector was found matters here: the responder gets the original
        // press, and its answer is passed on. Without a first responder the press is reported as
        // unused.
        if (ui::Control* responder = host_->firstResponder()) {
            return responder->keyDown(press);
        }
    }
    return false;
}

bool CloudResultPanel::keyDown(const ui::KeyPress& press) {
    auto mapped = key(press.keyCode, press.modifiers);
    return mapped && onKey && onKey(*mapped);
}

} // namespace marlet
