#pragma once

#include "platform/ui/Attributes.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Font.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet::platform::ui {

// A push button or a check box: highlighted while the pointer holds it down over it, it acts when
// released over it (a check box first turns its state over). Subclasses draw their own look from
// `isHighlighted()` and shape their focus ring. Takes the keyboard only with full keyboard access.
class ButtonControl : public Control {
public:
    enum class Type { momentaryPushIn, checkbox };

    explicit ButtonControl(Type type = Type::momentaryPushIn) : type_(type) {}

    std::string title;
    Font font = Font::system(13);
    std::optional<Color> contentTint{}; // the title's and the check mark's colour
    bool bordered = true;
    bool transparent = false; // draws nothing but still acts
    bool on = false;          // a check box's state
    bool firstMouse = false;  // acts on the click that activates its window
    std::optional<KeyboardShortcut> keyEquivalent{};
    std::function<void()> action{};

    Type type() const { return type_; }
    bool isHighlighted() const { return highlighted_; }
    // What a click does: turns a check box over, then runs the action.
    void performClick();

    std::string_view kind() const override { return type_ == Type::checkbox ? "checkbox" : "button"; }
    Size intrinsicSize() const override;
    void draw(Canvas& canvas) override;
    bool acceptsFirstMouse() const override { return firstMouse; }
    bool acceptsFirstResponder() const override { return host() && host()->fullKeyboardAccess(); }
    void mouseDown(const MouseEvent& event) override;
    void mouseDragged(const MouseEvent& event) override;
    void mouseUp(const MouseEvent& event) override;
    bool performKeyEquivalent(const KeyPress& key) override;
    bool keyDown(const KeyPress& key) override;
    void describe(DumpLine& line) const override;
    std::string textContent() const override { return title; }

private:
    Type type_;
    bool highlighted_ = false;
};

} // namespace marlet::platform::ui
