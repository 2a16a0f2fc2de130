/*
 * Keeps one node as the keyboard's target and offers a key press to a fixed series of takers until
 * one reports it handled. Focus changes go through makeFirstResponder, which tells the hosted
 * controls and writes the focus bindings; syncBindings works the other way, from the bindings to
 * the focus. The responder is a bare pointer, so forget has to run before the node it points to
 * goes away.
 */
#include "platform/ui/FocusChain.hpp"

#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/TextKeyCommand.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"

#include <algorithm>

namespace marlet::platform::ui {
namespace {

// Shift is left out, so Shift+Tab still passes the plain Tab test in keyDown and walks backwards.
constexpr std::uint64_t chordFlags = EventFlags::command | EventFlags::control | EventFlags::option;
constexpr std::uint64_t modifierFlags = chordFlags | EventFlags::shift;

// One hidden ancestor hides the whole subtree, so the walk goes up to the root.
bool isShown(const Node& node) {
    for (const Node* n = &node; n; n = n->parent()) {
        if (n->attributes().hidden) {
            return false;
        }
    }
    return true;
}

} // namespace

Control* FocusChain::responderControl() const {
    return responder_ ? hostedControl(*responder_) : nullptr;
}

bool FocusChain::canFocus(const Node& node) const {
    if (!isShown(node) || !node.environment().isEnabled) {
        return false;
    }
    // A hosted control decides for itself; the focusable attribute counts only for a node without
    // one.
    Control* control = hostedControl(node);
    return control ? control->acceptsFirstResponder() : node.attributes().focusable;
}

bool FocusChain::makeFirstResponder(Node* node) {
    if (node == responder_) {
        return true;
    }
    if (node && !canFocus(*node)) {
        return false;
    }
    // Stored before anyone is told, so a callback that asks for the responder already sees the new
    // one. The old side is told before the new.
    Node* old = std::exchange(responder_, node);
    if (old) {
        if (Control* control = hostedControl(*old)) {
            control->resignedFirstResponder();
        }
        if (old->attributes().focused) {
            old->attributes().focused->set(false);
        }
    }
    if (node) {
        if (Control* control = hostedControl(*node)) {
            control->becameFirstResponder();
        }
        if (node->attributes().focused) {
            node->attributes().focused->set(true);
        }
    }
    host_.controlNeedsDisplay();
    return true;
}

void FocusChain::selectNextKeyView(bool backwards) {
    std::vector<Node*> loop = findAll(*host_.graph().root(), [this](const Node& n) { return canFocus(n); });
    if (loop.empty()) {
        return;
    }
    auto at = std::find(loop.begin(), loop.end(), responder_);
    std::size_t index;
    if (at == loop.end()) {
        index = backwards ? loop.size() - 1 : 0;
    } else {
        std::size_t current = static_cast<std::size_t>(at - loop.begin());
        // Wraps at both ends. Adding the size first keeps the unsigned value from dropping below
        // zero: with 3 nodes, backwards from 0 gives (0 + 3 - 1) % 3 = 2.
        index = backwards ? (current + loop.size() - 1) % loop.size() : (current + 1) % loop.size();
    }
    makeFirstResponder(loop[index]);
}

bool FocusChain::performKeyEquivalents(const KeyPress& key) {
    std::vector<Node*> candidates = findAll(*host_.graph().root(), [](const Node& n) {
        return n.attributes().keyboardShortcut.has_value() || hostedControl(n) != nullptr;
    });
    for (Node* node : candidates) {
        if (!isShown(*node)) {
            continue;
        }
        if (Control* control = hostedControl(*node)) {
            if (control->performKeyEquivalent(key)) {
                return true;
            }
            // A control that declines ends the matter for its node: a shortcut set on the same
            // node is not tried.
            continue;
        }
        const KeyboardShortcut& shortcut = *node->attributes().keyboardShortcut;
        // Other flag bits in the press are masked off, but the four modifiers must match exactly:
        // a Command shortcut does not fire on Command+Shift.
        if (shortcut.keyCode == key.keyCode && shortcut.modifiers == (key.modifiers & modifierFlags)) {
            auto action = node->blueprint().action(*node);
            if (!action) {
                action = node->attributes().onTap;
            }
            if (action && node->environment().isEnabled) {
                action();
                return true;
            }
        }
    }
    return false;
}

bool FocusChain::runKeyHandlers(const KeyPress& key) {
    std::vector<Node*> handlers;
    if (responder_) {
        for (Node* node = responder_; node; node = node->parent()) {
            handlers.push_back(node);
        }
    } else {
        handlers =
            findAll(*host_.graph().root(), [](const Node& n) { return !n.attributes().onKeyPress.empty(); });
        std::reverse(handlers.begin(), handlers.end()); // the front-most first
    }
    for (Node* node : handlers) {
        // A handler may rebuild the tree: copy what is run before running it.
        auto onKeyPress = node->attributes().onKeyPress;
        for (const auto& handler : onKeyPress) {
            if (handler(key) == KeyResult::handled) {
                return true;
            }
        }
    }
    return false;
}

void FocusChain::keyDown(const KeyPress& key) {
    if (host_.keyEquivalentHandler && host_.keyEquivalentHandler(key)) {
        return;
    }
    if (performKeyEquivalents(key)) {
        return;
    }
    if (Control* control = responderControl(); control && control->keyDown(key)) {
        return;
    }
    if (runKeyHandlers(key)) {
        return;
    }
    // A copy chord gets this far only when no shortcut, focused control or key handler took it;
    // with nothing copied, the press goes on to the window's handler.
    if (TextKeyCommand::of(key.event, ChordKeys::current()).action == TextKeyCommand::Action::copy &&
        host_.pointer().copySelection()) {
        return;
    }
    if (host_.keyDownHandler && host_.keyDownHandler(key)) {
        return;
    }
    if (key.keyCode == KeyCode::tab && (key.modifiers & chordFlags) == 0) {
        selectNextKeyView((key.modifiers & EventFlags::shift) != 0);
    } else if (key.keyCode == KeyCode::escape && host_.cancelOperationHandler) {
        host_.cancelOperationHandler();
    }
}

void FocusChain::syncBindings() {
    // A responder that was hidden or disabled gives up the focus first, which also writes false to
    // its binding before the loop reads it.
    if (responder_ && !canFocus(*responder_)) {
        makeFirstResponder(nullptr);
    }
    for (Node* node :
         findAll(*host_.graph().root(), [](const Node& n) { return n.attributes().focused.has_value(); })) {
        // Read inside the loop, because giving the focus to an earlier node has by then written
        // false to the old responder's binding; a value read beforehand could pull the focus back.
        bool wanted = node->attributes().focused->get();
        if (wanted && responder_ != node) {
            makeFirstResponder(node);
        } else if (!wanted && responder_ == node) {
            makeFirstResponder(nullptr);
        }
    }
}

// Drops the pointer without telling the control or the binding, unlike
// makeFirstResponder(nullptr).
void FocusChain::forget(Node& node) {
    if (responder_ == &node) {
        responder_ = nullptr;
    }
}

} // namespace marlet::platform::ui
