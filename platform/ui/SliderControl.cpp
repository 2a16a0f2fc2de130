/*
 * Turns presses, drags and arrow keys into values of a binding and draws the track and knob from
 * that binding. The pointer and the keys both end in setValue, which snaps the raw value and
 * writes it back. The control keeps no value of its own: drawing reads the binding again, so a
 * change made elsewhere shows at the next redraw.
 */
#include "platform/ui/SliderControl.hpp"

#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/KeyPress.hpp"
#include "platform/ui/MouseEvent.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::platform::ui {

double SliderControl::currentValue() const {
    // Without a binding the slider stands at its lower bound.
    return value ? value->get() : minValue;
}

double SliderControl::snapped(double raw) const {
    // NaN would pass through the clamp, as its comparisons are all false, so it becomes the lower
    // bound, and so do the infinities.
    if (!std::isfinite(raw)) {
        raw = minValue;
    }
    // std::clamp needs an upper bound no less than the lower; with the bounds reversed, the range
    // shrinks to minValue.
    double clamped = std::clamp(raw, minValue, std::max(minValue, maxValue));
    if (step <= 0) {
        return clamped;
    }
    // The number of whole steps that fit keeps rounding from going past the upper bound. From 0 to
    // 11 by 3, a raw 11 rounds to step 4, which is 12, but only 3 steps fit, so the result is 9.
    double lastStep = std::floor((std::max(minValue, maxValue) - minValue) / step);
    return minValue + std::min(std::round((clamped - minValue) / step), lastStep) * step;
}

Size SliderControl::sizeThatFits(ProposedSize proposal) const {
    return {proposal.width.value_or(intrinsicSize().width), height};
}

void SliderControl::setValue(double raw) {
    double next = snapped(raw);
    // The binding is written only when the snapped value differs, so a drag within one step does
    // not set it again and again.
    if (value && next != value->get()) {
        value->set(next);
    }
    setNeedsDisplay();
}

void SliderControl::mouseDown(const MouseEvent& event) {
    // The arrow keys then go on from where the person left it.
    if (host()) {
        host()->makeFirstResponder(this);
    }
    moveTo(event.location.x);
}

void SliderControl::moveTo(double x) {
    if (!isEnabled()) {
        return;
    }
    Rect f = frame();
    // The knob's centre can move over the width less one knob, and the pointer is matched to that
    // centre. In a frame 116 wide the travel is 100, and a press 58 from the left gives (58 - 8) /
    // 100, the middle of the range. A frame no wider than the knob gives the lower bound.
    double travel = f.size.width - knobDiameter;
    double fraction = travel > 0 ? (x - f.minX() - knobDiameter / 2) / travel : 0;
    setValue(minValue + std::clamp(fraction, 0.0, 1.0) * (maxValue - minValue));
}

bool SliderControl::keyDown(const KeyPress& key) {
    // A slider without steps moves by a twentieth of its range, 0.05 for 0 to 1.
    double by = step > 0 ? step : (maxValue - minValue) / 20;
    switch (key.keyCode) {
    case KeyCode::leftArrow:
    case KeyCode::downArrow:
        setValue(currentValue() - by);
        // The key counts as handled even at a bound, where the value stays the same.
        return true;
    case KeyCode::rightArrow:
    case KeyCode::upArrow:
        setValue(currentValue() + by);
        return true;
    default:
        return false;
    }
}

void SliderControl::draw(Canvas& canvas) {
    Rect f = frame();
    double span = maxValue - minValue;
    // The inverse of moveTo. The bound value may lie outside the bounds, as others can set it, so
    // the fraction is clamped to keep the knob on the track.
    double fraction = span > 0 ? std::clamp((currentValue() - minValue) / span, 0.0, 1.0) : 0;
    double midY = f.minY() + f.size.height / 2;
    double knobX = f.minX() + fraction * (f.size.width - knobDiameter);
    Rect track{{f.minX() + 2, midY - 2}, {std::max(f.size.width - 4, 0.0), 4}};
    Path groove;
    groove.addRoundedRect(track, 2);
    canvas.fill(groove, Color::gray(0.5, 0.3), track);
    // The tinted part ends at the knob's centre, where the knob, drawn later, covers its end.
    Rect filled{track.origin, {std::max(knobX + knobDiameter / 2 - track.minX(), 0.0), 4}};
    Path done;
    done.addRoundedRect(filled, 2);
    canvas.fill(done, tint, filled);
    Rect knob{{knobX, midY - knobDiameter / 2}, {knobDiameter, knobDiameter}};
    Path circle;
    circle.addEllipse(knob);
    canvas.fill(circle, Color::white(), knob);
    canvas.stroke(circle, Color::black().opacity(0.2), StrokeStyle{.lineWidth = 0.5}, knob);
}

void SliderControl::describe(DumpLine& line) const {
    line.add("value", currentValue());
    line.add("min", minValue);
    line.add("max", maxValue);
    if (step > 0) {
        line.add("step", step);
    }
}

View Slider(Binding<double> value, double minValue, double maxValue, double step, Color tint) {
    return Hosted<SliderControl>([] { return std::make_unique<SliderControl>(); },
                                 [value, minValue, maxValue, step, tint](SliderControl& slider) {
                                     slider.value = value;
                                     slider.minValue = minValue;
                                     slider.maxValue = maxValue;
                                     slider.step = step;
                                     slider.tint = tint;
                                     // The properties are plain fields, and setting them does not
                                     // ask for a redraw by itself.
                                     slider.setNeedsDisplay();
                                 });
}

} // namespace marlet::platform::ui
