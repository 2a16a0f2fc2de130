#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Control.hpp"

namespace marlet {

// The caret mark's soft glow: a radial gradient of its colour clipped to a circle of its diameter,
// centred in its bounds. It asks for a redraw only when what it draws changes. Main thread.
class CaretMarkView final : public platform::ui::Control {
public:
    static constexpr platform::ui::Rgba startColour{0.122, 0.667, 0.639, 1};

    std::string_view kind() const override { return "CaretMarkView"; }
    platform::ui::Size intrinsicSize() const override;
    void draw(platform::ui::Canvas& canvas) override;

    double diameter() const { return diameter_; }
    double strength() const { return strength_; }
    const platform::ui::Rgba& colour() const { return colour_; }
    void setDiameter(double diameter);
    void setStrength(double strength);
    void setColour(const platform::ui::Rgba& colour);
    // How many redraws it asked for.
    int redrawsAsked() const { return redrawsAsked_; }

    // Nothing is drawn for a diameter of 0.5 or less, a strength of 0.004 or less, or a colour
    // without sRGB components.
    static void draw(platform::ui::Canvas& canvas, const platform::ui::Rgba& colour,
                     const platform::ui::Rect& bounds, double diameter, double strength);

private:
    void redraw();

    double diameter_ = 0;
    double strength_ = 0;
    platform::ui::Rgba colour_ = startColour;
    int redrawsAsked_ = 0;
};

} // namespace marlet
