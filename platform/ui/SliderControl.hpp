#pragma once

#include "platform/ui/Binding.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/View.hpp"

#include <optional>

namespace marlet::platform::ui {

// A horizontal slider over a bound value: a track filled in its tint up to a round knob. A press or a
// drag moves the knob under the pointer and the arrow keys move it by one step; the value always
// lands on a step from the lower bound, within the bounds.
class SliderControl : public Control {
public:
    static constexpr double height = 20;
    static constexpr double knobDiameter = 16;

    std::optional<Binding<double>> value;
    double minValue = 0;
    double maxValue = 1;
    double step = 0; // 0: any value
    Color tint = Color::accent();

    std::string_view kind() const override { return "slider"; }
    double currentValue() const;
    // The value on a step within the bounds.
    double snapped(double raw) const;

    Size intrinsicSize() const override { return {160, height}; }
    Size sizeThatFits(ProposedSize proposal) const override;
    void draw(Canvas& canvas) override;
    bool acceptsFirstMouse() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void mouseDown(const MouseEvent& event) override;
    void mouseDragged(const MouseEvent& event) override { moveTo(event.location.x); }
    bool keyDown(const KeyPress& key) override;
    void describe(DumpLine& line) const override;

private:
    void moveTo(double x);
    void setValue(double raw);
};

// The slider as a view: `update` keeps its binding, bounds, step and tint current.
View Slider(Binding<double> value, double minValue, double maxValue, double step, Color tint);

} // namespace marlet::platform::ui
