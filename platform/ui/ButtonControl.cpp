/*
 * Draws and operates a push button or a check box. Mouse events move the highlight and end in
 * performClick, which the space key and the key equivalent call too, so turning the state over and
 * running the action happen in one place. Measuring and drawing both take the title from
 * titleLayout, so the size asked for fits the text that is drawn.
 */
#include "platform/ui/ButtonControl.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <memory>

namespace marlet::platform::ui {
namespace {

constexpr double boxSide = 14;
constexpr double boxGap = 5;

// Shaped once for every frame that shows the same title.
std::shared_ptr<const TextLayout> titleLayout(const ButtonControl& button) {
    TextStyle style;
    style.font = button.font;
    style.lineLimit = 1;
    return TextLayout::shared({StyledRun{button.title}}, style, std::nullopt, std::nullopt);
}

} // namespace

// The state turns over before the action runs, so the action reads the new value of `on`. When
// disabled, neither happens.
void ButtonControl::performClick() {
    if (!isEnabled()) {
        return;
    }
    if (type_ == Type::checkbox) {
        on = !on;
    }
    setNeedsDisplay();
    if (action) {
        action();
    }
}

// A title of 40 by 14 makes a check box 59 by 14 (14 + 5 + 40) and a bordered push button 64 by
// 22, where 22 is the least height.
Size ButtonControl::intrinsicSize() const {
    Size text = titleLayout(*this)->size();
    if (type_ == Type::checkbox) {
        return {boxSide + boxGap + text.width, std::max(boxSide, text.height)};
    }
    return {text.width + (bordered ? 24 : 0), std::max(text.height + 6, 22.0)};
}

void ButtonControl::draw(Canvas& canvas) {
    if (transparent) {
        return;
    }
    Rect f = frame();
    const Environment& environment = canvas.environment();
    Paint ink = contentTint ? Paint(*contentTint) : environment.foreground;
    const std::shared_ptr<const TextLayout> shaped = titleLayout(*this);
    const TextLayout& text = *shaped;
    if (type_ == Type::checkbox) {
        // The box sits at the left edge, centred in height: in a frame 22 high it starts 4 below
        // the top.
        Rect box{{f.minX(), f.minY() + (f.size.height - boxSide) / 2}, {boxSide, boxSide}};
        Path outline;
        outline.addRoundedRect(box, 3.5);
        canvas.fill(outline, on ? Paint(Color::accent()) : Paint(Color::controlBackground()), box);
        canvas.stroke(outline, Color::black().opacity(0.25), StrokeStyle{.lineWidth = 0.5}, box);
        if (on) {
            Path check;
            // These points are fixed offsets within a box of side 14, so a change of boxSide needs
            // new ones.
            check.addLines({{box.minX() + 3.5, box.minY() + 7.5},
                            {box.minX() + 6, box.minY() + 10},
                            {box.minX() + 10.5, box.minY() + 4}});
            canvas.stroke(check, Color::white(), StrokeStyle{.lineWidth = 1.8, .lineCap = LineCap::round},
                          box);
        }
        canvas.drawText(text, {box.maxX() + boxGap, f.minY() + (f.size.height - text.size().height) / 2}, ink,
                        f);
        return;
    }
    if (bordered) {
        Path bezel;
        bezel.addRoundedRect(f, 6);
        canvas.fill(bezel, highlighted_ ? Paint(Color::gray(0.8)) : Paint(Color::controlBackground()), f);
        canvas.stroke(bezel, Color::black().opacity(0.15), StrokeStyle{.lineWidth = 0.5}, f);
    }
    canvas.drawText(text,
                    {f.minX() + (f.size.width - text.size().width) / 2,
                     f.minY() + (f.size.height - text.size().height) / 2},
                    ink, f);
}

void ButtonControl::mouseDown(const MouseEvent&) {
    if (isEnabled()) {
        highlighted_ = true;
        setNeedsDisplay();
    }
}

// Leaving the frame drops the highlight and coming back restores it; a redraw is asked for only
// when it changes.
void ButtonControl::mouseDragged(const MouseEvent& event) {
    bool inside = isEnabled() && frame().contains(event.location);
    if (inside != highlighted_) {
        highlighted_ = inside;
        setNeedsDisplay();
    }
}

// The highlight is read before it is cleared, and cleared before the click, so the action finds
// the button at rest.
void ButtonControl::mouseUp(const MouseEvent& event) {
    bool act = highlighted_ && frame().contains(event.location);
    highlighted_ = false;
    setNeedsDisplay();
    if (act) {
        performClick();
    }
}

bool ButtonControl::performKeyEquivalent(const KeyPress& key) {
    if (!keyEquivalent || key.keyCode != keyEquivalent->keyCode || !isEnabled()) {
        return false;
    }
    // Just these four modifiers are compared, and they must match exactly: with Shift also held, a
    // shortcut set to Command alone does not fire. Other bits of the event are ignored.
    constexpr std::uint64_t relevant =
        EventFlags::command | EventFlags::control | EventFlags::option | EventFlags::shift;
    if ((key.modifiers & relevant) != keyEquivalent->modifiers) {
        return false;
    }
    performClick();
    return true;
}

// The key counts as handled even when the control is disabled and performClick does nothing.
bool ButtonControl::keyDown(const KeyPress& key) {
    if (key.keyCode == KeyCode::space && !key.hasModifiers()) {
        performClick();
        return true;
    }
    return false;
}

void ButtonControl::describe(DumpLine& line) const {
    line.text(title);
    if (type_ == Type::checkbox) {
        line.flag(on ? "on" : "off");
    }
    if (transparent) {
        line.flag("transparent");
    }
    if (highlighted_) {
        line.flag("highlighted");
    }
    if (isFirstResponder()) {
        line.flag("focused");
    }
}

} // namespace marlet::platform::ui
