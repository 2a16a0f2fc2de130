#pragma once

#include "platform/ui/Cursor.hpp"
#include "platform/ui/Environment.hpp"
#include "platform/ui/KeyPress.hpp"
#include "platform/ui/MouseEvent.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/ProposedSize.hpp"

#include <memory>
#include <optional>
#include <string>

namespace marlet::platform {
class Window;
}

namespace marlet::platform::ui {

class Canvas;
class Control;
class DumpLine;

// What a hosted control may ask of the window it is in.
class ControlHost {
public:
    virtual ~ControlHost() = default;
    virtual bool makeFirstResponder(Control* control) = 0;
    virtual Control* firstResponder() const = 0;
    virtual bool isKeyWindow() const = 0;
    virtual bool fullKeyboardAccess() const = 0;
    // A rectangle of the window on screen, in event coordinates (top-left origin).
    virtual Rect screenRect(const Rect& windowRect) const = 0;
    virtual void controlNeedsDisplay() = 0;
    // The desktop window the controls are placed in.
    virtual std::shared_ptr<Window> desktopWindow() const = 0;
};

// A control with a life and state of its own hosted in a view tree (a push button, a check box, a
// pop-up button, a text field): made once for its place in the tree and kept across rebuilds, while
// the hosting view's update refreshes its callbacks, titles and colours. It draws itself, takes the
// mouse and, as first responder, the keyboard. Main thread.
class Control {
public:
    virtual ~Control() = default;

    // The kind's name in the tree dump.
    virtual std::string_view kind() const = 0;
    // The view identifier and accessibility identifier it carries.
    std::string identifier;
    std::string accessibilityLabel;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    ControlHost* host() const { return host_; }
    // The frame it was last placed in (window coordinates) and the environment it was placed in.
    Rect frame() const { return frame_; }
    const Environment& environment() const { return environment_; }

    // Layout: what it takes of a proposal; unspecified dimensions take its intrinsic size.
    virtual Size intrinsicSize() const { return {}; }
    virtual Size sizeThatFits(ProposedSize proposal) const { return proposal.orDefault(intrinsicSize()); }
    virtual void draw(Canvas&) {}
    // Where its keyboard focus ring goes (none: no ring).
    virtual std::optional<Path> focusRingPath() const;

    // Input.
    virtual bool acceptsFirstMouse() const { return false; }
    virtual bool mouseDownCanMoveWindow() const { return false; }
    virtual bool acceptsFirstResponder() const { return false; }
    virtual void mouseDown(const MouseEvent&) {}
    virtual void mouseDragged(const MouseEvent&) {}
    virtual void mouseUp(const MouseEvent&) {}
    // The key-down of a key equivalent (offered before the first responder's key-down); true when taken.
    virtual bool performKeyEquivalent(const KeyPress&) { return false; }
    // A key-down for the first responder; true when taken.
    virtual bool keyDown(const KeyPress&) { return false; }
    // A key-up and a change of the modifier keys held, for the first responder.
    virtual void keyUp(const KeyPress&) {}
    virtual void flagsChanged(const KeyPress&) {}
    virtual void becameFirstResponder() {}
    virtual void resignedFirstResponder() {}
    // It was placed in a desktop window, or taken out of one (none): when it first takes its place in
    // a window's tree, when it moves to another host, and when it leaves the tree.
    virtual void movedToWindow(const std::shared_ptr<Window>&) {}
    virtual Cursor cursor() const { return Cursor::arrow; }

    // Inspection.
    virtual void describe(DumpLine&) const {}
    virtual std::string textContent() const { return {}; }

    // The hosting's side. A change of host tells the control which window it is in now.
    void attach(ControlHost* host, const Environment& environment);
    void detach();
    void placed(const Rect& frame) { frame_ = frame; }
    void setNeedsDisplay() const;
    bool isFirstResponder() const { return host_ && host_->firstResponder() == this; }

private:
    ControlHost* host_ = nullptr;
    Rect frame_;
    Environment environment_;
    bool enabled_ = true;
};

} // namespace marlet::platform::ui
