#pragma once

#include "platform/ui/KeyPress.hpp"

namespace marlet::platform::ui {

class Control;
class HostingWindow;
class Node;

// The keyboard side of a hosting window: its first responder (a control, or a focusable view), the
// key view loop that Tab walks in tree order, and the road of a key-down: the window's own key
// equivalents, the views' shortcuts and the controls' key equivalents, the first responder, the key
// handlers of the views from the focused one up (of all views, front to back, when none is
// focused), the window's key-down handler, and then Tab and Escape.
class FocusChain {
public:
    explicit FocusChain(HostingWindow& host) : host_(host) {}

    Node* responder() const { return responder_; }
    Control* responderControl() const;
    // Makes a node the first responder (none: the window itself); false when it cannot be.
    bool makeFirstResponder(Node* node);
    void selectNextKeyView(bool backwards);
    void keyDown(const KeyPress& key);
    // Views whose focus binding asks for the keyboard get it; the bindings follow the focus.
    void syncBindings();
    void forget(Node& node);

private:
    bool canFocus(const Node& node) const;
    bool performKeyEquivalents(const KeyPress& key);
    bool runKeyHandlers(const KeyPress& key);

    HostingWindow& host_;
    Node* responder_ = nullptr;
};

} // namespace marlet::platform::ui
